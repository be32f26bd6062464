// Decoding one strip, tile or group of plane strips row by row: each row is
// produced by the page's decompressor, widened to a byte per sample, freed
// of the predictor and handed to the sample conversion.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/tiff/deflate_decompress.h"
#include "formats/tiff/fax_strip_decoder.h"
#include "formats/tiff/fill_order.h"
#include "formats/tiff/packbits.h"
#include "formats/tiff/predictor.h"
#include "formats/tiff/tiff_reader_context.h"

namespace ox {

// The decoding state of one block: where the next row starts in its bytes
// and what the decompressor carries between rows.
struct TTIFFReaderContext::TRowDecodeState {
  // Data and Size describe the block's bytes, which the destructor does not free; LZWFunc is the
  // page's pluggable LZW decoder.
  TRowDecodeState(uint8_t* data, int64_t size, TTIFFLZWDecompFunc lzw) : Data(data), Size(size), LZWFunc(lzw) {}
  ~TRowDecodeState() {
    // The LZW decoder frees its state when called without input.
    if (LZWState && LZWFunc) LZWFunc(nullptr, 0, 0, LZWState, 1);
  }
  // A copy would free the LZW state a second time.
  TRowDecodeState(const TRowDecodeState&) = delete;
  TRowDecodeState& operator=(const TRowDecodeState&) = delete;

  uint8_t* Data;
  int64_t Size;
  int64_t Consumed = 0;
  int64_t MaxInflated = -1;  // rows of the block times RowBytes
  // Created on the block's first fax row and kept afterwards, because it carries the bit position
  // and the reference row.
  std::unique_ptr<TFaxStripDecoder> Fax;
  TTIFFLZWDecompFunc LZWFunc;
  void* LZWState = nullptr;
  // The whole block is inflated once, on its first row, and later rows are found by offset.
  bool Inflated = false;
  std::vector<uint8_t> InflatedData;
  std::vector<uint8_t> RowBuf;  // a decoded row
  std::vector<uint8_t> Wide;    // the row widened to a byte per sample
};

// Four bytes per two pixels: a width of 5 takes 6 groups, that is 12 bytes. Otherwise 10 pixels of
// three 16-bit samples take (480 + 7) / 8 = 60 bytes.
int64_t TTIFFReaderContext::RowBytesFor(int32_t Width, bool PerPlane) const {
  // Subsampled YCbCr rows hold groups of two pixels: Y0 Y1 Cb Cr.
  if (!PerPlane && PhotometricInterpretation == 6 && SamplesPerPixel == 3 && BitsPerSample == 8 &&
      YCbCrSubSampling[0] == 2 && YCbCrSubSampling[1] == 1 && Compression != 7)
    return (int64_t(Width) + 1) / 2 * 4;
  const int64_t samples = PerPlane ? 1 : SamplesPerPixel;
  return (int64_t(Width) * samples * BitsPerSample + 7) / 8;
}

// The file's byte order is passed as BigEndian = !LittleEndian, so 16-bit samples are added as
// values.
void TTIFFReaderContext::UndoPredictor(uint8_t* Row, int64_t RowBytes, int32_t Width, bool PerPlane) const {
  TTIFFPredictorParams p;
  p.Predictor = int32_t(Predictor);
  p.Compression = Compression;
  p.BitsPerSample = BitsPerSample;
  p.SamplesPerPixel = SamplesPerPixel;
  p.BigEndian = !LittleEndian;
  UndoTIFFPredictor(Row, RowBytes, Width, PerPlane, p);
}

TTIFFReaderContext::TRowResult TTIFFReaderContext::DecodeTIFFRow(int32_t Row, TRowDecodeState& State,
                                                                 int64_t RowBytes, int32_t Width, bool PerPlane,
                                                                 const uint8_t*& Out, int64_t& OutBytes) {
  uint8_t* row = nullptr;
  // Room for the row and for a fax row of the block width, whichever is
  // longer (a fax page may claim more than one bit per sample).
  const int64_t bufSize = std::max(RowBytes, (int64_t(Width) + 7) / 8) + 8;
  // RowBuf only ever grows, so its contents stay from one row to the next.
  if (int64_t(State.RowBuf.size()) < bufSize) State.RowBuf.assign(size_t(bufSize), 0);
  switch (Compression) {
    case 1: {
      if (State.Consumed >= State.Size) return TRowResult::NoData;
      const int64_t avail = std::min(RowBytes, State.Size - State.Consumed);
      if (avail == RowBytes) {
        // This row is used in place, so the FillOrder reversal changes the block's own bytes.
        row = State.Data + State.Consumed;  // in place: the block is ours
      } else {
        std::memcpy(State.RowBuf.data(), State.Data + State.Consumed, size_t(avail));
        // A short last row is filled with zeros.
        std::memset(State.RowBuf.data() + avail, 0, size_t(RowBytes - avail));
        row = State.RowBuf.data();
      }
      if (FillOrder == 2 && BitsPerSample <= 8) TIFFReverseBits(row, avail);
      // Consumed advances by a full row even after a short row, so the next call returns NoData.
      State.Consumed += RowBytes;
      break;
    }
    case 2:
    case 3:
    case 4:
      if (!State.Fax)
        State.Fax = std::make_unique<TFaxStripDecoder>(State.Data, State.Size, Width, Compression, T4Options, FillOrder);
      // When the fax decoder has used up the block's data, the row counts as NoData.
      if (!State.Fax->DecodeRow(State.RowBuf.data())) return TRowResult::NoData;
      row = State.RowBuf.data();
      break;
    case 5: {
      if (State.Size <= 0) return TRowResult::NoData;
      // The LZW decoder keeps its state in State.LZWState from call to call, and the first call
      // creates it. The row is copied out because the decoder reuses its buffer on the next call.
      const uint8_t* p = State.LZWFunc(State.Data, State.Size, RowBytes, State.LZWState, FillOrder);
      // A nullptr from the decoder makes the whole read fail, not just end the block.
      if (!p) return TRowResult::Failed;
      std::memcpy(State.RowBuf.data(), p, size_t(RowBytes));
      row = State.RowBuf.data();
      break;
    }
    case 8:
    case 32946: {
      if (!State.Inflated) {
        InflateBlock(State.Data, State.Size, State.InflatedData, State.MaxInflated);
        State.Inflated = true;
      }
      // Row 3 with RowBytes 60 starts at offset 180 of the inflated data.
      const int64_t at = int64_t(Row) * RowBytes;
      const int64_t have = int64_t(State.InflatedData.size());
      if (at >= have) return TRowResult::NoData;
      if (have - at >= RowBytes) {
        row = State.InflatedData.data() + at;
      } else {
        std::memcpy(State.RowBuf.data(), State.InflatedData.data() + at, size_t(have - at));
        std::memset(State.RowBuf.data() + (have - at), 0, size_t(RowBytes - (have - at)));
        row = State.RowBuf.data();
      }
      break;
    }
    case 32773:
      if (State.Consumed >= State.Size) return TRowResult::NoData;
      // Consumed carries the PackBits position across rows, and bytes of a short row keep what
      // RowBuf held before.
      PackBitsDecodeRow(State.RowBuf.data(), RowBytes, State.Data, State.Consumed, State.Size, FillOrder);
      row = State.RowBuf.data();
      break;
    default:
      // An unknown compression fails, and the caller aborts.
      return TRowResult::Failed;
  }
  // The predictor works on the packed row before WidenSamples, and it does nothing for samples
  // other than 8 or 16 bits.
  UndoPredictor(row, RowBytes, Width, PerPlane);
  Out = row;
  OutBytes = RowBytes;
  // When WidenSamples widens the row, Out and OutBytes then point at State.Wide.
  WidenSamples(State, RowBytes, Width, Out, OutBytes);
  return TRowResult::Ok;
}

void TTIFFReaderContext::WidenSamples(TRowDecodeState& State, int64_t RowBytes, int32_t Width, const uint8_t*& Row,
                                      int64_t& Bytes) {
  const int32_t bps = BitsPerSample;
  // Rows of whole-byte samples and 1-bit rows are passed on packed.
  if (bps >= 8 || bps == 1) return;
  const bool fax = Compression >= 2 && Compression <= 4;
  // Fax rows stay bits unless a 4-bit depth is claimed.
  if (bps != 4 && fax) return;
  // One byte per sample, most significant bits first. Planar rows hold one
  // sample per pixel; the count never passes what RowBytes holds.
  const int64_t samples = std::min<int64_t>(int64_t(Width) * SamplesPerPixel, RowBytes * 8 / bps);
  // 4-bit rows are split a byte at a time, so an odd width adds one trailing nibble.
  const int64_t count = bps == 4 ? RowBytes * 2 : samples;
  if (int64_t(State.Wide.size()) < count) State.Wide.resize(size_t(count));
  uint8_t* out = State.Wide.data();
  if (bps == 4) {
    for (int64_t i = 0; i < RowBytes; ++i) {
      out[2 * i] = Row[i] >> 4;
      out[2 * i + 1] = Row[i] & 0x0F;
    }
  } else {
    const uint32_t mask = (1u << bps) - 1;
    for (int64_t i = 0; i < samples; ++i) {
      const int64_t bit = i * bps;
      // Two bytes cover any sample of at most 7 bits.
      const uint32_t pair = uint32_t(Row[bit >> 3]) << 8 | (((bit >> 3) + 1 < RowBytes) ? Row[(bit >> 3) + 1] : 0);
      out[i] = uint8_t((pair >> (16 - bps - (bit & 7))) & mask);
    }
  }
  // Only grey photometrics (0 and 1) are scaled, so other samples keep their raw values.
  if (PhotometricInterpretation == 0 || PhotometricInterpretation == 1) {
    // Grey samples to the 0..255 range. 7-bit samples are doubled (127
    // becomes 254), the others stretched so that their maximum is white.
    for (int64_t i = 0; i < count; ++i) {
      switch (bps) {
        case 4: out[i] = uint8_t(out[i] * 17); break;
        case 2: out[i] = uint8_t(out[i] * 85); break;
        case 7: out[i] = uint8_t(out[i] * 2); break;
        // This covers 3, 5 and 6 bits with rounding: for 3 bits, 7 becomes (1785 + 3) / 7 = 255
        // and 3 becomes 109.
        default: out[i] = uint8_t((out[i] * 255 + ((1 << bps) - 1) / 2) / ((1 << bps) - 1)); break;
      }
    }
  }
  Row = out;
  Bytes = count;
}

void TTIFFReaderContext::ReportRow() {
  ++fRowCounter;
  if (TileWidth > 0 || TileLength > 0) return;  // tiles report per tile
  // The percentage is rows decoded times fPerRow, truncated and capped at 100, and it is reported
  // only when it changes.
  const int32_t per = int32_t(std::min(100.0, std::trunc(double(fRowCounter) * fPerRow)));
  if (per != fLastPercent) {
    fLastPercent = per;
    fProgress->Report(per);
  }
}

void TTIFFReaderContext::ReportBlock() {
  ++fBlockCounter;
  // The same as ReportRow, counted per block with fPerBlock.
  const int32_t per = int32_t(std::min(100.0, std::trunc(double(fBlockCounter) * fPerBlock)));
  if (per != fLastPercent) {
    fLastPercent = per;
    fProgress->Report(per);
  }
}

namespace {
// The byte size of whole-byte formats; ox1g gives 0, so its callers size its buffers separately.
int32_t BytesPerPixel(TOXPixelFormat f) { return kPixelFormatBits[f] / 8; }
}  // namespace

void TTIFFReaderContext::DecodeChunkyBlock(int32_t FirstRow, int32_t Rows, int32_t BlockWidth, uint8_t* Data,
                                           int64_t ByteCount, int32_t X) {
  if (Compression == 7) {
    // JPEG decodes the whole block itself and skips the argument checks below.
    DecodeJPEGBlock(FirstRow, Rows, BlockWidth, Data, ByteCount, X);
    return;
  }
  if (Rows <= 0 || BlockWidth <= 0 || !Data || ByteCount <= 0) return;
  const int64_t rowBytes = RowBytesFor(BlockWidth, false);
  TRowDecodeState state(Data, ByteCount, LZWDecompFunc);
  state.MaxInflated = int64_t(Rows) * rowBytes;
  const bool bilevel = IsBilevel();
  const bool complement = bilevel && BilevelComplemented();
  // ox1g needs a byte per 8 pixels plus one spare byte.
  const int64_t pixelBytes = fFormat == ox1g ? (int64_t(BlockWidth) + 7) / 8 + 1
                                             : int64_t(BlockWidth) * BytesPerPixel(fFormat);
  std::vector<uint8_t> pixels(size_t(pixelBytes) + 8, 0);
  std::vector<uint8_t> alpha(size_t(BlockWidth), 255);
  for (int32_t r = 0; r < Rows; ++r) {
    if (fProgress->IsAborting()) break;
    const uint8_t* row = nullptr;
    int64_t rowLength = 0;
    const TRowResult res = DecodeTIFFRow(r, state, rowBytes, BlockWidth, false, row, rowLength);
    // Failed aborts the whole read, while NoData only ends this block and leaves its remaining
    // rows unstored.
    if (res == TRowResult::Failed) {
      fProgress->Abort();
      break;
    }
    if (res == TRowResult::NoData) break;
    if (bilevel) {
      const int64_t n = std::min((int64_t(BlockWidth) + 7) / 8, rowLength);
      // At most the bytes the row holds are copied, inverted when the bilevel image is
      // complemented.
      for (int64_t i = 0; i < n; ++i) pixels[size_t(i)] = complement ? uint8_t(~row[i]) : row[i];
      StoreRow(X, FirstRow + r, BlockWidth, pixels.data(), nullptr);
    } else {
      // Alpha starts opaque on every row, because the conversion may write it for only some
      // pixels.
      std::fill(alpha.begin(), alpha.end(), uint8_t(255));
      if (!ConvertChunkyRow(row, rowLength, BlockWidth, pixels.data(), alpha.data())) {
        // A failed conversion is recorded in fConverted and ends the block.
        fConverted = false;
        break;
      }
      StoreRow(X, FirstRow + r, BlockWidth, pixels.data(), AlphaInUse() ? alpha.data() : nullptr);
    }
    ReportRow();
  }
}

void TTIFFReaderContext::DecodePlanarBlock(int32_t FirstRow, int32_t Rows, int32_t Width,
                                           std::vector<std::vector<uint8_t>>& Planes, int32_t X) {
  if (Rows <= 0 || Width <= 0 || Planes.empty()) return;
  const int64_t rowBytes = RowBytesFor(Width, true);
  // Each plane gets its own state, with its own position, LZW state and fax reference.
  std::vector<std::unique_ptr<TRowDecodeState>> states;
  for (auto& plane : Planes) {
    states.push_back(std::make_unique<TRowDecodeState>(plane.data(), int64_t(plane.size()), LZWDecompFunc));
    states.back()->MaxInflated = int64_t(Rows) * rowBytes;
  }
  std::vector<uint8_t> pixels(size_t(int64_t(Width) * std::max(1, BytesPerPixel(fFormat))) + 8, 0);
  std::vector<const uint8_t*> rows(Planes.size());
  std::vector<int64_t> lengths(Planes.size(), 0);
  for (int32_t r = 0; r < Rows; ++r) {
    if (fProgress->IsAborting()) return;
    for (size_t j = 0; j < Planes.size(); ++j) {
      // An empty plane counts as NoData, so the block ends at its first row.
      const TRowResult res = Planes[j].empty() ? TRowResult::NoData
                                               : DecodeTIFFRow(r, *states[j], rowBytes, Width, true, rows[j], lengths[j]);
      if (res == TRowResult::Failed) {
        fProgress->Abort();
        return;
      }
      if (res == TRowResult::NoData) return;
    }
    // The rows of all planes are converted together into one row of pixels.
    if (!ConvertPlanarRow(rows, lengths, Width, pixels.data())) {
      fConverted = false;
      return;
    }
    StoreRow(X, FirstRow + r, Width, pixels.data(), nullptr);
    ReportRow();
  }
}

}  // namespace ox
