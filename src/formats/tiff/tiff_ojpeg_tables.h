// Old-style JPEG pages (compression 6) that keep no JPEG stream of their
// own, only its pieces: quantisation and Huffman tables at offsets given per
// component, and bare entropy-coded data in each strip or tile. These
// functions gather the pieces and wrap one strip or tile in a complete
// baseline JPEG stream, so that the ordinary JPEG decoder can read it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ox {

// Grey pages have one component; colour pages three.
constexpr int32_t kOJPEGMaxComponents = 3;

// How the components are coded; it decides the component ids of the frame,
// which is how the JPEG decoder tells YCbCr from RGB without a JFIF or
// Adobe marker.
enum TOJPEGColor : uint8_t { ojcGrey, ojcYCbCr, ojcRGB };

struct TOJPEGTables {
  TOJPEGColor Color = ojcGrey;
  int32_t Components = 1;
  int32_t HSampling = 1;       // of the first component; the others are 1x1
  int32_t VSampling = 1;
  int32_t RestartInterval = 0;  // MCUs between restart markers; 0 for none
  // The frame is labelled so that the decoder hands back the samples as
  // coded (no colour conversion), for a caller that converts them itself.
  bool KeepSamples = false;
  // The distinct tables of each kind (a quantisation table is its 64 values
  // in zigzag order; a Huffman table its 16 counts and then its values) and,
  // per component, the index of the one it uses.
  std::vector<std::vector<uint8_t>> Q, DC, AC;
  uint8_t QIndex[kOJPEGMaxComponents] = {};
  uint8_t DCIndex[kOJPEGMaxComponents] = {};
  uint8_t ACIndex[kOJPEGMaxComponents] = {};
};

// Answers up to Count bytes at Offset of the file: fewer, or none, where the
// file ends or the offset is impossible.
using TOJPEGByteReader = std::function<std::vector<uint8_t>(int64_t Offset, int64_t Count)>;

// Fills the tables of Tables.Components components from the per-component
// offsets (QOffsets[i], DCOffsets[i], ACOffsets[i]). Components sharing an
// offset share the table. False when a table is missing (offset 0 or
// negative), runs past the end of the file or is not a valid table.
bool ReadOJPEGTables(const int32_t* QOffsets, const int32_t* DCOffsets, const int32_t* ACOffsets,
                     const TOJPEGByteReader& Read, TOJPEGTables& Tables);

// The complete JPEG stream of one strip or tile of Width x Height pixels
// whose entropy-coded data is Scan: SOI, DQT, DHT, DRI (with a restart
// interval), SOF0, SOS, Scan, EOI. Empty when the layout cannot be written
// as a baseline frame (sizes beyond 65535, sampling factors outside 1..4,
// tables missing or too many).
std::vector<uint8_t> BuildOJPEGStream(const TOJPEGTables& Tables, int32_t Width, int32_t Height,
                                      const std::vector<uint8_t>& Scan);

}  // namespace ox
