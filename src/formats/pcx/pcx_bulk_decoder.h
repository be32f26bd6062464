// The middle of a run-length plane line, 64 coded bytes a step with vector
// instructions where the processor has them. A step finds every run count
// among its 64 bytes at once, so the time no longer goes into guessing
// byte by byte whether a literal or a run comes next:
// - 64 literals are one copy;
// - literals mixed with escaped ones (bytes 0xC0 and up, coded as runs of
//   one) are gathered with byte shuffles;
// - anything else goes run by run, each run and the literals before it
//   written as whole 64-byte blocks.
// The plane decoder hands it the bulk of each line and does the ends,
// where runs cross lines and the coded bytes run out, itself.
#pragma once

#include <cstdint>

namespace ox {

// Decodes whole tokens from In into Out while at least 128 coded bytes are
// left before InEnd and 128 bytes of room before End, and moves both
// pointers past what it did (possibly nothing). It writes scratch bytes
// past Out, never past End; reads nothing at or past InEnd.
using TPCXBulkDecode = void (*)(const uint8_t*& In, const uint8_t* InEnd, uint8_t*& Out, uint8_t* End);

// The best bulk decoder this processor can run, or null when there is
// none (the plane decoder's own loop then does everything).
TPCXBulkDecode PCXBulkDecoder();

// Each bulk decoder this build has that this processor can run, the best
// first; for tests, which compare them with the plain loop.
int PCXBulkDecoderCount();
TPCXBulkDecode PCXBulkDecoderAt(int Index);

}  // namespace ox
