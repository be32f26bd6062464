// The cursor half of ico_reader.h.
#include <cstdint>

#include "formats/icocur/ico_directory.h"
#include "formats/icocur/ico_image.h"
#include "formats/icocur/ico_reader.h"

namespace ox {

namespace {

// An image offset must leave more than these 40 bytes, the size of a bitmap info header, before
// the stream's end.
constexpr int64_t kMinImageBytes = 40;

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

void CURReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, bool IgnoreTransparency, std::unique_ptr<TOXBitmap>& AlphaMask) {
  const int64_t start = Stream.Position();
  TICODirEntry entry;  // a resource has no directory: all sizes from its header
  // A resource holds its hot spot as two little-endian 16-bit values and then the image, with no
  // directory, so the entry stays empty.
  if (IOParams.IsResource) {
    uint8_t hot[4];
    if (!Stream.ReadExact(hot, sizeof hot)) {
      Progress.Abort();
      return;
    }
    IOParams.CUR_XHotSpot = Le16(hot);
    IOParams.CUR_YHotSpot = Le16(hot + 2);
    IOParams.SetImageIndex(0);
    IOParams.SetImageCount(1);
  } else {
    TICODirHeader dir;
    if (!ReadICODirHeader(Stream, dir)) {
      Progress.Abort();
      return;
    }
    // A directory cut short by the file reports only the entries the stream really holds.
    const int32_t present = ICOEntriesPresent(Stream, start, dir);
    if (dir.Count == 0) {
      Progress.Abort();
      return;
    }
    const int32_t index = IOParams.CUR_ImageIndex;
    // An index outside the directory returns without aborting; one the directory names but the
    // stream lacks aborts.
    if (index < 0 || index >= dir.Count) return;
    IOParams.SetImageCount(present);
    if (index >= present || !ReadICODirEntry(Stream, start, index, entry)) {
      Progress.Abort();
      return;
    }
    IOParams.CUR_XHotSpot = entry.Planes;
    IOParams.CUR_YHotSpot = entry.BitCount;
    // Cursor entries carry no bit count: those bytes are the hot spot.
    entry.Planes = 0;
    entry.BitCount = 0;
    // Checked as for icons: an offset past the data is no image.
    const int64_t offset = start + int64_t(entry.DataOffset);
    // An offset of 960 in a 1000-byte file is refused, because 960 + 40 is not below 1000.
    if (offset + kMinImageBytes >= Stream.Size() || Stream.Seek(offset, soBeginning) != offset) {
      Progress.Abort();
      return;
    }
  }
  TICOImageOptions options;
  options.Cursor = true;
  options.HeaderOnly = HeaderOnly;
  options.IgnoreTransparency = IgnoreTransparency;
  options.Background = IOParams.CUR_Background;
  // The stream stands at the image's header here, whichever branch ran.
  ReadICOImage(Stream, Bitmap, IOParams, Progress, entry, options, AlphaMask);
}

void CURReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                   bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask) {
  // The short form never ignores transparency.
  CURReadStream(Stream, Bitmap, IOParams, Progress, HeaderOnly, false, AlphaMask);
}

}  // namespace ox
