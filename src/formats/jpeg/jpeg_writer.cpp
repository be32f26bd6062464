/*
 * Encodes the first page of a list as a JFIF file through libjpeg, writing to a TOXStream through
 * its own destination manager. JPEGWriteStream checks the page and sets up the error record,
 * destination and compress state. It then hands them to EncodeRows, which sets the parameters from
 * TIOParams and feeds one row at a time. libjpeg failures longjmp from OnError back to a setjmp,
 * and Drain turns stream write failures into library errors so they take the same path; the caller
 * raises EOXWriteError for either.
 */
#include "formats/jpeg/jpeg_writer.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "formats/common/page_rows.h"
#include "image/exceptions.h"
#include "io/atomic_file.h"
#include "io/builtin_writers.h"

namespace ox {

namespace {

constexpr size_t kOutputBufferSize = 1 << 16;

// libjpeg-turbo takes the bitmap's own blue, green, red order and saves a
// swap of every pixel; plain libjpeg gets red, green, blue rows.
#ifdef JCS_EXTENSIONS
constexpr J_COLOR_SPACE kJPEGBgr = JCS_EXT_BGR;
constexpr TOXRowLayout kColourLayout = oxrlBgr8;
#else
constexpr J_COLOR_SPACE kJPEGBgr = JCS_RGB;
constexpr TOXRowLayout kColourLayout = oxrlRgb8;
#endif

// libjpeg reports a fatal error through error_exit, which must not return;
// it longjmps back into EncodeRows. Everything the jump skips is libjpeg's
// own C code, and this record is plain data.
struct TJPEGWriteError {
  // pub comes first so the jpeg_error_mgr pointer that libjpeg holds can be cast back to the whole
  // record in OnError and EncodeRows.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char Message[JMSG_LENGTH_MAX];
};

// pub comes first for the same cast; the 64 KiB buffer lives inside the record, which
// JPEGWriteStream allocates with make_unique.
struct TJPEGDestination {
  jpeg_destination_mgr pub;
  TOXStream* Stream;
  JOCTET Buffer[kOutputBufferSize];
  // Set by Drain when a write is short or throws, together with the errno seen then, so the caller
  // can tell a stream failure from an encoding one.
  bool WriteFailed;
  int WriteErrno;
};

void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<TJPEGWriteError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->Message);
  std::longjmp(err->jump, 1);
}

// Drops warnings and trace messages instead of letting libjpeg print them.
void OnMessage(j_common_ptr, int) {}

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<TJPEGDestination*>(cinfo->dest);
  dest->pub.next_output_byte = dest->Buffer;
  dest->pub.free_in_buffer = kOutputBufferSize;
}

// Writes Count bytes of the buffer; a failure is recorded and becomes a
// library error (the stream must not throw through libjpeg's frames).
bool Drain(j_compress_ptr cinfo, size_t Count) {
  auto* dest = reinterpret_cast<TJPEGDestination*>(cinfo->dest);
  if (Count == 0) return true;
  // Cleared first so that WriteErrno holds only what this write sets.
  errno = 0;
  int64_t written = -1;
  try {
    written = dest->Stream->Write(dest->Buffer, int64_t(Count));
  } catch (...) {
    written = -1;
  }
  if (written == int64_t(Count)) return true;
  dest->WriteFailed = true;
  dest->WriteErrno = errno;
  // Goes through OnError, which longjmps, so the return below is not reached.
  ERREXIT(cinfo, JERR_FILE_WRITE);
  return false;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<TJPEGDestination*>(cinfo->dest);
  // libjpeg expects the whole buffer to be written here, whatever free_in_buffer says.
  Drain(cinfo, kOutputBufferSize);
  dest->pub.next_output_byte = dest->Buffer;
  dest->pub.free_in_buffer = kOutputBufferSize;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<TJPEGDestination*>(cinfo->dest);
  // Writes only the used part: with 536 bytes of 65536 free, 65000 are written.
  Drain(cinfo, kOutputBufferSize - dest->pub.free_in_buffer);
}

struct TJPEGJob {
  jpeg_compress_struct* CInfo;
  TOXPageRows* Rows;
  TIOParams* Params;
  TProgressRec* Progress;
  uint8_t* Row;
};

void SetSampling(jpeg_compress_struct& c, int32_t subsampling) {
  // Grey images keep the default factors of their single component.
  if (c.num_components != 3) return;
  int h = 1, v = 1;
  switch (subsampling) {
    case ioJPEG_LOW: h = 4, v = 1; break;     // 4:1:1
    case ioJPEG_MEDIUM: h = 2, v = 1; break;  // 4:2:2
    default: break;                           // 4:4:4
  }
  // Only luma gets the larger factors, and chroma at 1x1 is stored at 1/h by 1/v resolution; 4:1:1
  // on a 640-wide image keeps 160 chroma samples a row.
  c.comp_info[0].h_samp_factor = h;
  c.comp_info[0].v_samp_factor = v;
  for (int i = 1; i < 3; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
}

// Only plain locals here (see TJPEGWriteError). Answers false after a
// library error.
bool EncodeRows(const TJPEGJob& job) {
  jpeg_compress_struct& c = *job.CInfo;
  auto* err = reinterpret_cast<TJPEGWriteError*>(c.err);
  // This frame's jump point replaces the one set in JPEGWriteStream, because a longjmp must land
  // in a frame that is still live.
  if (setjmp(err->jump)) return false;
  TOXPageRows& rows = *job.Rows;
  const TIOParams& p = *job.Params;
  const bool grey = rows.Layout() == oxrlGrey8;
  c.image_width = JDIMENSION(rows.Width());
  c.image_height = JDIMENSION(rows.Height());
  c.input_components = grey ? 1 : 3;
  // in_color_space must be set before jpeg_set_defaults, which derives the JPEG colour space and
  // component count from it.
  c.in_color_space = grey ? JCS_GRAYSCALE : rows.Layout() == oxrlBgr8 ? kJPEGBgr : JCS_RGB;
  jpeg_set_defaults(&c);
  // Quality is held to 1..100, so 0 becomes 1 and 150 becomes 100; TRUE keeps the quantisation
  // values within baseline's 8 bits.
  jpeg_set_quality(&c, std::clamp<int>(p.JPEG_Quality, 1, 100), TRUE);
  SetSampling(c, p.JPEG_CromaSubsampling);
  c.optimize_coding = p.JPEG_OptimalHuffman ? TRUE : FALSE;
  c.smoothing_factor = std::clamp<int>(p.JPEG_Smooth, 0, 100);
  c.dct_method = p.JPEG_DCTMethod == ioJPEG_IFAST ? JDCT_IFAST : p.JPEG_DCTMethod == ioJPEG_FLOAT ? JDCT_FLOAT
                                                                                                  : JDCT_ISLOW;
  // jpeg_set_defaults clears any scan script, so progression is requested after it.
  if (p.JPEG_Progressive) jpeg_simple_progression(&c);
  c.write_JFIF_header = TRUE;
  if (p.DpiX() >= 1 && p.DpiY() >= 1) {
    c.density_unit = 1;  // dots per inch
    // X_density is 16 bits wide, so 70000 dpi is stored as 65535.
    c.X_density = UINT16(std::min<int32_t>(p.DpiX(), 65535));
    c.Y_density = UINT16(std::min<int32_t>(p.DpiY(), 65535));
  }
  jpeg_start_compress(&c, TRUE);
  for (int32_t y = 0; y < rows.Height(); ++y) {
    // FillRow converts row y into the one shared buffer; libjpeg reads it before the next row
    // overwrites it.
    rows.FillRow(y, job.Row);
    JSAMPROW row = job.Row;
    jpeg_write_scanlines(&c, &row, 1);
    WriterRowDone(*job.Progress, 0, 1, y, rows.Height());
  }
  jpeg_finish_compress(&c);
  return true;
}

// Owns the library state on every path out of the writer.
struct TJPEGCompressGuard {
  // Created is set only after jpeg_create_compress, so a failure during creation destroys nothing
  // that was never made.
  jpeg_compress_struct CInfo{};
  bool Created = false;
  ~TJPEGCompressGuard() {
    if (Created) jpeg_destroy_compress(&CInfo);
  }
};

}  // namespace

void JPEGWriteStream(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, TIOParams& IOParams,
                     TProgressRec& Progress) {
  // A null first page is refused like an empty list; pages after the first are ignored.
  if (Pages.empty() || !Pages.front()) throw EOXWriteError("there is no image to save");
  TOXPageRows rows(*Pages.front(), {oxrlGrey8, kColourLayout}, kColourLayout);
  if (rows.Width() > JPEG_MAX_DIMENSION || rows.Height() > JPEG_MAX_DIMENSION)
    throw EOXWriteError("JPEG cannot hold an image larger than " + std::to_string(JPEG_MAX_DIMENSION) +
                        " pixels a side");
  std::vector<uint8_t> row(size_t(rows.RowBytes()));

  TJPEGWriteError err{};
  auto dest = std::make_unique<TJPEGDestination>();
  dest->Stream = &Stream;
  dest->pub.init_destination = InitDestination;
  dest->pub.empty_output_buffer = EmptyOutputBuffer;
  dest->pub.term_destination = TermDestination;

  TJPEGCompressGuard guard;
  guard.CInfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
  // Catches errors raised while the state is created; once EncodeRows runs, its own jump point is
  // used.
  if (setjmp(err.jump)) throw EOXWriteError(std::string("JPEG encoding failed: ") + err.Message);
  jpeg_create_compress(&guard.CInfo);
  guard.Created = true;
  // Attached after creation, since jpeg_create_compress clears the struct apart from err.
  guard.CInfo.dest = &dest->pub;

  const TJPEGJob job{&guard.CInfo, &rows, &IOParams, &Progress, row.data()};
  if (!EncodeRows(job)) {
    // A recorded write failure takes precedence, because the library message then only reports the
    // write error it was given.
    if (dest->WriteFailed) throw EOXWriteError(WriteFailureText(dest->WriteErrno));
    throw EOXWriteError(std::string("JPEG encoding failed: ") + err.Message);
  }
}

}  // namespace ox
