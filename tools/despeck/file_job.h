// One input through load, clean and save: every page of a multi-page TIFF
// or DCX (or the one --index names), cleaned when the command is clean, and
// written in the chosen format with the input's resolution. Never throws:
// whatever goes wrong ends in the outcome's error text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "despeck/batch_plan.h"
#include "despeck/command_line.h"

namespace oxtool {

struct JobOutcome {
  std::string File;    // the input
  std::string Output;  // where the result went (or would have gone)
  bool Ok = false;
  int32_t Pages = 0;   // pages written
  int64_t Specks = 0;  // groups despeck removed, over all pages
  int64_t Milliseconds = 0;
  std::string Error;               // names the file and the reason when !Ok
  std::vector<std::string> Notes;  // worth telling even when Ok (pages left out, partial write)
};

// Stage names ("loading", "cleaning", "writing") and percentages, for a
// progress line; called on the job's thread.
using JobProgress = std::function<void(const char* Stage, int Percent)>;

JobOutcome RunFileJob(const FileJob& Job, const DespeckOptions& Options, const JobProgress& Progress = {});

}  // namespace oxtool
