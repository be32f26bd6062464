// The TIFF writer's file structure and choices: pages, BigTIFF, stream
// position, resolution, progress and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/exceptions.h"
#include "io/params/tiff_params.h"
#include "tiff_writer_test_util.h"

namespace {

using namespace ox;

// Returns the message of an EOXWriteError, or an empty string when the write succeeds; other
// exceptions pass through. The tests treat a non-empty result as a refusal.
std::string WriteError(const std::vector<TOXBitmap*>& pages, int32_t compression) {
  try {
    oxtest::WriteTiff(pages, compression);
  } catch (const EOXWriteError& e) {
    return e.what();
  }
  return "";
}

TEST(TiffWriter, MultiPageKeepsCountOrderAndPixels) {
  auto bilevel = oxtest::MakePage(ox1g, 300, 200, 1);
  auto rgb = oxtest::MakePage(ox24RGB, 50, 40, 2);
  auto palette = oxtest::MakePage(ox8p, 20, 70, 3);
  std::vector<TOXBitmap*> pages{bilevel.get(), rgb.get(), palette.get()};
  const auto file = oxtest::WriteTiff(pages, ioTIFF_AUTO);
  // Each page is read back by its index; page numbers count from 0, and every page reports a count
  // of 3.
  for (int32_t i = 0; i < 3; ++i) {
    oxtest::TiffReadBack back(file, i);
    ASSERT_FALSE(back.aborting) << "page " << i << ": " << back.error;
    EXPECT_EQ(back.params.ImageCount(), 3);
    EXPECT_EQ(back.params.TIFF_PageNumber, i);
    EXPECT_EQ(back.params.TIFF_PageCount, 3);
    EXPECT_TRUE(oxtest::SamePixels(*pages[size_t(i)], back.bitmap)) << "page " << i;
  }
  // Index 3 equals the page count, so the reader must abort.
  oxtest::TiffReadBack past(file, 3);
  EXPECT_TRUE(past.aborting);
}

TEST(TiffWriter, ForcedBigTIFFRoundTrips) {
  auto bilevel = oxtest::MakePage(ox1g, 517, 300, 4);
  auto rgb = oxtest::MakePage(ox24RGB, 64, 64, 5, true);
  std::vector<TOXBitmap*> pages{bilevel.get(), rgb.get()};
  // Both routes to BigTIFF are tried. With byOption false, the request goes through the helper's
  // bigTiff argument into params.TIFF_BigTIFF; with true, it goes through ForceBigTIFF alone.
  for (bool byOption : {false, true}) {
    TTIFFWriteOptions options;
    options.ForceBigTIFF = byOption;
    const auto file = oxtest::WriteTiff(pages, ioTIFF_AUTO, options, !byOption);
    // 16 bytes is the BigTIFF header size. Byte 2 is the low byte of the version (43 for BigTIFF,
    // 42 for classic) and byte 4 the offset size, read as in a little-endian header.
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(file[2], 43) << "BigTIFF version";
    EXPECT_EQ(file[4], 8) << "BigTIFF offset size";
    for (int32_t i = 0; i < 2; ++i) {
      oxtest::TiffReadBack back(file, i);
      ASSERT_FALSE(back.aborting) << back.error;
      EXPECT_TRUE(back.params.TIFF_BigTIFF);
      EXPECT_EQ(back.params.ImageCount(), 2);
      EXPECT_TRUE(oxtest::SamePixels(*pages[size_t(i)], back.bitmap)) << "page " << i;
    }
  }
}

TEST(TiffWriter, ClassicUnlessTheFileWouldPassTheLimit) {
  auto rgb = oxtest::MakePage(ox24RGB, 100, 100, 6);
  TTIFFWriteOptions options;
  // 100 × 100 × 3 = 30000 pixel bytes, so 31000 leaves room and the file stays classic, version
  // 42.
  options.ClassicLimit = 100 * 100 * 3 + 1000;  // room for the pixels and a directory
  const auto small = oxtest::WriteTiff({rgb.get()}, ioTIFF_UNCOMPRESSED, options);
  EXPECT_EQ(small[2], 42);

  // 29999 is below the pixel bytes alone, so the writer switches to BigTIFF.
  options.ClassicLimit = 100 * 100 * 3 - 1;  // the pixels alone pass it
  const auto big = oxtest::WriteTiff({rgb.get()}, ioTIFF_UNCOMPRESSED, options);
  EXPECT_EQ(big[2], 43);
  oxtest::TiffReadBack back(big);
  ASSERT_FALSE(back.aborting) << back.error;
  EXPECT_TRUE(back.params.TIFF_BigTIFF);
  EXPECT_TRUE(oxtest::SamePixels(*rgb, back.bitmap));

  // A second page that would pass it turns the whole file into BigTIFF.
  options.ClassicLimit = 100 * 100 * 3 + 1000;
  // Two pages need about 60000 bytes, past the 31000 limit, so the first page also ends up in a
  // BigTIFF file.
  const auto two = oxtest::WriteTiff({rgb.get(), rgb.get()}, ioTIFF_UNCOMPRESSED, options);
  EXPECT_EQ(two[2], 43);
  oxtest::TiffReadBack second(two, 1);
  ASSERT_FALSE(second.aborting) << second.error;
  EXPECT_EQ(second.params.ImageCount(), 2);
  EXPECT_TRUE(oxtest::SamePixels(*rgb, second.bitmap));
}

TEST(TiffWriter, OffsetsCountFromTheStreamPositionAtEntry) {
  auto page = oxtest::MakePage(ox8g, 90, 80, 7);
  // 100 bytes of 0xEE precede the write position; the writer must append from offset 100 and leave
  // those bytes alone.
  TOXMemoryStream stream(std::vector<uint8_t>(100, 0xEE));
  stream.Seek(0, soEnd);
  TIOParams params;
  params.TIFF_Compression = ioTIFF_LZW;
  TProgressRec rec;
  TIFFWriteStream(stream, {page.get()}, params, rec);
  EXPECT_EQ(stream.Data()[0], 0xEE) << "bytes before the position were changed";
  EXPECT_EQ(stream.Data()[100], 'I');
  // Skipping 100 bytes gives the reader the file as it starts at the entry position, so its
  // offsets must have been counted from there.
  oxtest::TiffReadBack back(stream.Data(), 0, 100);
  ASSERT_FALSE(back.aborting) << back.error;
  EXPECT_TRUE(oxtest::SamePixels(*page, back.bitmap));
}

TEST(TiffWriter, ResolutionInDotsPerInch) {
  auto page = oxtest::MakePage(ox1g, 64, 64, 8);
  const auto file = oxtest::WriteTiff({page.get()}, ioTIFF_G4FAX, {}, false, 200, 400);
  oxtest::TiffReadBack back(file);
  ASSERT_FALSE(back.aborting);
  EXPECT_EQ(back.params.DpiX(), 200);
  EXPECT_EQ(back.params.DpiY(), 400);
  // Resolution unit 2 means inches in the TIFF and EXIF tag.
  EXPECT_EQ(back.params.EXIF_ResolutionUnit, 2);
}

TEST(TiffWriter, BilevelPagesAreWhiteIsZero) {
  auto page = oxtest::MakePage(ox1g, 40, 10, 9);
  // The photometric tag is checked alike for a CCITT coder and for two general ones.
  for (int32_t choice : {ioTIFF_UNCOMPRESSED, ioTIFF_G4FAX, ioTIFF_LZW}) {
    oxtest::TiffReadBack back(oxtest::WriteTiff({page.get()}, choice));
    EXPECT_EQ(back.params.TIFF_PhotometInterpret, ioTIFF_WHITEISZERO) << choice;
  }
}

TEST(TiffWriter, FreshParametersChooseGroup4ForBilevelAndLZWForOthers) {
  TIOParams fresh;
  // A fresh TIOParams asks for Auto, which resolves to the same pair that Reported in the
  // round-trip test expects.
  EXPECT_EQ(fresh.TIFF_Compression, ioTIFF_AUTO);
  auto bilevel = oxtest::MakePage(ox1g, 40, 10, 10);
  auto grey = oxtest::MakePage(ox8g, 40, 10, 11);
  EXPECT_EQ(oxtest::TiffReadBack(oxtest::WriteTiff({bilevel.get()}, fresh.TIFF_Compression)).params.TIFF_Compression,
            ioTIFF_G4FAX);
  EXPECT_EQ(oxtest::TiffReadBack(oxtest::WriteTiff({grey.get()}, fresh.TIFF_Compression)).params.TIFF_Compression,
            ioTIFF_LZW);
}

TEST(TiffWriter, RefusesWhatItCannotWriteBeforeWritingAnything) {
  auto bilevel = oxtest::MakePage(ox1g, 16, 16, 12);
  auto rgb = oxtest::MakePage(ox24RGB, 16, 16, 13);
  auto cmyk = std::make_unique<TOXBitmap>(16, 16, oxCMYK);
  TOXBitmap empty;

  // JPEG refuses a 1-bit page with this exact message and refuses RGB too, and the CCITT coders
  // name themselves when refusing RGB. An unknown compression, a CMYK page, an empty bitmap and an
  // empty page list are all refused.
  EXPECT_EQ(WriteError({bilevel.get()}, ioTIFF_JPEG), "TIFF with JPEG compression cannot hold a 1-bit page");
  EXPECT_NE(WriteError({rgb.get()}, ioTIFF_JPEG), "");
  EXPECT_NE(WriteError({rgb.get()}, ioTIFF_G4FAX).find("CCITT"), std::string::npos);
  EXPECT_NE(WriteError({rgb.get()}, ioTIFF_CCITT1D).find("CCITT"), std::string::npos);
  EXPECT_NE(WriteError({rgb.get()}, ioTIFF_UNKNOWN), "");
  EXPECT_NE(WriteError({cmyk.get()}, ioTIFF_LZW), "");
  EXPECT_NE(WriteError({&empty}, ioTIFF_LZW), "");
  EXPECT_NE(WriteError({}, ioTIFF_LZW), "");

  // A refused second page leaves the stream as it was.
  TOXMemoryStream stream;
  TIOParams params;
  params.TIFF_Compression = ioTIFF_G4FAX;
  TProgressRec rec;
  // The first page alone would be accepted with G4; only the RGB second page is refused. The
  // stream staying empty shows that every page is checked before the first byte is written.
  EXPECT_THROW(TIFFWriteStream(stream, {bilevel.get(), rgb.get()}, params, rec), EOXWriteError);
  EXPECT_EQ(stream.Size(), 0);
}

TEST(TiffWriter, ProgressClimbsToOneHundred) {
  auto a = oxtest::MakePage(ox24RGB, 200, 300, 14);
  auto b = oxtest::MakePage(ox8g, 200, 300, 15);
  TOXMemoryStream stream;
  TIOParams params;
  std::vector<int> seen;
  TProgressRec rec;
  // Default params are used. Across both pages, each callback value must exceed the previous one,
  // and the last must be 100.
  rec.fOnProgress = [&](TOXObject*, int per) { seen.push_back(per); };
  TIFFWriteStream(stream, {a.get(), b.get()}, params, rec);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
}

TEST(TiffWriter, StopsWhenAborted) {
  auto page = oxtest::MakePage(ox24RGB, 200, 300, 16);
  TOXMemoryStream stream;
  TIOParams params;
  bool aborting = false;
  TProgressRec rec;
  rec.Aborting = &aborting;
  rec.fOnProgress = [&](TOXObject*, int per) {
    // Raising the flag at 30 percent makes the writer stop with EOXWriteError instead of
    // finishing.
    if (per >= 30) aborting = true;
  };
  EXPECT_THROW(TIFFWriteStream(stream, {page.get()}, params, rec), EOXWriteError);
}

TEST(TiffWriter, BitsPastTheWidthDoNotLeakIntoThePage) {
  // Padding bits of the last byte set black in the bitmap: the file's rows
  // must still read back white there and identical inside the width.
  auto page = oxtest::MakePage(ox1g, 13, 8, 17);
  // At width 13, byte 1 holds pixels 8 to 12 in its top five bits, most significant first. 0xF8
  // keeps those bits and sets the three padding bits to 0. SamePixels masks the same three bits,
  // so only the 13 pixels are compared.
  for (int32_t y = 0; y < 8; ++y) page->ScanLine(y)[1] &= 0xF8;
  for (int32_t choice : {ioTIFF_UNCOMPRESSED, ioTIFF_CCITT1D, ioTIFF_G3FAX2D, ioTIFF_G4FAX, ioTIFF_PACKBITS}) {
    oxtest::TiffReadBack back(oxtest::WriteTiff({page.get()}, choice));
    ASSERT_FALSE(back.aborting);
    EXPECT_TRUE(oxtest::SamePixels(*page, back.bitmap)) << choice;
  }
}

}  // namespace

namespace {

TEST(TiffWriterPages, AreNotChangedByWriting) {
  // The predictor and the bit inversion work on copies of the rows.
  for (TOXPixelFormat format : {ox1g, ox8g, ox24RGB, ox48RGB}) {
    // Page and copy share format and seed 18, so they start identical. Only ox24RGB pages get
    // alpha, which is then compared row by row after each write.
    auto page = oxtest::MakePage(format, 70, 30, 18, format == ox24RGB);
    auto copy = oxtest::MakePage(format, 70, 30, 18, format == ox24RGB);
    for (int32_t choice : {ioTIFF_UNCOMPRESSED, ioTIFF_LZW, ioTIFF_DEFLATE, ioTIFF_PACKBITS}) {
      oxtest::WriteTiff({page.get()}, choice);
      ASSERT_TRUE(oxtest::SamePixels(*copy, *page)) << int(format) << " " << choice;
      if (format == ox24RGB)
        for (int32_t y = 0; y < 30; ++y)
          ASSERT_EQ(oxtest::AlphaRow(*page, page->AlphaChannelOpt(), y),
                    oxtest::AlphaRow(*copy, copy->AlphaChannelOpt(), y));
    }
  }
}

}  // namespace
