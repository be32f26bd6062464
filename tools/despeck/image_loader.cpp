#include "despeck/image_loader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>

namespace oxtool {

using namespace ox;

namespace {

// Why a load answered false, in words. A missing file behind an extension
// no reader claims makes the load answer false instead of raising, so the
// file system is asked first.
std::string DecodeFailureReason(const std::string& name, TIOParams& params) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (params.FileType == 0) return "cannot decode: not an image format the library reads";
  return "cannot decode: damaged, truncated or unsupported data";
}

}  // namespace

std::string LoadFailureReason(TOrvexIO& io, const std::string& FileName) {
  std::string reason = DecodeFailureReason(FileName, io.Params());
  // The reader's own words (which limit refused the image, ...) say more
  // than the general "cannot decode".
  if (!io.LastError().empty() && reason.rfind("cannot decode", 0) == 0) reason = "cannot decode: " + io.LastError();
  return reason;
}

LoadOutcome LoadInput(TOrvexIO& io, const DespeckOptions& options, ProgressLine& progress) {
  LoadOutcome out;
  const std::string prefix = "cannot load \"" + options.Input + "\": ";
  io.Params().SetImageIndex(options.ImageIndex);
  io.SetNativePixelFormat(options.Native);
  io.SetOnProgress([&progress](TOXObject*, int per) { progress.Report(per); });
  progress.Begin("loading");
  try {
    out.Loaded = io.LoadFromFile(options.Input, true);
    if (!out.Loaded) out.Error = prefix + LoadFailureReason(io, options.Input);
  } catch (const std::bad_alloc&) {
    out.Error = prefix + "out of memory";
  } catch (const std::exception& e) {
    out.Error = prefix + e.what();
  }
  progress.End();
  io.SetOnProgress(nullptr);
  return out;
}

}  // namespace oxtool
