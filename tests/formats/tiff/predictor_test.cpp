/*
 * Runs the TIFF predictor undo in place on one row per case and compares the result bytes. Each
 * case gives predictor, compression, bits per sample, samples per pixel and byte order, plus a
 * pixel width and a per-plane flag. With predictor 2, each sample becomes itself plus the same
 * sample one pixel to the left, wrapping modulo 2^8 or 2^16: for Grey8, 13 + 250 gives 7. The
 * cases also fix which parameter sets leave the row as it was, and show that a width beyond the
 * row is cut to the whole pixels that fit: 7 bytes of 3 samples leave the last byte alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "formats/tiff/predictor.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One row, its parameters, and the bytes expected after undoing the predictor.
struct PredictorCase {
  const char* name;
  ox::TTIFFPredictorParams params;
  int32_t width;
  bool perPlane;
  Bytes row;
  Bytes expected;
};

class UndoPredictor : public ::testing::TestWithParam<PredictorCase> {};

TEST_P(UndoPredictor, UndifferencesTheRow) {
  const PredictorCase& c = GetParam();
  Bytes row = c.row;
  // perPlane treats the row as one plane of a planar image, so OnePlaneOfRgb steps one sample at a
  // time although its params give three: 5, 5+1, 6+1.
  ox::UndoTIFFPredictor(row.data(), int64_t(row.size()), c.width, c.perPlane, c.params);
  EXPECT_EQ(row, c.expected);
}

// Predictor, Compression, BitsPerSample, SamplesPerPixel, BigEndian.
INSTANTIATE_TEST_SUITE_P(
    Cases, UndoPredictor,
    ::testing::Values(
        PredictorCase{"Grey8", {2, 5, 8, 1, false}, 4, false, {10, 1, 2, 250}, {10, 11, 13, 7}},
        PredictorCase{"Rgb8", {2, 8, 8, 3, false}, 2, false, {1, 2, 3, 10, 20, 30}, {1, 2, 3, 11, 22, 33}},
        PredictorCase{"GreyAlpha8", {2, 32946, 8, 2, false}, 3, false, {1, 2, 1, 1, 1, 1}, {1, 2, 2, 3, 3, 4}},
        PredictorCase{"Rgba8", {2, 5, 8, 4, false}, 2, false, {1, 2, 3, 4, 1, 1, 1, 1}, {1, 2, 3, 4, 2, 3, 4, 5}},
        PredictorCase{"FiveSamples8", {2, 5, 8, 5, false}, 2, false, {1, 2, 3, 4, 5, 1, 1, 1, 1, 1},
                      {1, 2, 3, 4, 5, 2, 3, 4, 5, 6}},
        PredictorCase{"OnePlaneOfRgb", {2, 5, 8, 3, false}, 3, true, {5, 1, 1}, {5, 6, 7}},
        // 0x0100, 0x0001 becomes 0x0100, 0x0101 in both byte orders.
        PredictorCase{"Grey16LittleEndian", {2, 5, 16, 1, false}, 2, false, {0x00, 0x01, 0x01, 0x00},
                      {0x00, 0x01, 0x01, 0x01}},
        PredictorCase{"Grey16BigEndian", {2, 5, 16, 1, true}, 2, false, {0x01, 0x00, 0x00, 0x01},
                      {0x01, 0x00, 0x01, 0x01}},
        PredictorCase{"Grey16CarryWraps", {2, 8, 16, 1, false}, 2, false, {0xFF, 0xFF, 0x02, 0x00},
                      {0xFF, 0xFF, 0x01, 0x00}},
        PredictorCase{"Rgb16", {2, 5, 16, 3, false}, 2, false, {1, 0, 2, 0, 3, 0, 1, 1, 1, 1, 1, 1},
                      {1, 0, 2, 0, 3, 0, 2, 1, 3, 1, 4, 1}},
        PredictorCase{"Rgba16IsNotUndone", {2, 5, 16, 4, false}, 2, false, Bytes(16, 1), Bytes(16, 1)},
        PredictorCase{"PackBitsIsNotUndone", {2, 32773, 8, 1, false}, 3, false, {1, 1, 1}, {1, 1, 1}},
        PredictorCase{"NoPredictor", {1, 5, 8, 1, false}, 3, false, {1, 1, 1}, {1, 1, 1}},
        PredictorCase{"FloatingPointIsNotUndone", {3, 5, 8, 1, false}, 3, false, {1, 1, 1}, {1, 1, 1}},
        PredictorCase{"FourBitSamplesAreNotUndone", {2, 5, 4, 1, false}, 4, false, {0x11, 0x11}, {0x11, 0x11}},
        PredictorCase{"WidthBeyondTheRowIsLimited", {2, 5, 8, 3, false}, 1000, false, {1, 1, 1, 1, 1, 1, 1},
                      {1, 1, 1, 2, 2, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
