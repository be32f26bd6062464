#include "despeck/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace oxtool {

namespace {

// Strict decimal parse: the whole text, no sign games, within int32.
int32_t ParseNumber(const std::string& option, const std::string& text, int64_t min, int64_t max) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10)
    throw UsageError(option + " needs a whole number, not \"" + text + "\"");
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v < min || v > max)
    throw UsageError(option + " must lie between " + std::to_string(min) + " and " + std::to_string(max));
  return int32_t(v);
}

int32_t ParseNoiseColor(const std::string& text) {
  if (text == "black") return 0;
  if (text == "white") return 1;
  return ParseNumber("--noise-color", text, 0, 1);
}

bool TakesLoadOptions(DespeckCommand c) { return c != DespeckCommand::Help; }
bool WritesOutput(DespeckCommand c) { return c == DespeckCommand::Convert || c == DespeckCommand::Clean; }

}  // namespace

const char* UsageText() {
  return "usage: despeck info FILE [--index N] [--native]\n"
         "       despeck convert FILE OUT [--index N] [--native] [--keep-partial]\n"
         "       despeck clean FILE OUT [--pixels N] [--no-diagonal] [--noise-color C]\n"
         "                              [--index N] [--native] [--keep-partial]\n"
         "       despeck --help\n"
         "OUT is written by its extension: .png, .pbm, .pgm, .ppm or .pam.\n"
         "  --index N        image of a multi-image file (from 0)\n"
         "  --native         keep the file's own pixel layout where the reader can\n"
         "  --keep-partial   write what was decoded even when the load failed\n"
         "  --pixels N       largest speck to remove, in pixels (default 5)\n"
         "  --no-diagonal    diagonal neighbours do not join a speck\n"
         "  --noise-color C  colour of the specks: 0 or black (default), 1 or white\n"
         "Exit status: 0 done, 1 the load or the write failed, 2 usage error.\n";
}

DespeckOptions ParseCommandLine(const std::vector<std::string>& args) {
  DespeckOptions o;
  if (args.empty()) throw UsageError("no command given");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    if (args.size() > 1) throw UsageError("--help takes no arguments");
    return o;
  }
  if (command == "info") {
    o.Command = DespeckCommand::Info;
  } else if (command == "convert") {
    o.Command = DespeckCommand::Convert;
  } else if (command == "clean") {
    o.Command = DespeckCommand::Clean;
  } else {
    throw UsageError("unknown command \"" + command + "\"");
  }

  std::vector<std::string> files;
  bool onlyFiles = false;  // after "--" every argument is a file name
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (onlyFiles || a.size() < 2 || a[0] != '-') {
      files.push_back(a);
      continue;
    }
    if (a == "--") {
      onlyFiles = true;
      continue;
    }
    std::string name = a;
    std::string value;
    bool hasValue = false;
    if (const size_t eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    auto needValue = [&]() -> const std::string& {
      if (!hasValue) {
        if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
        value = args[++i];
        hasValue = true;
      }
      return value;
    };
    auto noValue = [&] {
      if (hasValue) throw UsageError(name + " takes no value");
    };
    const bool clean = o.Command == DespeckCommand::Clean;
    if (name == "--index" && TakesLoadOptions(o.Command)) {
      o.ImageIndex = ParseNumber(name, needValue(), 0, std::numeric_limits<int32_t>::max());
    } else if (name == "--native" && TakesLoadOptions(o.Command)) {
      noValue();
      o.Native = true;
    } else if (name == "--keep-partial" && WritesOutput(o.Command)) {
      noValue();
      o.KeepPartial = true;
    } else if (name == "--pixels" && clean) {
      o.Pixels = ParseNumber(name, needValue(), 0, std::numeric_limits<int32_t>::max());
    } else if (name == "--no-diagonal" && clean) {
      noValue();
      o.Diagonal = false;
    } else if (name == "--noise-color" && clean) {
      o.NoiseColor = ParseNoiseColor(needValue());
    } else {
      throw UsageError("unknown option \"" + name + "\" for " + command);
    }
  }

  const size_t wanted = WritesOutput(o.Command) ? 2 : 1;
  if (files.size() != wanted)
    throw UsageError(command + " needs " + (wanted == 2 ? "an input and an output file" : "one input file"));
  o.Input = files[0];
  if (wanted == 2) o.Output = files[1];
  if (o.Input.empty()) throw UsageError("the input file name is empty");
  return o;
}

}  // namespace oxtool
