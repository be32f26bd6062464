// What every registered reader owes the load pipeline, checked over one
// small valid file per reader: truncated files load or fail cleanly, a read
// from an offset in the stream gives the same image, a header-only read
// agrees with a full one, and a second load into the same bitmap keeps
// nothing of the first. A new reader joins with one line in kReaders.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "formats/library/conformance_files.h"
#include "formats/library/library_startup.h"
#include "image/bitmap.h"
#include "image/stream.h"
#include "io/builtin_readers.h"
#include "io/orvex_io.h"

namespace ox {
namespace {

struct ReaderSample {
  const char* name;
  int32_t fileType;
  std::vector<uint8_t> (*build)();
  // For readers that complete data which ends early and call it a success
  // (libjpeg fills the rest with flat blocks): how the parameters say so.
  bool (*reportsRepair)(const TIOParams&) = nullptr;
};

bool JpegWarned(const TIOParams& p) { return p.JPEG_WarningTot > 0; }

const ReaderSample kReaders[] = {
    {"Tiff", 1, oxtest::SmallTiff},
    {"Gif", 2, oxtest::SmallGif},
    {"Jpeg", 3, oxtest::SmallJpeg, JpegWarned},
    {"Pcx", 4, [] { return oxtest::SmallPcx(); }},
    {"Bmp", 5, oxtest::SmallBmp},
    {"Ico", 6, oxtest::SmallIco},
    {"Cur", 7, oxtest::SmallCur},
    {"Png", 8, oxtest::SmallPng},
    {"Tga", 11, oxtest::SmallTga},
    {"Pnm", 12, oxtest::SmallPnm},
    {"Wbmp", 16, oxtest::SmallWbmp},
    {"Dcx", 19, oxtest::SmallDcx},
};

std::string SampleName(const testing::TestParamInfo<ReaderSample>& info) { return info.param.name; }

// What a load left behind, in a form that compares whole.
struct Snapshot {
  int32_t width = 0, height = 0;
  int pixelFormat = -1;
  std::vector<std::vector<uint8_t>> rows;  // only the bits of real pixels
  bool alpha = false;
  std::vector<std::vector<uint8_t>> alphaRows;
  int32_t paramsWidth = 0, paramsHeight = 0, bitsPerSample = 0, samplesPerPixel = 0;
  int32_t dpiX = 0, dpiY = 0, imageCount = 0, colorMapCount = 0, fileType = 0;

  bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& s, std::ostream* os) {
  *os << s.width << " x " << s.height << " format " << s.pixelFormat << (s.alpha ? " with alpha" : "") << "; params "
      << s.paramsWidth << " x " << s.paramsHeight << ", " << s.bitsPerSample << " bits x " << s.samplesPerPixel
      << ", " << s.dpiX << " x " << s.dpiY << " dpi, " << s.imageCount << " images, " << s.colorMapCount
      << " colours, type " << s.fileType << "; first row";
  if (!s.rows.empty())
    for (uint8_t b : s.rows[0]) *os << ' ' << int(b);
}

std::vector<std::vector<uint8_t>> UsedRows(TOXBitmap& b) {
  std::vector<std::vector<uint8_t>> rows;
  if (b.IsEmpty()) return rows;
  const int64_t bits = int64_t(b.Width()) * kPixelFormatBits[b.PixelFormat()];
  for (int32_t y = 0; y < b.Height(); ++y) {
    const uint8_t* p = b.ScanLine(y);
    std::vector<uint8_t> row(p, p + (bits + 7) / 8);
    if (bits % 8) row.back() &= uint8_t(0xFF << (8 - bits % 8));
    rows.push_back(std::move(row));
  }
  return rows;
}

Snapshot Take(TOrvexIO& io) {
  Snapshot s;
  TOXBitmap& b = *io.OXBitmap();
  if (!b.IsEmpty()) {
    s.width = b.Width();
    s.height = b.Height();
    s.pixelFormat = b.PixelFormat();
    s.rows = UsedRows(b);
    s.alpha = b.HasAlphaChannel();
    if (s.alpha) s.alphaRows = UsedRows(*b.AlphaChannel());
  }
  const TIOParams& p = io.Params();
  s.paramsWidth = p.Width;
  s.paramsHeight = p.Height;
  s.bitsPerSample = p.BitsPerSample;
  s.samplesPerPixel = p.SamplesPerPixel;
  s.dpiX = p.DpiX();
  s.dpiY = p.DpiY();
  s.imageCount = p.ImageCount();
  s.colorMapCount = p.ColorMapCount();
  s.fileType = p.FileType;
  return s;
}

class ReaderConformance : public testing::TestWithParam<ReaderSample> {
 protected:
  static void SetUpTestSuite() { OXInitializeLibrary(); }

  void SetUp() override { file_ = GetParam().build(); }

  // A fresh load of Bytes, from Offset bytes into the stream.
  bool Load(TOrvexIO& io, const std::vector<uint8_t>& bytes, size_t offset = 0) {
    std::vector<uint8_t> data(offset, 0x5A);
    data.insert(data.end(), bytes.begin(), bytes.end());
    TOXMemoryStream stream(std::move(data));
    stream.SetPosition(int64_t(offset));
    return io.LoadFromStreamBuiltin(stream, GetParam().fileType);
  }

  std::vector<uint8_t> file_;
};

INSTANTIATE_TEST_SUITE_P(Readers, ReaderConformance, testing::ValuesIn(kReaders), SampleName);

TEST_P(ReaderConformance, TheSampleLoads) {
  TOrvexIO io;
  ASSERT_TRUE(Load(io, file_)) << io.LastError();
  EXPECT_FALSE(io.OXBitmap()->IsEmpty());
  EXPECT_EQ(io.Params().FileType, GetParam().fileType);
}

TEST_P(ReaderConformance, EveryTruncatedPrefixLoadsOrFailsCleanly) {
  // Cut anywhere, the file either fails (Aborting set, result false) or
  // loads the very image of the whole file (the cut took nothing it needed)
  // or, for a reader that completes short data, says it repaired it. The
  // work ends exactly once either way.
  TOrvexIO whole;
  ASSERT_TRUE(Load(whole, file_));
  const Snapshot complete = Take(whole);
  int failed = 0;
  for (size_t n = 0; n < file_.size(); ++n) {
    SCOPED_TRACE("first " + std::to_string(n) + " of " + std::to_string(file_.size()) + " bytes");
    TOrvexIO io;
    int finished = 0;
    io.SetOnFinishWork([&](TOXObject*) { ++finished; });
    const std::vector<uint8_t> prefix(file_.begin(), file_.begin() + long(n));
    const bool loaded = Load(io, prefix);
    EXPECT_EQ(finished, 1);
    if (!loaded) {
      EXPECT_TRUE(io.Aborting());
      ++failed;
      continue;
    }
    const bool repaired = GetParam().reportsRepair && GetParam().reportsRepair(io.Params());
    if (!repaired) {
      // A multi-image file cut after its first image may count fewer images.
      Snapshot got = Take(io);
      got.imageCount = complete.imageCount;
      EXPECT_EQ(got, complete) << "a cut file loaded as a success with another image";
    }
  }
  // The empty file and the bare first bytes can never be an image.
  EXPECT_GT(failed, 0);
}

TEST_P(ReaderConformance, AReadFromAStreamOffsetGivesTheSameImage) {
  TOrvexIO atStart, atOffset;
  ASSERT_TRUE(Load(atStart, file_));
  ASSERT_TRUE(Load(atOffset, file_, 37)) << atOffset.LastError();
  EXPECT_EQ(Take(atOffset), Take(atStart));
}

TEST_P(ReaderConformance, HeaderOnlyParametersEqualThoseOfAFullRead) {
  TOrvexIO full, header;
  ASSERT_TRUE(Load(full, file_));
  TOXMemoryStream stream(file_);
  ASSERT_TRUE(header.ParamsFromStream(stream, GetParam().fileType)) << header.LastError();
  const TIOParams &f = full.Params(), &h = header.Params();
  EXPECT_EQ(h.FileType, f.FileType);
  EXPECT_EQ(h.Width, f.Width);
  EXPECT_EQ(h.Height, f.Height);
  EXPECT_EQ(h.BitsPerSample, f.BitsPerSample);
  EXPECT_EQ(h.SamplesPerPixel, f.SamplesPerPixel);
  EXPECT_EQ(h.DpiX(), f.DpiX());
  EXPECT_EQ(h.DpiY(), f.DpiY());
  EXPECT_EQ(h.ImageCount(), f.ImageCount());
  EXPECT_EQ(h.ColorMapCount(), f.ColorMapCount());
  EXPECT_TRUE(header.OXBitmap()->IsEmpty()) << "a header-only read decodes no pixels";
}

TEST_P(ReaderConformance, ASecondLoadIntoTheSameBitmapKeepsNothingOfTheFirst) {
  TOrvexIO fresh, reused;
  ASSERT_TRUE(Load(fresh, file_));
  {
    TOXMemoryStream other(oxtest::OtherPicture());
    ASSERT_TRUE(reused.LoadFromStreamBuiltin(other, 8));
    ASSERT_TRUE(reused.OXBitmap()->HasAlphaChannel()) << "the first picture must leave something to clear";
  }
  ASSERT_TRUE(Load(reused, file_));
  EXPECT_EQ(Take(reused), Take(fresh));
}

TEST(ReaderConformanceTable, EveryRegisteredReaderHasASample) {
  OXInitializeLibrary();
  std::set<int32_t> sampled;
  for (const ReaderSample& r : kReaders) sampled.insert(r.fileType);
  for (int32_t type = 0; type <= 64; ++type)
    if (BuiltinReader(type)) {
      EXPECT_TRUE(sampled.count(type)) << "no conformance sample for file type " << type;
    }
}

}  // namespace
}  // namespace ox
