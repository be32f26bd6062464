#include "despeck/cli.h"

#include <exception>
#include <new>

#include "despeck/batch_runner.h"
#include "despeck/bitmap_info.h"
#include "despeck/command_line.h"
#include "despeck/image_loader.h"
#include "despeck/output_choice.h"
#include "despeck/progress_line.h"
#include "formats/library/library_startup.h"
#include "io/orvex_io.h"

namespace oxtool {

using namespace ox;

namespace {

void Message(std::FILE* err, const std::string& text) { std::fprintf(err, "despeck: %s\n", text.c_str()); }

int Usage(std::FILE* err, const std::string& problem) {
  Message(err, problem);
  std::fputs(UsageText(), err);
  return kExitUsage;
}

int Info(const DespeckOptions& options, std::FILE* out, std::FILE* err) {
  ProgressLine progress(err);
  TOrvexIO io;
  const LoadOutcome load = LoadInput(io, options, progress);
  if (!load.Loaded) {
    Message(err, load.Error);
    return kExitFailed;
  }
  const std::string lines = InfoLines(io.Params(), *io.OXBitmap());
  std::fputs(lines.c_str(), out);
  std::fflush(out);
  return kExitOk;
}

}  // namespace

int RunDespeckTool(std::vector<std::string> args, std::FILE* out, std::FILE* err) {
  DespeckOptions options;
  try {
    options = ParseCommandLine(args);
  } catch (const UsageError& e) {
    return Usage(err, e.what());
  }
  if (options.Command == DespeckCommand::Help) {
    std::fputs(UsageText(), out);
    return kExitOk;
  }
  OXInitializeLibrary();
  // Refuse an output we cannot write before spending time on the load.
  if (!options.Output.empty() && options.Format.empty() && !OutputChoiceFromName(options.Output))
    return Usage(err, "no writable format has the extension of \"" + options.Output + "\"; name one with --format");
  try {
    if (options.Command == DespeckCommand::Info) return Info(options, out, err);
    return RunBatch(options, err);
  } catch (const std::exception& e) {
    // Anything not expected still ends as a failure with a message, never as
    // an abort that scripts would read as a crash.
    Message(err, e.what());
    return kExitFailed;
  }
}

}  // namespace oxtool
