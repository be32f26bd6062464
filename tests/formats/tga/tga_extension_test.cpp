// The TGA footer and extension area, and the dates they carry.
#include <gtest/gtest.h>

#include <string>

#include "formats/pnm/reader_test_harness.h"
#include "formats/tga/tga_date.h"
#include "formats/tga/tga_reader.h"
#include "support/tga_builder.h"

namespace {

using oxtest::ReaderOptions;
using oxtest::TgaFile;

// The three pixel bytes go into the TRGB in file order, which is how the later checks compare
// against TRGB{1, 2, 3}.
TgaFile OnePixel() {
  TgaFile f;
  f.width = 1;
  f.height = 1;
  f.pixels = {1, 2, 3};
  return f;
}

// Every field is set to a value that is not its default, so each parameter read from the extension
// can be told apart from a reset. The comments field is filled only to sit in the area; no
// parameter is checked against it.
oxtest::TgaExtension FullExtension() {
  oxtest::TgaExtension e;
  e.author = "Ann Author";
  e.comments = "not read";
  e.jobName = "Job 7";
  e.software = "hand";
  e.month = 7;
  e.day = 14;
  e.year = 2021;
  e.hour = 18;
  e.minute = 30;
  e.second = 0;
  // Only the first three key bytes are checked; they become the background TRGB{10, 20, 30} in
  // stored order.
  e.key[0] = 10;  // blue
  e.key[1] = 20;
  e.key[2] = 30;
  e.key[3] = 40;
  e.aspectNum = 4;
  e.aspectDen = 3;
  e.gammaNum = 18;
  e.gammaDen = 10;
  return e;
}

// The value is a day count, with the time of day as a fraction. The zero of the scale gives 0,
// noon adds 0.5, and 18:30 adds 18.5 / 24 to the day number. A leap day in a year divisible by 400
// is accepted.
TEST(TgaDate, EncodesDaysSinceTheEpochWithTimeAsFraction) {
  double v = -1;
  ASSERT_TRUE(ox::EncodeTGADate(12, 30, 1899, 0, 0, 0, v));
  EXPECT_DOUBLE_EQ(v, 0);
  ASSERT_TRUE(ox::EncodeTGADate(1, 1, 1900, 12, 0, 0, v));
  EXPECT_DOUBLE_EQ(v, 2.5);
  ASSERT_TRUE(ox::EncodeTGADate(7, 14, 2021, 18, 30, 0, v));
  EXPECT_DOUBLE_EQ(v, 44391 + 18.5 / 24);
  ASSERT_TRUE(ox::EncodeTGADate(2, 29, 2000, 0, 0, 0, v));
  EXPECT_DOUBLE_EQ(v, 36585);
}

// These cases cover a month or day out of range, a leap day in a century year that is not
// divisible by 400, a day past the month's length, a year outside the accepted range, and an hour,
// minute or second at its upper bound.
TEST(TgaDate, RefusesImpossibleDates) {
  const int cases[][6] = {
      {0, 1, 2000, 0, 0, 0},  {13, 1, 2000, 0, 0, 0}, {1, 0, 2000, 0, 0, 0},  {1, 32, 2000, 0, 0, 0},
      {2, 29, 1900, 0, 0, 0}, {2, 30, 2000, 0, 0, 0}, {4, 31, 2000, 0, 0, 0}, {1, 1, 0, 0, 0, 0},
      {1, 1, 2500, 0, 0, 0},  {1, 1, 2000, 24, 0, 0}, {1, 1, 2000, 0, 60, 0}, {1, 1, 2000, 0, 0, 60},
  };
  for (const auto& c : cases) {
    double v = 123;
    EXPECT_FALSE(ox::EncodeTGADate(c[0], c[1], c[2], c[3], c[4], c[5], v)) << c[0] << "/" << c[1] << "/" << c[2];
    // A refused date must leave the output untouched, so the value preset to 123 must survive.
    EXPECT_EQ(v, 123);
  }
}

TEST(TgaExtension, ReadFromTheAreaTheFooterPointsTo) {
  TgaFile f = OnePixel();
  f.extension = FullExtension();
  ReaderOptions options;
  // The reader must add the footer's extension offset to the position where the stream stood when
  // it was called. Without that, the 37 bytes in front would shift every field.
  options.Prefix = std::vector<uint8_t>(37, 0xEE);  // offsets count from the image start
  auto run = oxtest::RunReader(ox::TGAReadStream, f.Build(), options);
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Params.TGA_Author, "Ann Author");
  EXPECT_EQ(run->Params.TGA_ImageName, "Job 7");
  // This is the same value the encoding test gets for the fixture's date and time, with the time
  // as 18.5 / 24 of a day.
  EXPECT_DOUBLE_EQ(run->Params.TGA_Date, 44391 + 18.5 / 24);
  EXPECT_EQ(run->Params.TGA_Background, (ox::TRGB{10, 20, 30}));
  EXPECT_DOUBLE_EQ(run->Params.TGA_AspectRatio, 4.0 / 3.0);
  // The gamma is the ratio of its two stored numbers, 18 / 10 = 1.8; the aspect ratio is 4 / 3 in
  // the same way.
  EXPECT_DOUBLE_EQ(run->Params.TGA_Gamma, 1.8);
  EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 0), (ox::TRGB{1, 2, 3}));
}

// In every case the TGA parameters must come back as defaults: empty strings, gamma 2.2, aspect 1,
// black background and today's date.
TEST(TgaExtension, DefaultsWithoutAUsableArea) {
  const struct {
    const char* what;
    bool extension, footer;
    std::optional<uint32_t> offset;
    bool badDate;
  } cases[] = {
      {"no footer", false, false, std::nullopt, false},
      {"footer without extension", false, true, std::nullopt, false},
      {"extension offset 0", true, true, 0u, false},
      {"extension offset past the end", true, true, 0x7FFFFFF0u, false},
      {"extension with impossible date", true, true, std::nullopt, true},
  };
  for (const auto& c : cases) {
    TgaFile f = OnePixel();
    if (c.extension) {
      oxtest::TgaExtension e;
      // With an impossible date, this case also zeroes the aspect denominator, the gamma numerator
      // and the key, and clears the strings. So each field has only a degenerate value, and the
      // defaults checked below are expected for all of them.
      if (c.badDate) {
        e = FullExtension();
        e.month = 2;
        e.day = 30;
        e.aspectDen = 0;
        e.gammaNum = 0;
        e.key[0] = e.key[1] = e.key[2] = 0;
        e.author.clear();
        e.jobName.clear();
      }
      f.extension = e;
    }
    f.footer = c.footer;
    f.extensionOffset = c.offset;
    // Today's value is sampled before and after the read, so a day change during the test still
    // matches one of the two.
    const double before = ox::TGAToday();
    auto run = oxtest::RunReader(
        [](ox::TOXStream& s, ox::TOXBitmap& b, ox::TIOParams& p, ox::TProgressRec& pr, bool h,
           std::unique_ptr<ox::TOXBitmap>& a) {
          // What a previous image may have left.
          p.TGA_Author = "old";
          // Each of these old values must be overwritten; a reader that only writes fields it
          // finds would leave them.
          p.TGA_ImageName = "old";
          p.TGA_Gamma = 1;
          p.TGA_AspectRatio = 2;
          p.TGA_Background = ox::TRGB{1, 1, 1};
          p.TGA_Date = 5;
          ox::TGAReadStream(s, b, p, pr, h, a);
        },
        f.Build());
    const double after = ox::TGAToday();
    EXPECT_FALSE(run->Aborting) << c.what;
    EXPECT_EQ(run->Params.TGA_Author, "") << c.what;
    EXPECT_EQ(run->Params.TGA_ImageName, "") << c.what;
    EXPECT_DOUBLE_EQ(run->Params.TGA_Gamma, 2.2) << c.what;
    EXPECT_DOUBLE_EQ(run->Params.TGA_AspectRatio, 1) << c.what;
    EXPECT_EQ(run->Params.TGA_Background, (ox::TRGB{0, 0, 0})) << c.what;
    EXPECT_TRUE(run->Params.TGA_Date == before || run->Params.TGA_Date == after) << c.what;
    EXPECT_EQ(run->Bitmap.Pixels_ox24RGB(0, 0), (ox::TRGB{1, 2, 3})) << c.what;
  }
}

// The extension lives after the pixel data, yet a header-only read must still reach it through the
// footer.
TEST(TgaExtension, HeaderOnlyReadsTheExtensionToo) {
  TgaFile f = OnePixel();
  f.extension = FullExtension();
  ReaderOptions options;
  options.HeaderOnly = true;
  auto run = oxtest::RunReader(ox::TGAReadStream, f.Build(), options);
  EXPECT_FALSE(run->Aborting);
  EXPECT_EQ(run->Params.TGA_Author, "Ann Author");
  EXPECT_TRUE(run->Bitmap.IsEmpty());
}

}  // namespace
