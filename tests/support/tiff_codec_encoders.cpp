/*
 * Produces test streams for the TIFF LZW and PackBits decoders. EncodeTiffLZW keeps a string table
 * keyed by prefix code and next byte, and writes each longest match through a TiffLZWCodeWriter,
 * which packs codes most significant bit first. TiffLZWWidth picks each code's width one entry
 * behind the encoder's own count, as a decoder sees it. EncodePackBitsRow works separately and
 * encodes one row.
 */
#include "support/tiff_codec_encoders.h"

#include <unordered_map>

#include "formats/tiff/fill_order.h"

namespace oxtest {

// Early change: the width grows one code before the table reaches 512, 1024 or 2048, so a nextFree
// of 511 already takes 10 bits.
int TiffLZWWidth(int nextFree) {
  if (nextFree <= 510) return 9;
  if (nextFree <= 1022) return 10;
  if (nextFree <= 2046) return 11;
  return 12;
}

void TiffLZWCodeWriter::Put(int code, int width) {
  for (int i = width - 1; i >= 0; --i) {
    // A new zero byte is started at each byte boundary, so the last byte is padded with zero bits.
    if (fBits % 8 == 0) fBytes.push_back(0);
    if ((code >> i) & 1) fBytes.back() |= uint8_t(0x80 >> (fBits % 8));
    ++fBits;
  }
}

std::vector<uint8_t> TiffLZWCodeWriter::Bytes() const { return fBytes; }

std::vector<uint8_t> EncodeTiffLZW(const std::vector<uint8_t>& data, const TiffLZWOptions& options) {
  constexpr int kClear = 256, kEOI = 257, kFirst = 258, kLimit = 4094;
  TiffLZWCodeWriter out;
  std::unordered_map<uint32_t, int> table;  // (prefix code << 8 | byte) -> code
  int next = kFirst;
  // The decoder adds its entry one code later than the encoder: it reads
  // each code with the width for (entries added so far - 1).
  auto width = [&]() { return TiffLZWWidth(next > kFirst ? next - 1 : kFirst); };
  if (options.ClearAtStart) out.Put(kClear, 9);
  // w is the code of the current match, or -1 before the first byte; an empty input writes only
  // the Clear and EOI codes that the options ask for.
  int w = -1;
  for (uint8_t byte : data) {
    if (w < 0) {
      w = byte;
      continue;
    }
    const uint32_t key = uint32_t(w) << 8 | byte;
    auto it = table.find(key);
    if (it != table.end()) {
      w = it->second;
      continue;
    }
    // Example: input "AAA" writes 65, adds code 258 for "AA", then matches "AA" as 258 and writes
    // it at the end.
    out.Put(w, width());
    table[key] = next++;
    // Codes stop at 4093, so no code needs more than 12 bits. The Clear is written at the current
    // width, before the table and the width fall back.
    if (next >= kLimit) {
      out.Put(kClear, width());
      table.clear();
      next = kFirst;
    }
    w = byte;
  }
  if (w >= 0) {
    out.Put(w, width());
    ++next;  // the decoder adds an entry for this code too
  }
  if (options.EndOfInformation) out.Put(kEOI, width());
  std::vector<uint8_t> bytes = out.Bytes();
  // FillOrder 2 reverses the bits within each byte after packing and leaves the code order as it
  // is.
  if (options.FillOrder == 2)
    for (auto& b : bytes) b = ox::ReverseBits(b);
  return bytes;
}

void EncodePackBitsRow(const uint8_t* row, int64_t length, std::vector<uint8_t>& out) {
  int64_t i = 0;
  while (i < length) {
    int64_t run = 1;
    while (i + run < length && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      // A run of n bytes gets the header 1 - n as a signed byte, e.g. 3 equal bytes give 0xFE
      // followed by the byte.
      out.push_back(uint8_t(int8_t(1 - run)));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    int64_t literal = 1;
    // A literal stops before a pair of equal bytes so that the pair can start a run. Its header is
    // count - 1, e.g. 2 bytes give 0x01.
    while (i + literal < length && literal < 128 &&
           !(i + literal + 1 < length && row[i + literal] == row[i + literal + 1]))
      ++literal;
    out.push_back(uint8_t(literal - 1));
    out.insert(out.end(), row + i, row + i + literal);
    i += literal;
  }
}

}  // namespace oxtest
