// The despeck tool's command line: which command, which files, which
// options. Parsing never touches a file; every mistake is a UsageError.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace oxtool {

enum class DespeckCommand { Help, Info, Convert, Clean };

struct DespeckOptions {
  DespeckCommand Command = DespeckCommand::Help;
  std::string Input;   // info, and the first input of convert and clean
  std::string Output;  // convert and clean: the output of the two-name form or -o
  // convert and clean: every input named on the command line (the list of
  // --files-from is read later, when the tool runs).
  std::vector<std::string> Inputs;
  std::string OutDir;     // --out-dir: one output per input in this folder
  bool InPlace = false;   // --in-place: each input is replaced by its result
  std::string Format;     // --format: an OutputChoice name; empty: by extension
  int32_t Jobs = 0;       // -j: files worked on at once; 0: one per core
  std::string FilesFrom;  // --files-from: a list of inputs, one a line ("-": standard input)
  std::string Report;     // --report: one JSON line per input is written there
  int32_t ImageIndex = 0;
  bool IndexGiven = false;  // --index: only that image; else every page of TIFF and DCX
  bool Native = false;
  bool KeepPartial = false;
  // Despeck arguments, with the demo window's defaults.
  int32_t NoiseColor = 0;
  int32_t Pixels = 5;
  bool Diagonal = true;
};

// A command line the tool does not accept; the text says what is wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name. convert and clean take
// either the two-name form "IN OUT" or inputs with exactly one of -o OUT
// (one input), --out-dir DIR or --in-place. Options may come before or
// after the file names, as "--name value" or "--name=value".
DespeckOptions ParseCommandLine(const std::vector<std::string>& args);

// The usage text printed with usage errors and for --help.
const char* UsageText();

}  // namespace oxtool
