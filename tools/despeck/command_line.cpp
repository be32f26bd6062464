/*
 * Turns the argument list into DespeckOptions and throws UsageError at the first mistake found.
 * ParseCommandLine takes the command from the first argument and then walks the rest once.
 * Anything not starting with '-', a lone "-", and everything after "--" is a file. The other
 * arguments are options, and the set each command accepts is decided by TakesLoadOptions,
 * WritesOutput and the clean flag. Numbers go through ParseNumber. After the walk, SetFiles
 * settles the inputs and outputs of convert and clean, while info must have exactly one input.
 */
#include "despeck/command_line.h"

#include "despeck/output_choice.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace oxtool {

namespace {

// Strict decimal parse: the whole text, no sign games, within int32.
int32_t ParseNumber(const std::string& option, const std::string& text, int64_t min, int64_t max) {
  // Only digits pass, so "-3", "+3", " 3" and "0x10" are refused here. At most ten digits keeps
  // the value within long long, and the range check below then catches anything past int32:
  // "9999999999" passes this test and is refused by max.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10)
    throw UsageError(option + " needs a whole number, not \"" + text + "\"");
  // No end pointer or errno check is needed: the text is already known to be all digits and short
  // enough.
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v < min || v > max)
    throw UsageError(option + " must lie between " + std::to_string(min) + " and " + std::to_string(max));
  return int32_t(v);
}

// The words are accepted as well as the digits; anything else goes to ParseNumber and gets its
// messages, so "2" reports the 0 to 1 range.
int32_t ParseNoiseColor(const std::string& text) {
  if (text == "black") return 0;
  if (text == "white") return 1;
  return ParseNumber("--noise-color", text, 0, 1);
}

// Every command but Help takes --index and --native; only convert and clean take the output
// options.
bool TakesLoadOptions(DespeckCommand c) { return c != DespeckCommand::Help; }
bool WritesOutput(DespeckCommand c) { return c == DespeckCommand::Convert || c == DespeckCommand::Clean; }

// The inputs and outputs of convert and clean: the two-name form, or inputs
// with one way of naming the outputs.
void SetFiles(DespeckOptions& o, const std::string& command, const std::vector<std::string>& files,
              bool hasOutput) {
  // ways counts the output-naming options given: -o together with --in-place gives 2 and is
  // refused, while none means the two-name form "IN OUT".
  const int ways = int(hasOutput) + int(!o.OutDir.empty()) + int(o.InPlace);
  if (ways > 1) throw UsageError("use only one of -o, --out-dir and --in-place");
  if (ways == 0) {
    // The two-name form names a single output, so it cannot give one output per listed input.
    if (!o.FilesFrom.empty()) throw UsageError("--files-from needs --out-dir or --in-place");
    if (files.size() != 2) throw UsageError(command + " needs an input and an output file");
    o.Input = files[0];
    o.Output = files[1];
    // Inputs holds the one input too, so later code reads a single list in either form.
    o.Inputs = {files[0]};
  } else {
    if (files.empty() && o.FilesFrom.empty()) throw UsageError(command + " needs at least one input file");
    // -o names exactly one output, so it cannot cover several inputs or a list that is only read
    // later.
    if (hasOutput && (files.size() != 1 || !o.FilesFrom.empty()))
      throw UsageError("-o names the output of one input; use --out-dir for many");
    o.Inputs = files;
    // Input may stay empty when every input comes from --files-from.
    if (!files.empty()) o.Input = files[0];
  }
  for (const std::string& f : o.Inputs)
    if (f.empty()) throw UsageError("an input file name is empty");
  // Catches an empty second name in the two-name form or "--output=". --out-dir and --in-place
  // leave Output empty and are not checked here.
  if ((ways == 0 || hasOutput) && o.Output.empty()) throw UsageError("the output file name is empty");
}

}  // namespace

const char* UsageText() {
  return "usage: despeck info FILE [--index N] [--native]\n"
         "       despeck convert FILE OUT [--index N] [--native] [--keep-partial]\n"
         "       despeck clean FILE OUT [--pixels N] [--no-diagonal] [--noise-color C]\n"
         "                              [--index N] [--native] [--keep-partial]\n"
         "       despeck clean|convert FILE... (-o OUT | --out-dir DIR | --in-place)\n"
         "                              [--format F] [-j N] [--files-from LIST] [--report FILE]\n"
         "       despeck --help\n"
         "OUT is written by its extension (.tif, .png, .pbm, .pgm, .ppm, .pam, .bmp, .jpg)\n"
         "or by --format. Without --index every page of a multi-page input is worked on\n"
         "and written; a bilevel page goes to TIFF as Group 4 unless --format says other.\n"
         "  -o OUT           the output of a single input\n"
         "  --out-dir DIR    one output per input in DIR, named after the input\n"
         "  --in-place       replace each input by its result (atomically)\n"
         "  --format F       tiff, tiff-g4, tiff-g3, tiff-g3-2d, tiff-mh, tiff-lzw,\n"
         "                   tiff-deflate, tiff-packbits, tiff-none, png, pbm, pgm,\n"
         "                   ppm, pam, bmp or jpeg\n"
         "  -j N             files worked on at once (default: one per core)\n"
         "  --files-from L   more inputs, one per line, from file L (- for standard input)\n"
         "  --report FILE    one JSON line per input: file, status, pages, specks, ms, error\n"
         "  --index N        only this image of a multi-image file (from 0)\n"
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
    // o still holds the default Command, Help.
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
  bool hasOutput = false;
  bool onlyFiles = false;  // after "--" every argument is a file name
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" is shorter than two characters and so counts as a file name, and options may come
    // before, between or after the files.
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
    // Only arguments starting with "--" split at '=': "--pixels=3" gives name "--pixels" and value
    // "3", while "-j=4" stays whole and ends as an unknown option.
    if (const size_t eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    // Without an '=' value this takes the next argument and moves i past it, so "--pixels 3" uses
    // both; that value is taken as it is, even when it starts with '-'.
    auto needValue = [&]() -> const std::string& {
      if (!hasValue) {
        if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
        value = args[++i];
        hasValue = true;
      }
      return value;
    };
    // Flags refuse an attached value such as "--native=1".
    auto noValue = [&] {
      if (hasValue) throw UsageError(name + " takes no value");
    };
    const bool clean = o.Command == DespeckCommand::Clean;
    // An option that belongs to another command falls through to the unknown-option error, which
    // names this command.
    if (name == "--index" && TakesLoadOptions(o.Command)) {
      o.ImageIndex = ParseNumber(name, needValue(), 0, std::numeric_limits<int32_t>::max());
      o.IndexGiven = true;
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
    } else if ((name == "-o" || name == "--output") && WritesOutput(o.Command)) {
      o.Output = needValue();
      hasOutput = true;
    } else if (name == "--out-dir" && WritesOutput(o.Command)) {
      o.OutDir = needValue();
      if (o.OutDir.empty()) throw UsageError("--out-dir needs a folder name");
    } else if (name == "--in-place" && WritesOutput(o.Command)) {
      noValue();
      o.InPlace = true;
    } else if (name == "--format" && WritesOutput(o.Command)) {
      o.Format = needValue();
      if (!FindOutputChoice(o.Format))
        throw UsageError("unknown --format \"" + o.Format + "\"; use one of " + OutputChoiceNames());
    } else if ((name == "-j" || name == "--jobs") && WritesOutput(o.Command)) {
      // -j is held to 1..256; the default 0, one job per core, is reached only by leaving the
      // option out.
      o.Jobs = ParseNumber(name, needValue(), 1, 256);
    } else if (name == "--files-from" && WritesOutput(o.Command)) {
      o.FilesFrom = needValue();
      if (o.FilesFrom.empty()) throw UsageError("--files-from needs a file name");
    } else if (name == "--report" && WritesOutput(o.Command)) {
      o.Report = needValue();
      if (o.Report.empty()) throw UsageError("--report needs a file name");
    } else {
      throw UsageError("unknown option \"" + name + "\" for " + command);
    }
  }

  // Every option is checked before the files, so a bad option is reported first even when the
  // files are wrong too.
  if (WritesOutput(o.Command)) {
    SetFiles(o, command, files, hasOutput);
    return o;
  }
  // info takes exactly one file, so both zero and two are refused.
  if (files.size() != 1) throw UsageError(command + " needs one input file");
  o.Input = files[0];
  if (o.Input.empty()) throw UsageError("the input file name is empty");
  return o;
}

}  // namespace oxtool
