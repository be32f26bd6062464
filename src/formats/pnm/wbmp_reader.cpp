#include "formats/pnm/wbmp_reader.h"

#include <cstring>

#include "formats/common/limits.h"
#include "image/settings.h"

namespace ox {

bool ReadWBMPMultiByte(TOXStream& Stream, uint32_t& Value) {
  Value = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t b = 0;
    if (Stream.Read(&b, 1) != 1) return false;
    Value = Value * 128 + (b & 0x7F);
    if (!(b & 0x80)) break;
  }
  return true;
}

void WBMPReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                    bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask) {
  (void)AlphaMask;
  uint32_t type = 0, fixed = 0, width = 0, height = 0;
  // Four integers of at most 28 bits each, so the size fits in int32.
  if (!ReadWBMPMultiByte(Stream, type) || !ReadWBMPMultiByte(Stream, fixed) ||
      !ReadWBMPMultiByte(Stream, width) || !ReadWBMPMultiByte(Stream, height) || type != 0 || fixed != 0 ||
      width == 0 || height == 0) {
    Progress.Abort();
    return;
  }
  const int32_t w = int32_t(width), h = int32_t(height);
  IOParams.Width = w;
  IOParams.Height = h;
  IOParams.OriginalWidth = w;
  IOParams.OriginalHeight = h;
  IOParams.SetDpiX(OXGlobalSettings().DefaultDPIX());
  IOParams.SetDpiY(OXGlobalSettings().DefaultDPIY());
  IOParams.SetImageCount(1);
  IOParams.BitsPerSample = 1;
  IOParams.SamplesPerPixel = 1;
  IOParams.FreeColorMap();
  if (HeaderOnly) return;

  Progress.per1 = 100.0 / h;
  const int64_t rowBytes = SizeRowBytes(w, 1);
  if (!AcceptImageData(IOParams, Progress, w, h, ox1g, 0, SizeMul(rowBytes, h), StreamBytesLeft(Stream),
                       "the WBMP rows"))
    return;
  if (!Bitmap.Allocate(w, h, ox1g)) {
    Progress.Abort();
    return;
  }
  // Rows the data does not reach stay black instead of stale memory.
  for (int32_t y = 0; y < h; ++y) std::memset(Bitmap.ScanLine(y), 0, size_t(Bitmap.RowLen()));

  for (int32_t y = 0; y < h; ++y) {
    // The file's set bit is white, as in ox1g: rows go in unchanged.
    const int64_t n = Stream.Read(Bitmap.ScanLine(y), rowBytes);
    Progress.Report(int(y * Progress.per1));
    if (n < rowBytes) {
      Progress.Abort();
      return;
    }
  }
}

}  // namespace ox
