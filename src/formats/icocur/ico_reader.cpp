#include "formats/icocur/ico_reader.h"

#include <cstring>

#include "formats/bmp/bmp_reader.h"
#include "formats/icocur/ico_directory.h"
#include "formats/icocur/ico_image.h"
#include "formats/png/png_reader.h"

namespace ox {

namespace {

constexpr uint8_t kPNGSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// The smallest image an entry can point at: a bitmap info header.
constexpr int64_t kMinImageBytes = 40;

// True when the 8 bytes at the stream's position are the PNG signature;
// the position is left where it was.
bool AtPNGSignature(TOXStream& Stream) {
  const int64_t pos = Stream.Position();
  uint8_t b[8] = {};
  const bool png = Stream.ReadExact(b, sizeof b) && std::memcmp(b, kPNGSignature, sizeof b) == 0;
  Stream.Seek(pos, soBeginning);
  return png;
}

}  // namespace

void ICOReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, bool IgnoreTransparency, std::unique_ptr<TOXBitmap>& AlphaMask) {
  const int64_t start = Stream.Position();
  TICODirEntry entry;  // a resource has no directory: all sizes from its header
  int32_t imageCount = 1;
  if (IOParams.IsResource) {
    IOParams.SetImageIndex(0);
    IOParams.SetImageCount(1);
  } else {
    TICODirHeader dir;
    if (!ReadICODirHeader(Stream, dir)) {
      Progress.Abort();
      return;
    }
    if (dir.StartsWithBM) {
      Stream.Seek(start, soBeginning);
      BMPReadStream(Stream, Bitmap, Stream.Size() - start, IOParams, Progress, HeaderOnly, false, AlphaMask,
                    IgnoreTransparency);
      return;
    }
    // Only entries the file really holds count as images; a directory
    // without any has nothing to load.
    imageCount = ICOEntriesPresent(Stream, start, dir);
    if (dir.Count == 0) {
      Progress.Abort();
      return;
    }
    const int32_t index = IOParams.ICO_ImageIndex;
    if (index < 0 || index >= dir.Count) return;
    IOParams.SetImageCount(imageCount);
    FillICOSizes(Stream, start, imageCount, IOParams);
    if (index >= imageCount || !ReadICODirEntry(Stream, start, index, entry)) {
      Progress.Abort();
      return;
    }
    const int64_t offset = start + int64_t(entry.DataOffset);
    if (offset + kMinImageBytes >= Stream.Size() || Stream.Seek(offset, soBeginning) != offset) {
      Progress.Abort();
      return;
    }
  }

  if (AtPNGSignature(Stream)) {
    PNGReadStream(Stream, Bitmap, IOParams, Progress, HeaderOnly, AlphaMask);
    IOParams.SetImageCount(imageCount);
    return;
  }
  TICOImageOptions options;
  options.Native = IOParams.IsNativePixelFormat;
  options.HeaderOnly = HeaderOnly;
  options.IgnoreTransparency = IgnoreTransparency;
  options.Background = IOParams.ICO_Background;
  ReadICOImage(Stream, Bitmap, IOParams, Progress, entry, options, AlphaMask);
}

void ICOReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask) {
  ICOReadStream(Stream, Bitmap, IOParams, Progress, HeaderOnly, false, AlphaMask);
}

}  // namespace ox
