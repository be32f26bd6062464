// Runs convert and clean over their inputs: several files at once, one
// progress line on a terminal, a message for each file that fails (the
// others go on), and the --report lines.
#pragma once

#include <cstdio>

#include "despeck/command_line.h"

namespace oxtool {

// Returns the tool's exit status: 0 when every input was written, 1 when any
// failed (or the run could not start). Messages and progress go to err;
// --files-from - reads from in.
int RunBatch(const DespeckOptions& Options, std::FILE* err, std::FILE* in = stdin);

}  // namespace oxtool
