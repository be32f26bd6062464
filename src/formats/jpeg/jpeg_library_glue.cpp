#include "formats/jpeg/jpeg_library_glue.h"

#include <cstdlib>
#include <cstring>

namespace ox {

namespace {

// A progressive file can hold any number of scans, each a full pass over
// the coefficients; a few hundred bytes of scan headers must not buy
// minutes of work. Real encoders write about ten.
constexpr int kMaxProgressiveScans = 1000;

// --- error handler ------------------------------------------------------

void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<TJPEGErrorHandler*>(cinfo->err);
  // Fewer rows than the image has is how a row-limited read ends; it is
  // tolerated, everything else fails the read while the flag is attached.
  if (err->Aborting && err->pub.msg_code != JERR_TOO_LITTLE_DATA) *err->Aborting = true;
  err->InErrorExit = true;
  std::longjmp(err->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int msg_level) {
  // The message code is already in pub.msg_code; only warnings are counted.
  if (msg_level == -1) cinfo->err->num_warnings++;
}

void OutputMessage(j_common_ptr) {}
void FormatMessage(j_common_ptr, char* buffer) {
  if (buffer) buffer[0] = 0;
}
void ResetErrorMgr(j_common_ptr cinfo) {
  cinfo->err->num_warnings = 0;
  cinfo->err->msg_code = 0;
}

void ProgressMonitor(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (cinfo->is_decompressor && d->progressive_mode && d->input_scan_number > kMaxProgressiveScans) {
    cinfo->err->msg_code = JERR_NOT_COMPILED;
    (*cinfo->err->error_exit)(cinfo);
  }
}

// --- data source ----------------------------------------------------------

void InitSource(j_decompress_ptr cinfo) {
  reinterpret_cast<TJPEGSource*>(cinfo->src)->StartOfFile = true;
}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<TJPEGSource*>(cinfo->src);
  int64_t got = 0;
  // A stream failure must not unwind through the library's C frames.
  try {
    got = src->Stream ? src->Stream->Read(src->Buffer, int64_t(kJPEGSourceBufferSize)) : 0;
  } catch (...) {
    got = 0;
  }
  if (got <= 0) {
    // Empty input is a failure; data that merely end early get an
    // end-of-image marker so the library completes the image.
    if (src->StartOfFile && src->Aborting) *src->Aborting = true;
    src->Buffer[0] = 0xFF;
    src->Buffer[1] = JPEG_EOI;
    got = 2;
  }
  src->pub.next_input_byte = src->Buffer;
  src->pub.bytes_in_buffer = size_t(got);
  src->StartOfFile = false;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long num_bytes) {
  auto* src = reinterpret_cast<TJPEGSource*>(cinfo->src);
  if (num_bytes <= 0) return;
  while (num_bytes > long(src->pub.bytes_in_buffer)) {
    num_bytes -= long(src->pub.bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  src->pub.next_input_byte += size_t(num_bytes);
  src->pub.bytes_in_buffer -= size_t(num_bytes);
}

void TermSource(j_decompress_ptr) {}

}  // namespace

bool JPEGSessionCreate(TJPEGSession& s, bool* Aborting) {
  std::memset(&s, 0, sizeof s);
  s.cinfo.err = jpeg_std_error(&s.err.pub);
  s.err.pub.error_exit = &ErrorExit;
  s.err.pub.emit_message = &EmitMessage;
  s.err.pub.output_message = &OutputMessage;
  s.err.pub.format_message = &FormatMessage;
  s.err.pub.reset_error_mgr = &ResetErrorMgr;
  s.err.Aborting = Aborting;
  if (setjmp(s.err.jump)) return false;
  jpeg_CreateDecompress(&s.cinfo, 62, sizeof(s.cinfo));
  s.created = true;
  s.cinfo.mem->max_memory_to_use = kJPEGMaxMemory;
  // The library writes its pass counters into this record, so each session
  // has its own.
  s.progress.progress_monitor = &ProgressMonitor;
  s.cinfo.progress = &s.progress;
  return true;
}

void JPEGSessionDestroy(TJPEGSession& s) {
  if (s.created) {
    jpeg_destroy_decompress(&s.cinfo);
    s.created = false;
  }
  std::free(s.src.Buffer);
  s.src.Buffer = nullptr;
}

bool JPEGAttachSource(TJPEGSession& s, TOXStream& Stream) {
  if (!s.src.Buffer) {
    s.src.Buffer = static_cast<JOCTET*>(std::malloc(kJPEGSourceBufferSize));
    if (!s.src.Buffer) return false;
  }
  s.src.pub.init_source = &InitSource;
  s.src.pub.fill_input_buffer = &FillInputBuffer;
  s.src.pub.skip_input_data = &SkipInputData;
  s.src.pub.resync_to_restart = &jpeg_resync_to_restart;
  s.src.pub.term_source = &TermSource;
  s.src.pub.bytes_in_buffer = 0;
  s.src.pub.next_input_byte = nullptr;
  s.src.Stream = &Stream;
  s.src.Aborting = s.err.Aborting;
  s.src.StartOfFile = true;
  s.cinfo.src = &s.src.pub;
  s.sourceReady = true;
  return true;
}

bool JPEGSaveMarkers(TJPEGSession& s) {
  if (setjmp(s.err.jump)) return false;
  jpeg_save_markers(&s.cinfo, JPEG_COM, 0xFFFF);
  for (int m = 0; m < 16; ++m) jpeg_save_markers(&s.cinfo, JPEG_APP0 + m, 0xFFFF);
  return true;
}

bool JPEGReadHeader(TJPEGSession& s, bool RequireImage) {
  if (setjmp(s.err.jump)) return false;
  jpeg_read_header(&s.cinfo, RequireImage ? TRUE : FALSE);
  return true;
}

bool JPEGStartDecompress(TJPEGSession& s) {
  if (setjmp(s.err.jump)) return false;
  jpeg_start_decompress(&s.cinfo);
  return true;
}

int JPEGReadScanline(TJPEGSession& s, uint8_t* Row) {
  if (setjmp(s.err.jump)) return -1;
  JSAMPROW rows[1] = {Row};
  return int(jpeg_read_scanlines(&s.cinfo, rows, 1));
}

bool JPEGFinishDecompress(TJPEGSession& s) {
  if (setjmp(s.err.jump)) return false;
  jpeg_finish_decompress(&s.cinfo);
  return true;
}

void JPEGAbortDecompress(TJPEGSession& s) {
  if (s.created) jpeg_abort_decompress(&s.cinfo);
}

std::string JPEGMessageText(const TJPEGSession& s, int Code) {
  const jpeg_error_mgr& e = s.err.pub;
  if (!e.jpeg_message_table || Code < 0 || Code > e.last_jpeg_message || !e.jpeg_message_table[Code])
    return "Corrupted";
  std::string out;
  for (const char* p = e.jpeg_message_table[Code]; *p; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    if (p[1] == '%') {
      out.push_back('%');
      ++p;
      continue;
    }
    // Skip the conversion: flags, width, precision, length, then the letter.
    ++p;
    while (*p && std::strchr("-+ #0123456789.lhz", *p)) ++p;
    out.push_back('?');
    if (!*p) break;
  }
  return out;
}

}  // namespace ox
