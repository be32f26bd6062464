#include "despeck/cli.h"

#include <exception>
#include <new>

#include "despeck/bitmap_info.h"
#include "despeck/command_line.h"
#include "despeck/image_loader.h"
#include "despeck/image_writer.h"
#include "despeck/progress_line.h"
#include "formats/library/library_startup.h"
#include "io/orvex_io.h"
#include "proc/orvex_proc.h"

namespace oxtool {

using namespace ox;

namespace {

void Message(std::FILE* err, const std::string& text) { std::fprintf(err, "despeck: %s\n", text.c_str()); }

int Usage(std::FILE* err, const std::string& problem) {
  Message(err, problem);
  std::fputs(UsageText(), err);
  return kExitUsage;
}

// Runs the despeck operation on the loaded image through the processing
// component, as the demo window's button does.
void Clean(TOXBitmap& bitmap, const DespeckOptions& options, ProgressLine& progress) {
  TOrvexProc proc;
  proc.SetAttachedOXBitmap(&bitmap);
  proc.SetOnProgress([&progress](TOXObject*, int per) { progress.Report(per); });
  progress.Begin("cleaning");
  proc.Despeck(options.NoiseColor, options.Pixels, options.Diagonal);
  progress.End();
}

void Write(TOrvexIO& io, const DespeckOptions& options, ProgressLine& progress) {
  io.SetOnProgress([&progress](TOXObject*, int per) { progress.Report(per); });
  progress.Begin("writing");
  try {
    WriteImageFile(io, options.Output);
  } catch (...) {
    io.SetOnProgress(nullptr);
    throw;
  }
  io.SetOnProgress(nullptr);
  progress.End();
}

int Run(const DespeckOptions& options, std::FILE* out, std::FILE* err) {
  ProgressLine progress(err);
  TOrvexIO io;
  const LoadOutcome load = LoadInput(io, options, progress);
  TOXBitmap& bitmap = *io.OXBitmap();

  if (options.Command == DespeckCommand::Info) {
    if (!load.Loaded) {
      Message(err, load.Error);
      return kExitFailed;
    }
    const std::string lines = InfoLines(io.Params(), bitmap);
    std::fputs(lines.c_str(), out);
    std::fflush(out);
    return kExitOk;
  }

  if (!load.Loaded) {
    Message(err, load.Error);
    if (!options.KeepPartial) return kExitFailed;
    if (bitmap.IsEmpty()) {
      Message(err, "nothing was decoded; \"" + options.Output + "\" not written");
      return kExitFailed;
    }
  }
  try {
    if (options.Command == DespeckCommand::Clean) Clean(bitmap, options, progress);
    Write(io, options, progress);
  } catch (const std::bad_alloc&) {
    progress.End();
    Message(err, "out of memory while working on \"" + options.Input + "\"");
    return kExitFailed;
  } catch (const std::exception& e) {
    progress.End();
    Message(err, e.what());
    return kExitFailed;
  }
  if (!load.Loaded) Message(err, "wrote the partly decoded image to \"" + options.Output + "\"");
  return load.Loaded ? kExitOk : kExitFailed;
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
  // Refuse an output we cannot write before spending time on the load.
  if (!options.Output.empty() && !OutputFormatFromName(options.Output))
    return Usage(err, "the output \"" + options.Output + "\" needs the extension .png, .pbm, .pgm, .ppm or .pam");
  OXInitializeLibrary();
  try {
    return Run(options, out, err);
  } catch (const std::exception& e) {
    // Anything Run does not expect still ends as a failure with a message,
    // never as an abort that scripts would read as a crash.
    Message(err, e.what());
    return kExitFailed;
  }
}

}  // namespace oxtool
