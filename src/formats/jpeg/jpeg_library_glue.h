// The bridge to libjpeg: our error handler and data source, and wrappers
// around the library calls that can fail.
//
// libjpeg reports a fatal error by calling error_exit, which must not
// return, and the installed library is not built to carry C++ exceptions
// through its C frames. So error_exit longjmps back to a setjmp placed in a
// tiny wrapper per library call; between that setjmp and the library call
// there is no C++ object with a destructor, and everything the jump skips
// is libjpeg's own C code. The session itself is plain C data owned by a
// C++ holder that destroys the library state on every path.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "image/stream.h"

namespace ox {

// Bytes the data source reads from the stream at a time.
constexpr size_t kJPEGSourceBufferSize = 65536;

// Upper bound of the library's working memory: a progressive image keeps
// all its coefficients, so a header claiming 65500 x 65500 must fail here
// rather than exhaust the machine.
constexpr long kJPEGMaxMemory = 768L << 20;

struct TJPEGErrorHandler {
  jpeg_error_mgr pub;   // message code, parameters, warning count
  std::jmp_buf jump;    // where error_exit returns to
  bool* Aborting;       // set on a fatal error while attached
  bool InErrorExit;     // a fatal error happened (for the wrappers)
};

struct TJPEGSource {
  jpeg_source_mgr pub;
  TOXStream* Stream;
  bool StartOfFile;
  bool* Aborting;
  JOCTET* Buffer;  // kJPEGSourceBufferSize bytes, owned by the session
};

// One decompression: library state, error handler and data source.
// Create with JPEGSessionCreate, always finish with JPEGSessionDestroy.
struct TJPEGSession {
  jpeg_decompress_struct cinfo;
  TJPEGErrorHandler err;
  TJPEGSource src;
  jpeg_progress_mgr progress;  // bounds the number of progressive scans
  bool created;       // jpeg_CreateDecompress succeeded
  bool sourceReady;   // the data source is attached
};

// Zero-fills the session, attaches the error handler and creates the
// decompression state (library version 62). False when the library
// refused (the session can still be destroyed).
bool JPEGSessionCreate(TJPEGSession& s, bool* Aborting);
// Releases the library state and the source buffer; safe on any session
// that JPEGSessionCreate saw, repeatedly.
void JPEGSessionDestroy(TJPEGSession& s);

// Attaches (or re-attaches, emptying the buffer) the data source to a
// stream. False when the buffer cannot be allocated.
bool JPEGAttachSource(TJPEGSession& s, TOXStream& Stream);

// The guarded library calls: false (or -1) after a fatal library error.
bool JPEGSaveMarkers(TJPEGSession& s);                   // COM and APP0..APP15, up to 65535 bytes
bool JPEGReadHeader(TJPEGSession& s, bool RequireImage);  // jpeg_read_header
bool JPEGStartDecompress(TJPEGSession& s);
int JPEGReadScanline(TJPEGSession& s, uint8_t* Row);     // rows produced (0 or 1), -1 on error
bool JPEGFinishDecompress(TJPEGSession& s);
// Skips the rest of the image without decoding it (a row-limited read).
void JPEGAbortDecompress(TJPEGSession& s);

// The library's standard text for a message code, with "?" in place of
// each parameter; "Corrupted" for a code outside the table.
std::string JPEGMessageText(const TJPEGSession& s, int Code);

}  // namespace ox
