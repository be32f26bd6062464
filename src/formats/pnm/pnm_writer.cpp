/*
 * Writes the first page as binary netpbm. The kind comes from the file name's extension, or else
 * from the pixel format. TOXPageRows supplies rows in a layout that kind holds, and Header derives
 * the magic, size and maximum value from that layout. Rows then pass through a TOXWriteBuffer,
 * inverted for PBM and unpacked to one byte per pixel for a bilevel PAM.
 */
#include "formats/pnm/pnm_writer.h"

#include <optional>
#include <string>

#include "formats/common/page_rows.h"
#include "formats/common/write_buffer.h"
#include "image/exceptions.h"
#include "io/builtin_writers.h"
#include "io/file_format_registry.h"

namespace ox {

namespace {

enum class TPNMKind { PBM, PGM, PPM, PAM };

std::optional<TPNMKind> KindFromName(const std::string& FileName) {
  // Compared in lower case, so "IMG.PGM" gives PGM; any other extension gives no kind.
  const std::string ext = AsciiLowerCase(ExtractFileExt(FileName));
  if (ext == ".pbm") return TPNMKind::PBM;
  if (ext == ".pgm") return TPNMKind::PGM;
  if (ext == ".ppm") return TPNMKind::PPM;
  if (ext == ".pam") return TPNMKind::PAM;
  return std::nullopt;
}

// Only kinds our own reader loads back: PAM is written when asked for by
// name, never chosen for a page, so an alpha channel is dropped here.
TPNMKind KindFromPage(TOXBitmap& page) {
  switch (page.PixelFormat()) {
    case ox1g: return TPNMKind::PBM;
    case ox8g:
    case ox16g: return TPNMKind::PGM;
    default: return TPNMKind::PPM;
  }
}

// Each kind lists the row layouts it can hold, with an 8-bit one as the last argument. PAM lists
// all nine, so it keeps alpha and 16 bits.
TOXPageRows Prepare(TOXBitmap& page, TPNMKind kind) {
  switch (kind) {
    case TPNMKind::PBM: return TOXPageRows(page, {oxrlBilevel}, oxrlBilevel);
    case TPNMKind::PGM: return TOXPageRows(page, {oxrlGrey8, oxrlGrey16}, oxrlGrey8);
    case TPNMKind::PPM: return TOXPageRows(page, {oxrlRgb8, oxrlRgb16}, oxrlRgb8);
    case TPNMKind::PAM: break;
  }
  return TOXPageRows(page,
                     {oxrlBilevel, oxrlGrey8, oxrlGrey16, oxrlGreyAlpha8, oxrlGreyAlpha16, oxrlRgb8, oxrlRgb16,
                      oxrlRgba8, oxrlRgba16},
                     oxrlRgb8);
}

// Layouts with 16-bit samples, which get maxval 65535.
bool Wide(TOXRowLayout l) { return l == oxrlGrey16 || l == oxrlGreyAlpha16 || l == oxrlRgb16 || l == oxrlRgba16; }

// Comment lines: one "# text" line per comment; a line break inside a
// comment would end it and spill the rest into the header, so each line of
// a comment gets its own "#".
std::string Comments(const std::vector<std::string>& comments) {
  std::string out;
  for (const std::string& c : comments) {
    out += "# ";
    for (char ch : c) {
      // Carriage returns are dropped, so the comment "a\r\nb" becomes "# a\n# b\n".
      if (ch == '\r') continue;
      out += ch;
      if (ch == '\n') out += "# ";
    }
    out += '\n';
  }
  return out;
}

std::string Header(TPNMKind kind, const TOXPageRows& rows, const std::string& comments) {
  const std::string w = std::to_string(rows.Width()), h = std::to_string(rows.Height());
  // For example, a 3 x 2 page in oxrlGrey16 written as PGM gives "P5\n3 2\n65535\n" after any
  // comment lines.
  const std::string maxval = Wide(rows.Layout()) ? "65535" : "255";
  switch (kind) {
    case TPNMKind::PBM: return "P4\n" + comments + w + " " + h + "\n";
    case TPNMKind::PGM: return "P5\n" + comments + w + " " + h + "\n" + maxval + "\n";
    case TPNMKind::PPM: return "P6\n" + comments + w + " " + h + "\n" + maxval + "\n";
    case TPNMKind::PAM: break;
  }
  // The defaults cover the RGB layouts; the switch overrides depth, tuple type and, for bilevel,
  // the maximum of 1.
  int depth = 3;
  const char* tuple = "RGB";
  std::string pamMax = maxval;
  switch (rows.Layout()) {
    case oxrlBilevel: depth = 1, tuple = "BLACKANDWHITE", pamMax = "1"; break;
    case oxrlGrey8:
    case oxrlGrey16: depth = 1, tuple = "GRAYSCALE"; break;
    case oxrlGreyAlpha8:
    case oxrlGreyAlpha16: depth = 2, tuple = "GRAYSCALE_ALPHA"; break;
    case oxrlRgba8:
    case oxrlRgba16: depth = 4, tuple = "RGB_ALPHA"; break;
    default: break;
  }
  return "P7\n" + comments + "WIDTH " + w + "\nHEIGHT " + h + "\nDEPTH " + std::to_string(depth) + "\nMAXVAL " +
         pamMax + "\nTUPLTYPE " + tuple + "\nENDHDR\n";
}

}  // namespace

void PXMWriteStream(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, TIOParams& IOParams,
                    TProgressRec& Progress) {
  // Only the first page is written; an empty list or a null first page is refused before anything
  // reaches the stream.
  if (Pages.empty() || !Pages.front()) throw EOXWriteError("there is no image to save");
  TOXBitmap& page = *Pages.front();
  // value_or evaluates KindFromPage even when the name decides; its result is then discarded.
  const TPNMKind kind = KindFromName(IOParams.FileName).value_or(KindFromPage(page));
  TOXPageRows rows = Prepare(page, kind);
  TOXWriteBuffer out(Stream);
  out.Append(Header(kind, rows, Comments(IOParams.PXM_Comments)));

  const int32_t w = rows.Width();
  std::vector<uint8_t> row(size_t(rows.RowBytes()));
  // A PAM bilevel row holds one byte (0 black, 1 white) per pixel.
  const bool unpackBits = kind == TPNMKind::PAM && rows.Layout() == oxrlBilevel;
  std::vector<uint8_t> bytes(unpackBits ? size_t(w) : 0);
  for (int32_t y = 0; y < rows.Height(); ++y) {
    rows.FillRow(y, row.data());
    if (kind == TPNMKind::PBM) {
      // PBM's set bit is black, ours is white; padding bits stay 0.
      for (uint8_t& b : row) b = uint8_t(~b);
      // Clears the padding bits that the inversion set. With w % 8 == 3, 0xFF00 >> 3 is 0x1FE0,
      // whose low byte 0xE0 keeps the three pixel bits.
      if (w % 8) row.back() &= uint8_t(0xFF00 >> (w % 8));
      out.Append(row.data(), row.size());
    } else if (unpackBits) {
      // Takes bit x of the packed row, most significant first. A set (white) bit gives 1, which is
      // white in BLACKANDWHITE.
      for (int32_t x = 0; x < w; ++x) bytes[size_t(x)] = (row[size_t(x >> 3)] >> (7 - (x & 7))) & 1;
      out.Append(bytes.data(), bytes.size());
    } else {
      out.Append(row.data(), row.size());
    }
    WriterRowDone(Progress, 0, 1, y, rows.Height());
  }
  // Pushes the bytes still held by the write buffer to the stream.
  out.Flush();
}

}  // namespace ox
