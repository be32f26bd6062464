// CCITT fax decoding (TIFF compressions 2, 3 and 4), one row per call.
//
// Output layout (ox1g): a row starts all white and only black runs are
// painted; white pixels are set bits, black pixels clear bits, the leftmost
// pixel is the most significant bit of the first byte, and a row takes
// (Width + 7) / 8 bytes. Row and reference line must be that long.
//
// Bit positions count bits from the start of Data. Nothing is ever read
// outside Data[0 .. DataLength); bits past the end read as zero. Damaged
// data never fails: it gives rows that may be shifted or partly wrong, and
// rows past the end of the data are white. No call allocates.
#pragma once

#include <cstdint>

namespace ox {

// Decodes one one-dimensional (Modified Huffman coded) row starting at
// BitPos. EOLs before the row's first code are skipped; the EOL that follows
// the row is left for the next call. Returns the bit position after the row.
int64_t DecodeFaxRow1D(uint8_t* Row, const uint8_t* Data, int64_t DataLength, int32_t Width,
                       int64_t BitPos, int32_t FillOrder);

// Decodes one Modified Huffman row (compression 2) from bit 0 of Data.
// Returns the number of bytes it touched: the next row starts on the next
// byte boundary.
int64_t DecodeFaxRowMH(uint8_t* Row, const uint8_t* Data, int64_t DataLength, int32_t Width,
                       int32_t FillOrder);

// Decodes one two-dimensional row (Group 3 2-D or Group 4) starting at BitPos
// against RefLine, the previous row (all white before a strip's first row),
// and leaves the decoded row in RefLine too. A row of bits loses the
// zero-length runs of the previous row; the changes-list entry point below
// keeps them. G3LineHandling accepts zero fill
// bits before EOLs. An EOL that begins a row is followed by a tag bit: 1 means
// the row is coded one-dimensionally. Returns the bit position after the row.
int64_t DecodeFaxRow2D(uint8_t* Row, const uint8_t* Data, int64_t DataLength, int32_t Width,
                       uint8_t* RefLine, int64_t BitPos, int32_t FillOrder, bool G3LineHandling);

// Rows as lists of changing elements, for a caller that decodes a strip row
// after row: the reference row is walked as a list of run boundaries, which
// is much faster than searching its bits for every code.
//
// A changes list holds the pixel positions where the row's runs end, as
// coded: ascending, the row starts white, so even entries start black runs
// and odd entries end them (a row ending black has Width as its last entry).
// Zero-length runs are kept, as coincident entries: a row coded as white 0,
// black 0 at its start lists 0, 0, and a white run of 0 between two black
// runs lists the same position twice. The next row's pass and vertical codes
// count these elements, so a row of bits (which cannot show them) is not a
// complete reference; strips are decoded with these lists.
// The count is even and kFaxChangeSentinels entries equal to Width follow it.
// A list needs room for FaxChangesCapacity(Width) entries (every run of a
// row may be coded with a zero-length run beside it); the list of an
// all-white row (the reference before a strip's first row) is just the
// sentinels.
constexpr int kFaxChangeSentinels = 3;
constexpr int64_t FaxChangesCapacity(int32_t Width) { return 2 * int64_t(Width) + 2 + kFaxChangeSentinels; }

// DecodeFaxRow1D that also leaves the row's changes list in Changes.
int64_t DecodeFaxRow1DChanges(uint8_t* Row, const uint8_t* Data, int64_t DataLength, int32_t Width,
                              int32_t* Changes, int64_t BitPos, int32_t FillOrder);

// DecodeFaxRow2D against the reference row's changes list RefChanges; the
// decoded row goes to Row and its changes list to Changes (which must not
// be RefChanges). Rows and positions are the same as DecodeFaxRow2D's when
// the reference has no zero-length runs.
int64_t DecodeFaxRow2DChanges(uint8_t* Row, const uint8_t* Data, int64_t DataLength, int32_t Width,
                              const int32_t* RefChanges, int32_t* Changes, int64_t BitPos, int32_t FillOrder,
                              bool G3LineHandling);

// Lists the changes of a row of bits (padding bits ignored), sentinels
// included; returns the count without them.
int32_t FaxChangesFromRow(const uint8_t* Row, int32_t Width, int32_t* Changes);

// Library start-up and shutdown steps. The decoder looks codes up in tables
// derived from the code words; they are built on first use (thread-safe) and
// live as long as the program, so BuildFaxCodeTrees only makes the first
// decode not pay for them and FreeFaxCodeTrees has nothing to release.
void BuildFaxCodeTrees();
void FreeFaxCodeTrees();

}  // namespace ox
