/*
 * Encodes 1-bit rows into CCITT fax streams (MH, Group 3 one- and two-dimensional, and Group 4)
 * using the library's run-code tables, so decoder tests can build their input. FaxBitWriter
 * gathers bits from the most significant end of each byte. EncodeFaxBits codes the rows, each
 * coded row serving as the reference line for the next. EncodeFax then adds the end marker, pads
 * to a byte and, for fill order 2, reverses each byte. RandomFaxRows gives seeded, repeatable
 * rows.
 */
#include "support/fax_encoder.h"

#include <random>

#include "formats/tiff/fax_code_tables.h"
#include "formats/tiff/fill_order.h"

namespace oxtest {

// Takes the low `count` bits from the highest down and starts a new byte whenever the bit count is
// a multiple of 8. For example, Put(5, 3) on an empty writer gives the byte 0xA0 and a bit count
// of 3.
void FaxBitWriter::Put(uint32_t bits, int count) {
  for (int i = count - 1; i >= 0; --i) {
    if (fBitCount % 8 == 0) fBytes.push_back(0);
    if ((bits >> i) & 1) fBytes.back() |= uint8_t(0x80 >> (fBitCount % 8));
    ++fBitCount;
  }
}

void FaxBitWriter::PutString(const std::string& bits) {
  // Characters other than '0' and '1' are ignored, so spaces can group the bits.
  for (char c : bits)
    if (c == '0' || c == '1') Put(c == '1', 1);
}

void FaxBitWriter::PadToByte() {
  while (fBitCount % 8) Put(0, 1);
}

// Whole bytes first, then the leftover bits one by one, so neither stream needs to be
// byte-aligned.
void FaxBitWriter::Append(const FaxBitWriter& Other) {
  const std::vector<uint8_t>& bytes = Other.Bytes();
  const int64_t whole = Other.BitCount() / 8;
  for (int64_t i = 0; i < whole; ++i) Put(bytes[size_t(i)], 8);
  for (int64_t bit = whole * 8; bit < Other.BitCount(); ++bit) Put((bytes[size_t(bit / 8)] >> (7 - bit % 8)) & 1, 1);
}

std::vector<uint8_t> FaxBits(const std::string& bits) {
  FaxBitWriter w;
  w.PutString(bits);
  return w.Bytes();
}

std::vector<uint8_t> ReverseEachByte(std::vector<uint8_t> data) {
  for (auto& b : data) b = ox::ReverseBits(b);
  return data;
}

// Emits the 2560 make-up code repeatedly, then at most one make-up code, then a terminating code
// 0..63. For a run of 2700: 2560 leaves 140, make-up 2 (128) uses entry 65, and 12 is terminating.
// Make-ups above 27 use the extended entries.
void PutFaxRun(FaxBitWriter& out, int run, bool black) {
  const ox::TFaxRunCode* codes = black ? ox::kFaxBlackCodes : ox::kFaxWhiteCodes;
  while (run >= 2560) {
    out.Put(codes[103].Bits, codes[103].Length);
    run -= 2560;
  }
  if (run >= 64) {
    const int makeUp = run / 64;  // 1..39
    const int entry = makeUp <= 27 ? 63 + makeUp : ox::kFaxFirstExtendedMakeUp + (makeUp - 28);
    out.Put(codes[entry].Bits, codes[entry].Length);
    run -= makeUp * 64;
  }
  out.Put(codes[run].Bits, codes[run].Length);
}

namespace {

using Pixels = std::vector<uint8_t>;  // 1 = black, one byte per pixel

Pixels Unpack(const std::vector<uint8_t>& row, int width) {
  Pixels p(static_cast<size_t>(width), 0);
  // A set input bit is white (0) and a clear bit is black (1).
  for (int x = 0; x < width; ++x) p[size_t(x)] = ((row[size_t(x / 8)] >> (7 - x % 8)) & 1) ? 0 : 1;
  return p;
}

// The imaginary pixel before the line is white.
int Colour(const Pixels& line, int x) { return x < 0 ? 0 : line[size_t(x)]; }

// The next changing element after x: first position > x whose colour differs
// from the pixel before it (width when none).
int NextChange(const Pixels& line, int width, int x) {
  for (int pos = x + 1; pos < width; ++pos)
    if (Colour(line, pos) != Colour(line, pos - 1)) return pos;
  return width;
}

// Runs alternate starting with white, so a line that begins black starts with a zero-length white
// run; a zero width emits one white zero run.
void Encode1DRow(FaxBitWriter& out, const Pixels& line, int width) {
  int a0 = 0;
  int colour = 0;
  while (a0 < width) {
    int a1 = a0;
    while (a1 < width && line[size_t(a1)] == colour) ++a1;
    PutFaxRun(out, a1 - a0, colour == 1);
    a0 = a1;
    colour ^= 1;
  }
  if (width == 0) PutFaxRun(out, 0, false);
}

void Encode2DRow(FaxBitWriter& out, const Pixels& line, const Pixels& ref, int width) {
  int a0 = -1;
  int colour = 0;
  while (a0 < width) {
    const int a1 = NextChange(line, width, a0);
    // b1 is the first change on the reference line after a0 whose pixel is opposite to the current
    // colour; b2 is the change after it.
    int b1 = NextChange(ref, width, a0);
    while (b1 < width && Colour(ref, b1) == colour) b1 = NextChange(ref, width, b1);
    const int b2 = NextChange(ref, width, b1);
    // Pass mode moves a0 to b2 and keeps the colour. Vertical mode codes a1-b1 from -3 to 3, with
    // 0 coded as "1". Otherwise horizontal mode codes two runs, which flip the colour twice.
    if (b2 < a1) {
      out.PutString("0001");
      a0 = b2;
    } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
      static const char* kVertical[7] = {"0000010", "000010", "010", "1", "011", "000011", "0000011"};
      out.PutString(kVertical[a1 - b1 + 3]);
      a0 = a1;
      colour ^= 1;
    } else {
      const int a2 = NextChange(line, width, a1);
      out.PutString("001");
      // While a0 is still -1, the first run is counted from 0.
      PutFaxRun(out, a1 - (a0 < 0 ? 0 : a0), colour == 1);
      PutFaxRun(out, a2 - a1, colour == 0);
      a0 = a2;
    }
  }
}

void PutEOL(FaxBitWriter& out, bool fillBits) {
  // Fill bits make the EOL end on a byte boundary.
  if (fillBits)
    while (out.BitCount() % 8 != 4) out.Put(0, 1);
  out.PutString("000000000001");
}

}  // namespace

std::vector<uint8_t> EncodeFax(const FaxRows& rows, int width, const FaxEncodeOptions& options) {
  FaxBitWriter out = EncodeFaxBits(rows, width, options);
  // Group 3 one-dimensional ends with six EOLs, two-dimensional with six EOLs each followed by a 1
  // tag bit, and Group 4 with two EOLs; MH gets no marker. Fill bits never apply to the marker.
  if (options.EndMarker) {
    if (options.Coding == FaxCoding::G3_1D) {
      for (int i = 0; i < 6; ++i) PutEOL(out, false);
    } else if (options.Coding == FaxCoding::G3_2D) {
      for (int i = 0; i < 6; ++i) {
        PutEOL(out, false);
        out.Put(1, 1);
      }
    } else if (options.Coding == FaxCoding::G4) {
      PutEOL(out, false);
      PutEOL(out, false);
    }
  }
  out.PadToByte();
  std::vector<uint8_t> bytes = out.Bytes();
  return options.FillOrder == 2 ? ReverseEachByte(std::move(bytes)) : bytes;
}

FaxBitWriter EncodeFaxBits(const FaxRows& rows, int width, const FaxEncodeOptions& options) {
  FaxBitWriter out;
  // The reference line for the first row is all white.
  Pixels ref(size_t(width), 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    const Pixels line = Unpack(rows[r], width);
    switch (options.Coding) {
      case FaxCoding::MH:
        Encode1DRow(out, line, width);
        // MH has no EOL: each row is just padded to a byte.
        out.PadToByte();
        break;
      case FaxCoding::G3_1D:
        PutEOL(out, options.FillBits);
        Encode1DRow(out, line, width);
        break;
      case FaxCoding::G3_2D: {
        PutEOL(out, options.FillBits);
        // Row r is coded one-dimensionally when r % K is 0, so with K 2, rows 0, 2, 4 use 1D; the
        // tag bit is 1 for 1D and 0 for 2D.
        const bool oneD = r % size_t(options.K) == 0;
        out.Put(oneD ? 1 : 0, 1);
        if (oneD)
          Encode1DRow(out, line, width);
        else
          Encode2DRow(out, line, ref, width);
        break;
      }
      case FaxCoding::G4:
        Encode2DRow(out, line, ref, width);
        break;
    }
    // One-dimensional rows also become the reference for the row after them.
    ref = line;
  }
  return out;
}

FaxRows RandomFaxRows(int width, int height, double density, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  FaxRows rows;
  const size_t bytes = size_t((width + 7) / 8);
  for (int y = 0; y < height; ++y) {
    // Rows start all white (0xFF) and black pixels clear their bits, so padding bits past the
    // width stay set.
    std::vector<uint8_t> row(bytes, 0xFF);
    // Each row starts black with probability 0.5, and each pixel flips the colour with probability
    // `density`.
    bool black = uniform(rng) < 0.5;
    for (int x = 0; x < width; ++x) {
      if (uniform(rng) < density) black = !black;
      if (black) row[size_t(x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace oxtest
