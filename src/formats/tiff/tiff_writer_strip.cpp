/*
 * Turns one strip of raw rows into the bytes a TIFF page stores. EncodeTIFFStrip first applies
 * horizontal differencing to each row when the plan asks for Predictor 2. It then dispatches on
 * the plan's compression code to a plain copy, the fax encoder, LZW, zlib Deflate or per-row
 * PackBits. The predictor rewrites Raw in place, so after the call the caller's buffer no longer
 * holds the original samples.
 */
#include "formats/tiff/tiff_writer_strip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "formats/tiff/fax_encoder.h"
#include "formats/tiff/lzw_compress.h"
#include "formats/tiff/packbits_compress.h"
#include "image/exceptions.h"

namespace ox {

namespace {

std::vector<uint8_t> DeflateStrip(const uint8_t* Raw, int64_t Size) {
  // One zlib stream per strip, fed in pieces so that no length needs to fit
  // zlib's 32-bit counters.
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw EOXWriteError("the Deflate compressor cannot start");
  std::vector<uint8_t> out;
  uint8_t chunk[16384];
  int64_t fed = 0;
  int result = Z_OK;
  do {
    if (z.avail_in == 0 && fed < Size) {
      // Pieces of at most 2^30 bytes always fit zlib's uInt avail_in; a new piece is handed over
      // only once the previous one is used up.
      const int64_t piece = std::min<int64_t>(Size - fed, 1 << 30);
      z.next_in = const_cast<Bytef*>(Raw + fed);
      z.avail_in = uInt(piece);
      fed += piece;
    }
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    // Z_FINISH is requested only after the last piece has been handed over, so the stream ends
    // once and after all input.
    result = deflate(&z, fed == Size ? Z_FINISH : Z_NO_FLUSH);
    // A stream error ends the loop and falls through to the throw below, after deflateEnd has
    // freed zlib's state.
    if (result == Z_STREAM_ERROR) break;
    // Whatever deflate wrote to the chunk this round is appended; a round that produced nothing
    // appends zero bytes.
    out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
  } while (result != Z_STREAM_END);
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw EOXWriteError("the Deflate compressor failed");
  return out;
}

}  // namespace

void ApplyTIFFPredictor(uint8_t* Row, int32_t Width, int32_t SamplesPerPixel, int32_t BitsPerSample) {
  const int64_t n = int64_t(Width) * SamplesPerPixel;  // samples in the row
  if (BitsPerSample == 8) {
    // Backwards, so that every difference uses the original neighbour.
    for (int64_t i = n - 1; i >= SamplesPerPixel; --i) Row[i] = uint8_t(Row[i] - Row[i - SamplesPerPixel]);
  } else if (BitsPerSample == 16) {
    // Each 16-bit sample is rebuilt from its little-endian bytes, and the difference wraps modulo
    // 65536. For example, 0x0100 minus 0x0102 gives 0xFFFE, stored as FE FF.
    for (int64_t i = n - 1; i >= SamplesPerPixel; --i) {
      uint8_t* p = Row + 2 * i;
      const uint8_t* q = Row + 2 * (i - SamplesPerPixel);
      const uint16_t v = uint16_t((p[0] | p[1] << 8) - (q[0] | q[1] << 8));
      p[0] = uint8_t(v);
      p[1] = uint8_t(v >> 8);
    }
  }
}

std::vector<uint8_t> EncodeTIFFStrip(const TTIFFPagePlan& Plan, uint8_t* Raw, int32_t Rows) {
  // Byte count of the whole strip, used by the copy, LZW and Deflate cases.
  const int64_t size = Plan.RowBytes * Rows;
  if (Plan.Predictor == 2)
    for (int32_t r = 0; r < Rows; ++r)
      ApplyTIFFPredictor(Raw + r * Plan.RowBytes, Plan.Width, Plan.SamplesPerPixel, Plan.BitsPerSample);

  switch (Plan.Compression) {
    case 1:
      return std::vector<uint8_t>(Raw, Raw + size);
    case 2:
    case 3:
    case 4: {
      // Codes 2, 3 and 4 all go to the fax encoder, which receives the code and the T4 options and
      // encodes row by row.
      TFaxStripEncoder fax(Plan.Width, Plan.Compression, Plan.T4Options);
      for (int32_t r = 0; r < Rows; ++r) fax.EncodeRow(Raw + r * Plan.RowBytes);
      return fax.Finish();
    }
    case 5:
      return LZWCompress(Raw, size);
    case 8:
    // Codes 8 and 32946 both produce the same zlib stream.
    case 32946:
      return DeflateStrip(Raw, size);
    case 32773: {
      std::vector<uint8_t> out;
      // The reservation allows for PackBits' worst-case growth of about one byte in 64, plus one
      // byte per row.
      out.reserve(size_t(size + size / 64 + Rows));
      // Each row is packed on its own, so no run crosses a row boundary.
      for (int32_t r = 0; r < Rows; ++r) PackBitsCompressRow(Raw + r * Plan.RowBytes, Plan.RowBytes, out);
      return out;
    }
    default:
      throw EOXWriteError("unknown TIFF compression " + std::to_string(Plan.Compression));
  }
}

}  // namespace ox
