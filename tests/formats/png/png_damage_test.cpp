// Bad and hostile input: short files, broken chunks, sizes no file of this
// length can hold, failing streams and failing progress handlers. Every
// case must end with Aborting set (or a clean load), never a crash, and
// keep what was decoded before the fault.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "formats/png/png_fixtures.h"
#include "formats/png/png_test_harness.h"
#include "support/png_reference.h"

using namespace ox;
using namespace oxtest;

namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void PutBe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

// Offset of the first chunk of that type (its length field), or npos.
size_t FindChunk(const std::vector<uint8_t>& png, const char* type) {
  size_t pos = 8;
  while (pos + 12 <= png.size()) {
    if (std::memcmp(&png[pos + 4], type, 4) == 0) return pos;
    pos += 12 + Be32(&png[pos]);
  }
  return std::string::npos;
}

void FixCrc(std::vector<uint8_t>& png, size_t chunk) {
  const uint32_t len = Be32(&png[chunk]);
  const uLong crc = crc32(0, &png[chunk + 4], uInt(len + 4));
  PutBe32(&png[chunk + 8 + len], uint32_t(crc));
}

std::vector<uint8_t> WithSize(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
  const size_t ihdr = FindChunk(png, "IHDR");
  PutBe32(&png[ihdr + 8], width);
  PutBe32(&png[ihdr + 12], height);
  FixCrc(png, ihdr);
  return png;
}

// An image big enough for its data to span several stream reads.
PngFixture Tall(int colorType, int depth, bool interlaced) {
  return MakePngFixture(colorType, depth, interlaced, PngTrns::None, 64, 200);
}

// libpng takes the image data in pieces of up to 8 KB, so a cut inside the
// first piece loses every row; the images here are long enough for a cut
// in the last IDAT chunk to leave many rows decoded.
TEST(PngDamage, TruncatedInsideTheImageDataKeepsTheRowsRead) {
  for (int type : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_PALETTE}) {
    SCOPED_TRACE("colour type " + std::to_string(type));
    const PngFixture f = MakePngFixture(type, type == PNG_COLOR_TYPE_PALETTE ? 1 : 8, false, PngTrns::None, 200,
                                        type == PNG_COLOR_TYPE_PALETTE ? 800 : 200, true);
    size_t lastIdat = std::string::npos;
    for (size_t pos = 8; pos + 12 <= f.bytes.size(); pos += 12 + Be32(&f.bytes[pos]))
      if (std::memcmp(&f.bytes[pos + 4], "IDAT", 4) == 0) lastIdat = pos;
    ASSERT_NE(lastIdat, std::string::npos);
    ASSERT_NE(lastIdat, FindChunk(f.bytes, "IDAT")) << "the image data must span several chunks";
    const size_t cut = lastIdat + 8 + Be32(&f.bytes[lastIdat]) / 2;
    auto run = RunPng(std::vector<uint8_t>(f.bytes.begin(), f.bytes.begin() + long(cut)));
    EXPECT_TRUE(run->Aborting);
    ASSERT_EQ(run->Bitmap.Width(), int32_t(f.picture.width));
    ASSERT_EQ(run->Bitmap.Height(), int32_t(f.picture.height));
    // The first row decoded; the last never arrived and is black.
    const RgbaImage ours = BitmapToRgba(run->Bitmap);
    const int32_t last = int32_t(f.picture.height) - 1;
    for (int32_t x = 0; x < int32_t(f.picture.width); ++x) {
      const auto& e = f.expected[size_t(x)];
      for (int c = 0; c < 4; ++c) EXPECT_EQ(ours.At(x, 0)[c], e[c]) << x << " channel " << c;
      EXPECT_EQ(ours.At(x, last)[0], 0);
    }
  }
}

TEST(PngDamage, TruncatedInterlacedImagesFailCleanly) {
  for (int type : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_GRAY}) {
    SCOPED_TRACE("colour type " + std::to_string(type));
    const PngFixture f = Tall(type, type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA ? 8 : 1, true);
    for (size_t cut : {size_t(8), size_t(33), f.bytes.size() / 2, f.bytes.size() - 13}) {
      auto run = RunPng(std::vector<uint8_t>(f.bytes.begin(), f.bytes.begin() + long(cut)));
      EXPECT_TRUE(run->Aborting) << "cut at " << cut;
      if (!run->Bitmap.IsEmpty()) {
        EXPECT_EQ(run->Bitmap.Width(), 64);
      }
    }
  }
}

TEST(PngDamage, EveryPrefixOfAFileFailsCleanly) {
  const PngFixture f = MakePngFixture(PNG_COLOR_TYPE_RGB_ALPHA, 16, true, PngTrns::None, 9, 7);
  for (size_t cut = 0; cut < f.bytes.size(); ++cut) {
    auto run = RunPng(std::vector<uint8_t>(f.bytes.begin(), f.bytes.begin() + long(cut)));
    EXPECT_TRUE(run->Aborting) << "cut at " << cut;
  }
}

TEST(PngDamage, NotAPngLeavesBitmapAndParameters) {
  const std::vector<std::vector<uint8_t>> inputs = {
      {},
      {0x89, 'P', 'N', 'G'},
      {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& in : inputs) {
    auto run = RunPng(in, PngRunOptions().SetBefore([](TIOParams& p) { p.Width = 77; }));
    EXPECT_TRUE(run->Aborting);
    EXPECT_TRUE(run->Bitmap.IsEmpty());
    EXPECT_EQ(run->Params.Width, 77);
  }
}

// A header may claim any size; the file's length tells what can arrive.
TEST(PngDamage, HugeSizesInATinyFileAreRefusedBeforeAllocating) {
  const PngFixture f = MakePngFixture(PNG_COLOR_TYPE_RGB, 8, false, PngTrns::None, 4, 4);
  const std::pair<uint32_t, uint32_t> sizes[] = {
      {60000, 60000},      // 10 GB of pixels from 100 bytes of data
      {1000000, 1000000},  // the largest libpng lets through
      {1048577, 1},        // beyond the default width limit
      {1, 0x7FFFFFFF},
  };
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    auto run = RunPng(WithSize(f.bytes, w, h));
    EXPECT_TRUE(run->Aborting);
    EXPECT_TRUE(run->Bitmap.IsEmpty());
  }
}

TEST(PngDamage, AModerateSizeWithShortDataDecodesWhatThereIs) {
  const PngFixture f = MakePngFixture(PNG_COLOR_TYPE_GRAY, 8, false, PngTrns::None, 4, 4);
  auto run = RunPng(WithSize(f.bytes, 2000, 1000), PngRunOptions().SetNative(true));
  EXPECT_TRUE(run->Aborting);
  EXPECT_EQ(run->Bitmap.Width(), 2000);
  EXPECT_EQ(run->Bitmap.Height(), 1000);
  EXPECT_EQ(run->Bitmap.Pixels_ox8(1999, 999), 0);
}

TEST(PngDamage, BrokenChunks) {
  const PngFixture f = Tall(PNG_COLOR_TYPE_RGB, 8, false);
  const size_t idat = FindChunk(f.bytes, "IDAT");
  const size_t iend = FindChunk(f.bytes, "IEND");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool aborting;
  };
  std::vector<Case> cases;
  {
    auto b = f.bytes;
    b[idat + 8 + 20] ^= 0x55;  // data changed, CRC kept
    cases.push_back({"bad IDAT CRC", b, true});
  }
  {
    auto b = f.bytes;
    b[idat + 8 + 20] ^= 0x55;  // deflate data garbled, CRC fixed
    FixCrc(b, idat);
    cases.push_back({"garbled deflate data", b, true});
  }
  {
    auto b = f.bytes;
    PutBe32(&b[idat], 0x7FFFFFF0);  // length beyond the file
    cases.push_back({"IDAT length beyond the file", b, true});
  }
  {
    auto b = f.bytes;
    b.resize(iend);
    // libpng reports the missing end as an error: the read fails, although
    // every row arrived.
    cases.push_back({"no IEND", b, true});
  }
  {
    auto b = f.bytes;
    b.insert(b.end(), 100, 0xAB);
    cases.push_back({"garbage after IEND", b, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = RunPng(c.bytes);
    EXPECT_EQ(run->Aborting, c.aborting);
  }
}

// Ancillary chunks that fail their CRC are dropped; the image loads.
TEST(PngDamage, ABadAncillaryChunkIsDropped) {
  PngFixture f = MakePngFixture(PNG_COLOR_TYPE_RGB, 8, false);
  f.picture.texts = {{"Title", "text"}};
  auto b = BuildPng(f.picture);
  const size_t text = FindChunk(b, "tEXt");
  ASSERT_NE(text, std::string::npos);
  b[text + 9] ^= 1;
  auto run = RunPng(b);
  EXPECT_FALSE(run->Aborting);
  EXPECT_TRUE(run->Params.PNG_TextKeys.empty());
}

class ThrowingStream : public TOXMemoryStream {
 public:
  ThrowingStream(std::vector<uint8_t> data, int64_t failAt) : TOXMemoryStream(std::move(data)), fFailAt(failAt) {}
  int64_t Read(void* buffer, int64_t count) override {
    if (Position() + count > fFailAt) throw std::runtime_error("device gone");
    return TOXMemoryStream::Read(buffer, count);
  }

 private:
  int64_t fFailAt;
};

TEST(PngDamage, AFailingStreamEndsTheReadWithoutAnException) {
  const PngFixture f = Tall(PNG_COLOR_TYPE_RGB_ALPHA, 8, true);
  for (int64_t failAt : {int64_t(0), int64_t(20), int64_t(f.bytes.size() / 2)}) {
    ThrowingStream stream(f.bytes, failAt);
    PngRun run;
    EXPECT_NO_THROW(RunPngOn(stream, run));
    EXPECT_TRUE(run.Aborting) << "fails at " << failAt;
  }
}

// A stream that hands out at most a few bytes per call: reads must add up.
class TrickleStream : public TOXMemoryStream {
 public:
  using TOXMemoryStream::TOXMemoryStream;
  int64_t Read(void* buffer, int64_t count) override { return TOXMemoryStream::Read(buffer, count > 3 ? 3 : count); }
};

TEST(PngDamage, ShortReadsOfTheStreamAreCompleted) {
  const PngFixture f = MakePngFixture(PNG_COLOR_TYPE_RGB, 8, false);
  TrickleStream stream(f.bytes);
  PngRun run;
  RunPngOn(stream, run);
  EXPECT_FALSE(run.Aborting);
  EXPECT_EQ(run.Bitmap.Width(), 13);
}

TEST(PngDamage, AThrowingProgressHandlerEndsTheReadAsFailed) {
  const PngFixture f = Tall(PNG_COLOR_TYPE_RGB, 8, false);
  std::unique_ptr<PngRun> run;
  EXPECT_NO_THROW(run = RunPng(f.bytes, PngRunOptions().SetOnProgress([](PngRun&, int per) {
                                  if (per >= 50) throw std::runtime_error("handler failed");
                                })));
  EXPECT_TRUE(run->Aborting);
  EXPECT_EQ(run->Bitmap.Height(), 200);
}

TEST(PngDamage, WithoutAnAbortingFlagErrorsStillStopTheRead) {
  const PngFixture f = Tall(PNG_COLOR_TYPE_RGB, 8, false);
  TOXMemoryStream stream(std::vector<uint8_t>(f.bytes.begin(), f.bytes.begin() + long(f.bytes.size() / 2)));
  TOXBitmap bmp;
  TIOParams params;
  TProgressRec progress;  // no flag, no callback
  std::unique_ptr<TOXBitmap> mask;
  PNGReadStream(stream, bmp, params, progress, false, mask);
  EXPECT_EQ(bmp.Height(), 200);
  EXPECT_EQ(bmp.Pixels_ox24RGB(0, 199), (TRGB{0, 0, 0}));
}

// A bitmap of the same size and format is not reallocated: what the read
// never reaches must still not show the previous image.
TEST(PngDamage, PixelsNeverReachedAreBlackNotLeftOver) {
  for (bool interlaced : {false, true}) {
    for (int type : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_PALETTE}) {
      SCOPED_TRACE(std::string(interlaced ? "interlaced" : "plain") + ", colour type " + std::to_string(type));
      const PngFixture f = MakePngFixture(type, type == PNG_COLOR_TYPE_PALETTE ? 1 : 8, interlaced, PngTrns::None,
                                          64, 300);
      PngRun run;
      ASSERT_TRUE(run.Bitmap.Allocate(64, 300, ox24RGB));
      run.Bitmap.Fill(0xFFFFFF);
      for (int32_t y = 0; y < 300; ++y) std::memset(run.Bitmap.ScanLine(y), 0xAA, size_t(run.Bitmap.RowLen()));
      // Stop after the first report: most rows (or passes) never come.
      TOXMemoryStream stream(f.bytes);
      RunPngOn(stream, run, PngRunOptions().SetOnProgress([](PngRun& r, int) { r.Aborting = true; }));
      EXPECT_TRUE(run.Aborting);
      ASSERT_EQ(run.Bitmap.PixelFormat(), ox24RGB);
      EXPECT_EQ(run.Bitmap.Pixels_ox24RGB(63, 299), (TRGB{0, 0, 0}));
      EXPECT_EQ(run.Bitmap.Pixels_ox24RGB(1, 1), (TRGB{0, 0, 0}));
    }
  }
}

}  // namespace
