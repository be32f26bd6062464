/*
 * Writes a bitmap as a binary netpbm file. Prepare names the sample layouts each kind can hold, so
 * that PreparedImage converts only when needed. Header produces the text header for the layout
 * that was chosen. WritePnm then fetches each row with FillRow, adapts it to the kind's pixel
 * convention and passes it through an OutputBuffer. It flushes at the end so the last rows reach
 * the stream.
 */
#include "despeck/pnm_writer.h"

#include <vector>

#include "despeck/output_buffer.h"
#include "despeck/row_layout.h"

namespace oxtool {

using namespace ox;

namespace {

using L = SampleLayout;

PreparedImage Prepare(TOXBitmap& bitmap, PnmKind kind) {
  switch (kind) {
    case PnmKind::Pbm: return PreparedImage(bitmap, {L::Bilevel}, L::Bilevel);
    case PnmKind::Pgm: return PreparedImage(bitmap, {L::Grey8, L::Grey16}, L::Grey8);
    case PnmKind::Ppm: return PreparedImage(bitmap, {L::Rgb8, L::Rgb16}, L::Rgb8);
    // PAM accepts every layout, alpha included, and falls through to the full list below.
    case PnmKind::Pam: break;
  }
  return PreparedImage(bitmap, {L::Bilevel, L::Grey8, L::Grey16, L::Rgb8, L::Rgb16, L::Rgba8}, L::Rgb8);
}

bool Wide(L layout) { return layout == L::Grey16 || layout == L::Rgb16; }

std::string Header(PnmKind kind, const PreparedImage& img) {
  const std::string size = std::to_string(img.Width()) + " " + std::to_string(img.Height());
  // 16-bit layouts need maxval 65535, which makes PNM expect two big-endian bytes per sample, the
  // order FillRow already produces.
  const std::string maxval = Wide(img.Layout()) ? "65535" : "255";
  switch (kind) {
    case PnmKind::Pbm: return "P4\n" + size + "\n";
    case PnmKind::Pgm: return "P5\n" + size + "\n" + maxval + "\n";
    case PnmKind::Ppm: return "P6\n" + size + "\n" + maxval + "\n";
    case PnmKind::Pam: break;
  }
  int depth = 3;
  const char* tuple = "RGB";
  std::string pamMax = maxval;
  switch (img.Layout()) {
    // Bilevel PAM samples are single bytes of 0 or 1, hence MAXVAL 1.
    case L::Bilevel: depth = 1, tuple = "BLACKANDWHITE", pamMax = "1"; break;
    case L::Grey8:
    case L::Grey16: depth = 1, tuple = "GRAYSCALE"; break;
    case L::Rgb8:
    case L::Rgb16: break;
    case L::Rgba8: depth = 4, tuple = "RGB_ALPHA"; break;
  }
  return "P7\nWIDTH " + std::to_string(img.Width()) + "\nHEIGHT " + std::to_string(img.Height()) + "\nDEPTH " +
         std::to_string(depth) + "\nMAXVAL " + pamMax + "\nTUPLTYPE " + tuple + "\nENDHDR\n";
}

}  // namespace

void WritePnm(TOXBitmap& bitmap, TOXStream& stream, PnmKind kind, const std::string& FileName,
              const WriteProgress& progress) {
  PreparedImage img = Prepare(bitmap, kind);
  OutputBuffer out(stream, FileName);
  out.Append(Header(kind, img));

  const int32_t w = img.Width();
  std::vector<uint8_t> row(size_t(img.RowBytes()));
  // A PAM bilevel row holds one byte (0 black, 1 white) per pixel.
  const bool unpackBits = kind == PnmKind::Pam && img.Layout() == L::Bilevel;
  std::vector<uint8_t> bytes(unpackBits ? size_t(w) : 0);
  int lastPercent = -1;
  for (int32_t y = 0; y < img.Height(); ++y) {
    img.FillRow(y, row.data());
    if (kind == PnmKind::Pbm) {
      // PBM's set bit is black, ours is white; padding bits stay 0.
      for (uint8_t& b : row) b = uint8_t(~b);
      // Inverting also set the padding bits of the last byte; the mask clears them again, e.g.
      // width 10 gives 0xFF00 >> 2, which is 0xC0 as a byte and keeps the two real pixels.
      if (w % 8) row.back() &= uint8_t(0xFF00 >> (w % 8));
      out.Append(row.data(), row.size());
    } else if (unpackBits) {
      // Pixel x is bit 7 - (x & 7) of byte x >> 3, e.g. x = 9 reads bit 6 of byte 1; its value is
      // kept as is, so 1 stays white as the BLACKANDWHITE tuple expects.
      for (int32_t x = 0; x < w; ++x) bytes[size_t(x)] = (row[size_t(x >> 3)] >> (7 - (x & 7))) & 1;
      out.Append(bytes.data(), bytes.size());
    } else {
      out.Append(row.data(), row.size());
    }
    if (progress) {
      // The product is computed in 64 bits so that tall images cannot overflow it; the callback
      // fires only when the whole percentage changes.
      const int percent = int(int64_t(y + 1) * 100 / img.Height());
      if (percent != lastPercent) progress(lastPercent = percent);
    }
  }
  // The buffer drops unflushed bytes when it is destroyed, so this call is what writes the tail of
  // the file.
  out.Flush();
}

}  // namespace oxtool
