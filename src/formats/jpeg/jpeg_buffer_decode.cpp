/*
 * Decodes an in-memory JPEG through the library glue session. A separate tables stream is read
 * first, so that an abbreviated data stream can use its tables. The data header comes next, then
 * the choice of output colour space and checks against the global image limits. Rows are then
 * decoded one after another into Out.Pixels. A flag whose address the session receives is checked
 * after each step, and every early return leaves Out as reset or partly filled.
 */
#include "formats/jpeg/jpeg_buffer_decode.h"

#include <algorithm>

#include "formats/common/limits.h"
#include "formats/jpeg/jpeg_library_glue.h"
#include "image/image_limits.h"
#include "image/settings.h"

namespace ox {

namespace {

// See the reader: at most 512 pixels per byte of Huffman data, with room.
constexpr int64_t kMaxPixelsPerByte = 1024;

// Destroys the session on every return path, the early failures included.
struct Holder {
  TJPEGSession s{};
  ~Holder() { JPEGSessionDestroy(s); }
};

// Sets the decoder's output space and bytes per pixel; answers false when the component count does
// not fit, e.g. a four-component file asked for oxcmsRGB.
bool ChooseOutput(jpeg_decompress_struct& c, TOXColorSpace out, int32_t& channels) {
  const bool grey = c.jpeg_color_space == JCS_GRAYSCALE;
  const bool four = c.num_components == 4;
  switch (out) {
    case oxcmsRGB: c.out_color_space = JCS_RGB; channels = 3; return !four;
    case oxcmsBGR: c.out_color_space = JCS_EXT_BGR; channels = 3; return !four;
    case oxcmsGray8: c.out_color_space = JCS_GRAYSCALE; channels = 1; return !four;
    case oxcmsCMYK: c.out_color_space = JCS_CMYK; channels = 4; return four;
    case oxcmsYCBCR:
      // The coded samples are kept: greyscale stays greyscale, other spaces keep the space the
      // header reported.
      c.out_color_space = grey ? JCS_GRAYSCALE : c.jpeg_color_space;
      channels = c.num_components;
      return c.num_components == 1 || c.num_components == 3;
    default: return false;
  }
}

}  // namespace

bool DecodeJPEGBuffer(const uint8_t* Data, size_t Length, const uint8_t* Tables, size_t TablesLength,
                      TOXColorSpace Output, bool SamplesAreRGB, TJPEGDecodedRows& Out) {
  Out = TJPEGDecodedRows();
  if (!Data || Length == 0) return false;
  bool failed = false;
  // Both buffers are copied into memory streams that live until the session is destroyed with
  // Holder.
  TOXMemoryStream data(std::vector<uint8_t>(Data, Data + Length));
  TOXMemoryStream tables(Tables && TablesLength ? std::vector<uint8_t>(Tables, Tables + TablesLength)
                                                : std::vector<uint8_t>());
  Holder h;
  TJPEGSession& s = h.s;
  if (!JPEGSessionCreate(s, &failed)) return false;
  if (TablesLength && Tables && (!JPEGAttachSource(s, tables) || !JPEGReadHeader(s, false))) return false;
  if (!JPEGAttachSource(s, data) || !JPEGReadHeader(s, true) || failed) return false;
  jpeg_decompress_struct& c = s.cinfo;
  // Marking the samples as RGB stops the decoder from applying a YCbCr to RGB conversion.
  if (SamplesAreRGB && c.num_components == 3) c.jpeg_color_space = JCS_RGB;
  int32_t channels = 0;
  if (!ChooseOutput(c, Output, channels)) return false;
  // The settings' limits, and the data must plausibly fill the image unless
  // it is within the short-data allowance.
  const TOXImageLimits limits = OXGlobalSettings().ImageLimits().Resolved();
  const int64_t width = int64_t(c.image_width), height = int64_t(c.image_height);
  if (!ImageLimitViolation(limits, width, height, ox32RGB).empty()) return false;
  const int64_t needed = SizeCodedAtLeast(SizeMul(width, height), kMaxPixelsPerByte);
  // Data shorter than the minimum for width times height at kMaxPixelsPerByte is refused only when
  // the image's ox32RGB size exceeds the short-data allowance.
  if (int64_t(Length) < needed && SizeImageBytes(width, height, ox32RGB) > limits.ShortDataBytes) return false;
  if (!JPEGStartDecompress(s) || failed) return false;
  Out.Width = int32_t(c.output_width);
  Out.Height = int32_t(c.output_height);
  Out.Channels = channels;
  const size_t rowBytes = size_t(Out.Width) * size_t(channels);
  // Zero-filled, so the rows left undecoded after an error read as zero.
  Out.Pixels.assign(rowBytes * size_t(Out.Height), 0);
  while (c.output_scanline < c.output_height) {
    const int k = JPEGReadScanline(s, Out.Pixels.data() + rowBytes * c.output_scanline);
    // A read that yields no row, or a failure, ends the loop and keeps the rows read so far.
    if (k <= 0 || failed) break;
    Out.RowsDecoded += k;
  }
  const bool complete = Out.RowsDecoded == Out.Height && !failed;
  // Only a complete image is finished; an incomplete one is left to Holder's destroy.
  if (complete) {
    s.err.Aborting = nullptr;
    if (!JPEGFinishDecompress(s)) failed = true;
  }
  // Warnings are reported even when decoding failed.
  Out.WarningTot = int32_t(s.err.pub.num_warnings);
  return complete && !failed;
}

}  // namespace ox
