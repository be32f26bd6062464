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
  std::string Input;
  std::string Output;  // convert and clean only
  int32_t ImageIndex = 0;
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

// Parses the arguments after the program name. Options may come before or
// after the file names, as "--name value" or "--name=value".
DespeckOptions ParseCommandLine(const std::vector<std::string>& args);

// The usage text printed with usage errors and for --help.
const char* UsageText();

}  // namespace oxtool
