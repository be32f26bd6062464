// Turns the command line into one job per input: where its result goes.
// Nothing is loaded here; the plan only reads the input list, looks at the
// names and asks the file system which names are the same file, so that a
// result never lands on an input unless --in-place asked for it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "despeck/command_line.h"

namespace oxtool {

struct FileJob {
  std::string Input;
  std::string Output;
  // Set when the job cannot run as planned (its output would overwrite an
  // input, two inputs would share one output, ...): the job fails with it.
  std::string Problem;
};

struct BatchPlan {
  std::vector<FileJob> Jobs;
  // A problem with the whole run (an unreadable list, an output folder that
  // cannot be made): nothing runs.
  std::string Error;
};

// In: the options, and the stream --files-from "-" reads from.
BatchPlan PlanBatch(const DespeckOptions& Options, std::FILE* StandardInput = stdin);

// The output name --out-dir gives an input: the folder, the input's name
// without its folder, and the extension of the chosen format (the input's
// own when none is chosen and the library writes it, else "tif").
std::string OutputNameInFolder(const std::string& Folder, const std::string& Input, const std::string& Format);

}  // namespace oxtool
