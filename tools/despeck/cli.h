// The despeck tool as a function, so that tests can run it in-process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace oxtool {

// Exit statuses of the tool.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the load (or the write) failed
constexpr int kExitUsage = 2;

// Runs one command. args: the arguments after the program name. Results
// go to out ("info" lines, --help), messages and the progress line (only
// when err is a terminal) to err. Initialises the library on first use.
int RunDespeckTool(std::vector<std::string> args, std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace oxtool
