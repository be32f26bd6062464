/*
 * Writes the first page as an uncompressed BMP. TOXPageRows picks one of five layouts the format
 * holds, converting a copy if needed, and that layout fixes the bit depth, the colour table and
 * the header version. The file header, the info header, the optional version-4 fields and the
 * colour table are queued in a TOXWriteBuffer, then every row is filled bottom-up into one zeroed,
 * stride-sized buffer and appended. Nothing reaches the stream for good until the final Flush.
 */
#include "formats/bmp/bmp_writer.h"

#include <algorithm>
#include <cmath>

#include "formats/common/page_rows.h"
#include "formats/common/write_buffer.h"
#include "image/exceptions.h"
#include "io/builtin_writers.h"

namespace ox {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kBI_RGB = 0;
constexpr uint32_t kBI_BITFIELDS = 3;
constexpr uint32_t kLCS_sRGB = 0x73524742;  // 'sRGB'

int BitCountOf(TOXRowLayout layout) {
  switch (layout) {
    case oxrlBilevel: return 1;
    case oxrlPalette8:
    case oxrlGrey8: return 8;
    case oxrlBgra8: return 32;
    // Only oxrlBgr8 is left among the allowed layouts, so 24 bits.
    default: return 24;
  }
}

// The colour table: b, g, r, 0 per entry.
std::vector<TRGB> ColorTable(TOXPageRows& rows, TProgressRec& Progress) {
  // The 24- and 32-bit layouts get an empty table, so no entries are written.
  std::vector<TRGB> table;
  switch (rows.Layout()) {
    // Index 0 black and 1 white, matching oxrlBilevel's 1 = white.
    case oxrlBilevel: return {TRGB{0, 0, 0}, TRGB{255, 255, 255}};
    case oxrlGrey8:
      for (int i = 0; i < 256; ++i) table.push_back(TRGB{uint8_t(i), uint8_t(i), uint8_t(i)});
      return table;
    case oxrlPalette8: {
      TOXBitmap& page = rows.Source();
      const int count = PaletteEntriesNeeded(rows, Progress);
      // Indices the page palette lacks but the pixels use are padded with black.
      for (int i = 0; i < count; ++i) table.push_back(i < page.PaletteLength() ? page.Palette(i) : TRGB{0, 0, 0});
      return table;
    }
    default: return table;
  }
}

// Inches to metres, rounded: 96 dpi gives 3780 and 72 gives 2835. Zero or negative dpi writes 0.
uint32_t PixelsPerMetre(int32_t dpi) { return dpi >= 1 ? uint32_t(std::lround(dpi / 0.0254)) : 0; }

}  // namespace

void BMPWriteStream(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, TIOParams& IOParams,
                    TProgressRec& Progress) {
  if (Pages.empty() || !Pages.front()) throw EOXWriteError("there is no image to save");
  // The first allowed layout in the page's preference list wins. For example, ox16g goes to 8-bit
  // grey, ox48RGB to Bgr8, and an RGB page with alpha to Bgra8.
  TOXPageRows rows(*Pages.front(), {oxrlBilevel, oxrlPalette8, oxrlGrey8, oxrlBgr8, oxrlBgra8}, oxrlBgr8);
  const int bits = BitCountOf(rows.Layout());
  const std::vector<TRGB> table = ColorTable(rows, Progress);
  const bool v4 = rows.Layout() == oxrlBgra8;
  const uint32_t infoSize = v4 ? kV4HeaderSize : kInfoHeaderSize;

  // Rows pad to 4 bytes. For example, width 10 at 24 bits: (240 + 31) / 32 * 4 = 32 bytes, 2 of
  // them padding.
  const int64_t stride = (int64_t(rows.Width()) * bits + 31) / 32 * 4;
  // An 8-bit grey page: 14 + 40 + 256 * 4 = 1078.
  const int64_t offset = int64_t(kFileHeaderSize) + infoSize + int64_t(table.size()) * 4;
  const int64_t imageSize = stride * rows.Height();
  const int64_t fileSize = offset + imageSize;
  // The size and offset fields are 32-bit.
  if (fileSize > int64_t(UINT32_MAX)) throw EOXWriteError("the image is too large for BMP");

  TOXWriteBuffer out(Stream);
  out.Append("BM", 2);
  out.AppendLE32(uint32_t(fileSize));
  out.AppendLE32(0);
  out.AppendLE32(uint32_t(offset));

  out.AppendLE32(infoSize);
  out.AppendLE32(uint32_t(rows.Width()));
  out.AppendLE32(uint32_t(rows.Height()));  // positive: bottom-up rows
  out.AppendLE16(1);
  out.AppendLE16(uint16_t(bits));
  out.AppendLE32(v4 ? kBI_BITFIELDS : kBI_RGB);
  out.AppendLE32(uint32_t(imageSize));
  out.AppendLE32(PixelsPerMetre(IOParams.DpiX()));
  out.AppendLE32(PixelsPerMetre(IOParams.DpiY()));
  out.AppendLE32(uint32_t(table.size()));
  out.AppendLE32(0);
  if (v4) {
    out.AppendLE32(0x00FF0000);  // red
    out.AppendLE32(0x0000FF00);  // green
    out.AppendLE32(0x000000FF);  // blue
    out.AppendLE32(0xFF000000);  // alpha
    out.AppendLE32(kLCS_sRGB);
    // 40 + 16 mask bytes + 4 colour-space bytes + 48 gives the 108-byte header.
    const uint8_t unused[36 + 12] = {};  // end points and gamma: unused with sRGB
    out.Append(unused, sizeof unused);
  }
  for (const TRGB& c : table) {
    const uint8_t entry[4] = {c.b, c.g, c.r, 0};
    out.Append(entry, 4);
  }

  // Zeroed once, so padding written by the loop stays zero.
  std::vector<uint8_t> row(size_t(stride), 0);
  for (int32_t i = 0; i < rows.Height(); ++i) {
    // File row i is page row Height-1-i.
    rows.FillRow(rows.Height() - 1 - i, row.data());
    // FillRow leaves the padding bytes after rowBytes as they were: zero.
    out.Append(row.data(), size_t(stride));
    WriterRowDone(Progress, 0, 1, i, rows.Height());
  }
  out.Flush();
}

}  // namespace ox
