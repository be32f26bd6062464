// Helpers of the tool tests: files in and out, running the tool in-process
// with its output captured, and whether the PNM reader is there yet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/corpus.h"  // ReadFileBytes

namespace oxtest {

struct ToolRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Runs oxtool::RunDespeckTool with the arguments after the program name.
ToolRun RunTool(const std::vector<std::string>& args);

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool FileExists(const std::string& path);

// Empty when the library loads .pbm/.pgm files; otherwise why it cannot
// (the end-to-end tests skip with this text).
std::string PnmLoadUnavailableReason();

}  // namespace oxtest
