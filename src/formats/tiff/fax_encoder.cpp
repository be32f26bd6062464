#include "formats/tiff/fax_encoder.h"

#include <algorithm>

#include "formats/tiff/fax_code_tables.h"
#include "formats/tiff/fax_strip_decoder.h"

namespace ox {

void TFaxBitWriter::Put(uint32_t Bits, int Count) {
  fAccumulator = (fAccumulator << Count) | (Bits & ((uint64_t(1) << Count) - 1));
  fPending += Count;
  while (fPending >= 8) {
    fPending -= 8;
    fBytes.push_back(uint8_t(fAccumulator >> fPending));
  }
}

void TFaxBitWriter::PadToByte() {
  if (fPending) Put(0, 8 - fPending);
}

std::vector<uint8_t> TFaxBitWriter::Take() {
  PadToByte();
  std::vector<uint8_t> out;
  out.swap(fBytes);
  fAccumulator = 0;
  return out;
}

namespace {

// First position at or after x (below Width) whose pixel is black (set
// bit clear) when Black, white otherwise; Width when there is none. Whole
// bytes of the other colour are skipped.
int32_t FindColour(const uint8_t* Row, int32_t x, int32_t Width, bool Black) {
  if (x >= Width) return Width;
  const uint8_t skip = Black ? 0xFF : 0x00;  // bytes holding none of the colour
  const int32_t lastByte = (Width - 1) >> 3;
  int32_t byte = x >> 3;
  // The byte with the wanted colour as set bits, pixels before x masked.
  uint32_t v = uint8_t(Black ? ~Row[byte] : Row[byte]) & (0xFFu >> (x & 7));
  while (!v) {
    ++byte;
    while (byte <= lastByte && Row[byte] == skip) ++byte;
    if (byte > lastByte) return Width;
    v = uint8_t(Black ? ~Row[byte] : Row[byte]);
  }
  return std::min(Width, (byte << 3) + __builtin_clz(v) - 24);
}

// Index of a make-up code for a multiple of 64 from 64 to 2560.
int MakeUpIndex(int32_t Run) {
  const int m = Run / 64;  // 1..40
  return m <= 27 ? kFaxFirstMakeUp - 1 + m : kFaxFirstExtendedMakeUp + (m - 28);
}

void PutCode(TFaxBitWriter& Out, const TFaxRunCode& Code) { Out.Put(Code.Bits, Code.Length); }

void PutMode(TFaxBitWriter& Out, int Mode) { Out.Put(kFaxModeCodes[Mode].Bits, kFaxModeCodes[Mode].Length); }

void PutEndOfLine(TFaxBitWriter& Out) { PutMode(Out, fmEndOfLine); }

// Vertical mode codes by a1 - b1 + 3.
constexpr int kVerticalModes[7] = {fmVL3, fmVL2, fmVL1, fmV0, fmVR1, fmVR2, fmVR3};

}  // namespace

int32_t FaxRowChanges(const uint8_t* Row, int32_t Width, int32_t* Changes) {
  int32_t count = 0;
  int32_t x = 0;
  bool black = false;  // colour of the run being walked
  while (x < Width) {
    x = FindColour(Row, x, Width, !black);
    if (x >= Width) break;
    Changes[count++] = x;
    black = !black;
  }
  for (int i = 0; i < 3; ++i) Changes[count + i] = Width;
  return count;
}

void PutFaxRun(TFaxBitWriter& Out, int32_t Run, bool Black) {
  const TFaxRunCode* codes = Black ? kFaxBlackCodes : kFaxWhiteCodes;
  if (Run < 0) Run = 0;
  while (Run >= 2560 + 64) {
    PutCode(Out, codes[MakeUpIndex(2560)]);
    Run -= 2560;
  }
  if (Run >= 64) {
    PutCode(Out, codes[MakeUpIndex(Run)]);
    Run &= 63;
  }
  PutCode(Out, codes[Run]);
}

void EncodeFaxRow1D(TFaxBitWriter& Out, const int32_t* Changes, int32_t Count, int32_t Width) {
  // Runs alternate white, black, ... ; a row that starts black begins with
  // a white run of 0, and the last run reaches the row's end.
  int32_t a0 = 0;
  bool black = false;
  for (int32_t i = 0; i <= Count; ++i) {
    const int32_t end = i < Count ? Changes[i] : Width;
    PutFaxRun(Out, end - a0, black);
    a0 = end;
    black = !black;
  }
}

void EncodeFaxRow2D(TFaxBitWriter& Out, const int32_t* Changes, const int32_t* RefChanges, int32_t Width) {
  int32_t a0 = -1;        // the imaginary white pixel before the row
  bool black = false;     // colour of a0
  int32_t ci = 0;         // first coding-line change beyond a0
  int32_t ri = 0;         // first reference change beyond a0
  while (a0 < Width) {
    while (Changes[ci] <= a0 && Changes[ci] < Width) ++ci;
    while (RefChanges[ri] <= a0 && RefChanges[ri] < Width) ++ri;
    const int32_t a1 = Changes[ci];
    // b1: the first reference change beyond a0 of the colour opposite to
    // a0's; even entries start black runs.
    const int32_t bi = ri + (((ri & 1) == 0) == black ? 1 : 0);
    const int32_t b1 = RefChanges[bi] < Width ? RefChanges[bi] : Width;
    const int32_t b2 = b1 < Width ? RefChanges[bi + 1] : Width;
    if (b2 < a1) {
      PutMode(Out, fmPass);
      a0 = b2;
      continue;
    }
    const int32_t d = a1 - b1;
    if (d >= -3 && d <= 3) {
      PutMode(Out, kVerticalModes[d + 3]);
      a0 = a1;
      black = !black;
      continue;
    }
    const int32_t a2 = a1 < Width ? Changes[ci + 1] : Width;
    const int32_t start = a0 < 0 ? 0 : a0;
    PutMode(Out, fmHorizontal);
    PutFaxRun(Out, a1 - start, black);
    PutFaxRun(Out, a2 - a1, !black);
    a0 = a2;
  }
}

TFaxStripEncoder::TFaxStripEncoder(int32_t Width, int32_t Compression, uint32_t T4Options, int32_t K)
    : fWidth(Width),
      fCompression(Compression),
      fT4Options(T4Options),
      fK(K < 1 ? 1 : K),
      fChanges(size_t(Width) + 4, Width),
      fRefChanges(size_t(Width) + 4, Width) {}

void TFaxStripEncoder::EncodeRow(const uint8_t* Row) {
  const int32_t count = FaxRowChanges(Row, fWidth, fChanges.data());
  switch (fCompression) {
    case 2:
      EncodeFaxRow1D(fOut, fChanges.data(), count, fWidth);
      fOut.PadToByte();
      break;
    case 3:
      PutEndOfLine(fOut);
      if (fT4Options & kT4Option2DCoding) {
        const bool oneD = fRow % fK == 0;
        fOut.Put(oneD ? 1 : 0, 1);
        if (oneD)
          EncodeFaxRow1D(fOut, fChanges.data(), count, fWidth);
        else
          EncodeFaxRow2D(fOut, fChanges.data(), fRefChanges.data(), fWidth);
      } else {
        EncodeFaxRow1D(fOut, fChanges.data(), count, fWidth);
      }
      break;
    case 4:
      EncodeFaxRow2D(fOut, fChanges.data(), fRefChanges.data(), fWidth);
      break;
    default:
      break;
  }
  fChanges.swap(fRefChanges);
  ++fRow;
}

std::vector<uint8_t> TFaxStripEncoder::Finish() {
  if (fCompression == 4) {
    // EOFB: two EOLs.
    PutEndOfLine(fOut);
    PutEndOfLine(fOut);
  }
  return fOut.Take();
}

}  // namespace ox
