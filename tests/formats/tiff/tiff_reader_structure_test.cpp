// The container: header variants, page selection and counting, directory
// damage, strips without counts, tiles, resolution, tags into TIOParams,
// hostile numbers, orientation, parameters-only reads, EXIF.
#include <gtest/gtest.h>

#include "formats/tiff/orientation.h"
#include "formats/tiff/tiff_exif.h"
#include "formats/tiff/tiff_jpeg_hook.h"
#include "formats/tiff/tiff_reader_test_util.h"
#include "support/fax_encoder.h"

namespace {

using namespace oxtest;

// A grey page of w x h whose pixel (x, y) is x + 10 y, one strip.
TiffPage GreyPage(uint32_t w, uint32_t h, std::function<void(TiffBuilder&)> extra = nullptr) {
  // Rows are filled top to bottom, so byte y * w + x holds x + 10 y, cut to 8 bits; in a 5 x 3
  // page pixel (4, 2) is 24.
  std::vector<uint8_t> data;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) data.push_back(uint8_t(x + 10 * y));
  // The lambda copies w, h and extra because BuildTiffFile calls it later, after this function has
  // returned.
  return TiffPage{[=](TiffBuilder& b) {
                    // An 8-bit, one-sample page with photometric 1 (BlackIsZero), compression 1
                    // (none) and no RowsPerStrip tag; BuildTiffFile adds the strip offset and
                    // count tags after these.
                    PageTags(b, w, h, 8, 1, 1, 1);
                    if (extra) extra(b);
                  },
                  {data}};
}

// Each of the four header kinds must give the same pixels and report the byte order and BigTIFF
// flag it found.
TEST(TiffStructure, ClassicBigTiffAndBothByteOrdersReadTheSamePage) {
  for (bool le : {true, false})
    for (bool big : {false, true}) {
      SCOPED_TRACE(std::string(le ? "II" : "MM") + (big ? " BigTIFF" : " classic"));
      TiffLoad l;
      // Set in these tests wherever samples are read back through Pixels_ox8.
      l.params.IsNativePixelFormat = true;
      l.Run(BuildTiffFile({GreyPage(5, 3)}, le, big));
      ASSERT_FALSE(l.aborting);
      // The last pixel of the 5 x 3 page: 4 + 10 * 2 = 24.
      EXPECT_EQ(l.bitmap.Pixels_ox8(4, 2), 24);
      EXPECT_EQ(l.params.TIFF_BigTIFF, big);
      EXPECT_EQ(l.params.TIFF_ByteOrder, le ? ox::ioLittleEndian : ox::ioBigEndian);
    }
}

TEST(TiffStructure, VersionZeroIsClassic) {
  std::vector<uint8_t> file = BuildTiffFile({GreyPage(2, 2)});
  // Bytes 2 and 3 of the header hold the version number; with both zeroed the page must still
  // load.
  file[2] = 0;
  file[3] = 0;
  TiffLoad l;
  l.Run(file);
  EXPECT_FALSE(l.aborting);
}

struct HeaderCase {
  const char* name;
  size_t at;
  uint8_t value;
};
TEST(TiffStructure, BadHeadersAbort) {
  // In a little-endian classic header, byte 0 starts the byte-order mark and bytes 4 to 7 hold the
  // first directory offset; 0x7F in byte 7 makes that offset at least 0x7F000000, far past this
  // small file.
  const HeaderCase cases[] = {{"bad byte order", 0, 'X'}, {"first offset 0", 4, 0}, {"first offset beyond", 7, 0x7F}};
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = BuildTiffFile({GreyPage(2, 2)});
    // Zeroing all four offset bytes gives offset 0; the write below then stores the case's own
    // value at its byte.
    if (c.at == 4) file[4] = file[5] = file[6] = file[7] = 0;
    file[c.at] = c.value;
    TiffLoad l;
    l.Run(file);
    EXPECT_TRUE(l.aborting);
  }
  // A zero-length stream must be refused as well.
  TiffLoad empty;
  empty.Run({});
  EXPECT_TRUE(empty.aborting);
}

TEST(TiffStructure, PagesAreSelectedAndCounted) {
  const std::vector<uint8_t> file = BuildTiffFile({GreyPage(2, 2), GreyPage(3, 2), GreyPage(4, 2)});
  // Index 3 is one past the last page.
  for (int32_t index = 0; index < 4; ++index) {
    SCOPED_TRACE(index);
    TiffLoad l;
    l.params.SetImageIndex(index);
    l.Run(file);
    // Even the refused index reports all three pages.
    EXPECT_EQ(l.numi, 3);
    EXPECT_EQ(l.params.ImageCount(), 3);
    EXPECT_EQ(l.aborting, index == 3);  // the page count itself names no page
    if (index < 3) {
      // Page i was built 2 + i pixels wide, so the width shows which page was read.
      EXPECT_EQ(l.bitmap.Width(), 2 + index);
    }
  }
}

TEST(TiffStructure, DirectoryLoopingToItselfCountsOnce) {
  // A little-endian classic file with one directory, built by hand.
  TiffBuilder b(true, false);
  b.NewDirectory();
  PageTags(b, 1, 1, 8, 1, 1, 1);
  // StripOffsets 8 and StripByteCounts 1: the single sample is the byte at offset 8, whatever it
  // holds.
  b.Add(273, 4, {8}).Add(279, 4, {1});
  // The next-directory link points back to directory 0; the load must still end and count one
  // page.
  b.LinkTo(0);
  TiffLoad l;
  l.Run(b.Build());
  EXPECT_FALSE(l.aborting);
  EXPECT_EQ(l.numi, 1);
}

TEST(TiffStructure, StripsWithoutCountsAndRowsPerStripZero) {
  // Uncompressed: the computed size; compressed: the rest of the stream.
  TiffPage none = GreyPage(4, 3, [](TiffBuilder& b) { b.Add(278, 4, {0}); });
  // Drops the StripByteCounts tag; RowsPerStrip 0 comes from the extra tag.
  none.WriteCounts = false;
  TiffLoad a;
  a.params.IsNativePixelFormat = true;
  a.Run(BuildTiffFile({none}));
  ASSERT_FALSE(a.aborting);
  // The one strip must cover all three rows: pixel (3, 2) is 3 + 20 = 23.
  EXPECT_EQ(a.bitmap.Pixels_ox8(3, 2), 23);

  const FaxRows rows = RandomFaxRows(40, 5, 0.1, 2);
  // One bit, one sample, photometric 0 (WhiteIsZero) and compression 4 (CCITT Group 4) over 40 x 5
  // pixels; the strip is the encoded fax data.
  TiffPage g4{[](TiffBuilder& b) { PageTags(b, 40, 5, 1, 1, 0, 4); }, {EncodeFax(rows, 40, {})}};
  // Without a count, the compressed strip runs to the end of the stream, which is its own end
  // because BuildTiffFile puts the blocks last.
  g4.WriteCounts = false;
  TiffLoad c;
  c.Run(BuildTiffFile({g4}));
  ASSERT_FALSE(c.aborting);
  // At 40 pixels a row is five whole bytes, so clearing the padding changes nothing here; it
  // matters only for widths that end mid-byte.
  EXPECT_EQ(BilevelRows(c.bitmap), ClearPadding(rows, 40));
}

TEST(TiffStructure, TagsIntoParams) {
  TiffLoad l;
  l.Run(BuildTiffFile({GreyPage(2, 2, [](TiffBuilder& b) {
    // ResolutionUnit 3 is centimetres, so the resolutions below come back converted to dots per
    // inch.
    b.Add(296, 3, {3});
    // A rational packs its numerator in the low 32 bits and its denominator in the high 32: 100/1
    // pixels per centimetre, 100 * 2.54 = 254 dpi.
    b.Add(282, 5, {100 | uint64_t(1) << 32});
    // 200/1 per centimetre gives 508 dpi.
    b.Add(283, 5, {200 | uint64_t(1) << 32});
    // FillOrder 3 is neither 1 nor 2, so the default 1 must remain.
    b.Add(266, 3, {3});
    // PageNumber carries two values: this page's number and the page count.
    b.Add(297, 3, {4, 9});
    b.AddAscii(285, "page name");
    b.AddAscii(269, "doc");
    // NewSubfileType 2 marks one page of a multi-page image.
    b.Add(254, 4, {2});
  })}));
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.params.DpiX(), 254);
  // The EXIF resolution is also reported per inch, not per centimetre.
  EXPECT_DOUBLE_EQ(l.params.EXIF_XResolution(), 254);
  EXPECT_EQ(l.params.DpiY(), 508);
  EXPECT_EQ(l.params.TIFF_FillOrder, 1);  // 3 is no fill order
  EXPECT_EQ(l.params.TIFF_PageNumber, 4);
  EXPECT_EQ(l.params.TIFF_PageCount, 9);
  EXPECT_EQ(l.params.TIFF_PageName, "page name");
  EXPECT_EQ(l.params.TIFF_DocumentName, "doc");
  EXPECT_EQ(l.params.TIFF_NewSubfileType, 2);
  EXPECT_EQ(l.params.TIFF_Compression, ox::ioTIFF_UNCOMPRESSED);
}

TEST(TiffStructure, BitsPerSampleItemsMustAgree) {
  for (uint64_t third : {8, 16}) {
    TiffPage page{[=](TiffBuilder& b) {
                    // Three BitsPerSample items for an RGB page; only equal items are accepted.
                    b.Add(256, 4, {1}).Add(257, 4, {1}).Add(258, 3, {8, 8, third});
                    // Compression 1, photometric 2 (RGB) and three samples per pixel; the data {1,
                    // 2, 3} is the one pixel of a 1 x 1 page.
                    b.Add(259, 3, {1}).Add(262, 3, {2}).Add(277, 3, {3});
                  },
                  {{1, 2, 3}}};
    TiffLoad l;
    l.Run(BuildTiffFile({page}));
    // Mixed sizes (8, 8, 16) are refused.
    EXPECT_EQ(l.aborting, third != 8);
    if (third == 8) {
      EXPECT_EQ(l.params.BitsPerSample, 8);
    }
  }
}

// Numbers from a hostile file: no crash, no huge allocation, a refusal.
struct HostileCase {
  const char* name;
  std::function<void(TiffBuilder&)> tags;
};
TEST(TiffStructure, HostileNumbersAreRefusedOrBounded) {
  // A 10^9 x 10^9 page backed by 16 bytes, sample sizes and counts out of range, a tile width of
  // 0, and a page with only a height must all abort.
  const HostileCase cases[] = {
      {"huge page in a tiny file", [](TiffBuilder& b) { PageTags(b, 1000000000, 1000000000, 1, 1, 0, 4); }},
      {"bits per sample 0", [](TiffBuilder& b) { PageTags(b, 4, 4, 0, 1, 1, 1); }},
      {"bits per sample 255", [](TiffBuilder& b) { PageTags(b, 4, 4, 255, 1, 1, 1); }},
      {"samples per pixel 0", [](TiffBuilder& b) { PageTags(b, 4, 4, 8, 0, 1, 1); }},
      {"samples per pixel 60000", [](TiffBuilder& b) { PageTags(b, 4, 4, 8, 60000, 1, 1); }},
      {"zero tile size", [](TiffBuilder& b) { PageTags(b, 4, 4, 8, 1, 1, 1); b.Add(322, 4, {0}).Add(323, 4, {16}); }},
      {"no width", [](TiffBuilder& b) { b.Add(257, 4, {4}); }},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    TiffLoad l;
    // Every case gets the same 16-byte strip with its offset and count, so only the tags differ
    // between cases.
    l.Run(BuildTiffFile({TiffPage{c.tags, {std::vector<uint8_t>(16, 0x55)}}}));
    EXPECT_TRUE(l.aborting);
  }
  // A strip count larger than the file and an offset beyond it: decoded
  // from what is there, the rest of the page stays blank, and the load
  // says the file was cut short.
  TiffBuilder b(true, false);
  b.NewDirectory();
  // A 4 x 4 page with RowsPerStrip 2: strip 0 holds rows 0 and 1, strip 1 holds rows 2 and 3.
  PageTags(b, 4, 4, 8, 1, 1, 1, 2);
  // Strip 0 starts at byte 8 with a count of 0x7FFFFFFF; strip 1 starts at 0x7FFFFFF0 with 8
  // bytes. Both run past the end of the file.
  b.Add(273, 4, {8, 0x7FFFFFF0}).Add(279, 4, {0x7FFFFFFF, 8});
  const std::vector<uint8_t> file = b.Build();
  TiffLoad l;
  l.params.IsNativePixelFormat = true;
  l.Run(file);
  EXPECT_TRUE(l.aborting);
  ASSERT_EQ(l.bitmap.Width(), 4);
  // Row 0 is decoded from the file's own bytes starting at offset 8.
  EXPECT_EQ(l.bitmap.Pixels_ox8(0, 0), file[8]);
  // Row 3 lies in strip 1, which has no bytes in the file, so it stays 0.
  EXPECT_EQ(l.bitmap.Pixels_ox8(0, 3), 0);
}

TEST(TiffStructure, TilesAndASingleTile) {
  // A 5 x 3 page in 4 x 2 tiles: tile t holds the value 10 t + row.
  std::vector<std::vector<uint8_t>> tiles;
  // Four tiles: ceil(5 / 4) = 2 across and ceil(3 / 2) = 2 down, in row-major order.
  for (int t = 0; t < 4; ++t) {
    std::vector<uint8_t> tile;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) tile.push_back(uint8_t(10 * t + r));
    tiles.push_back(tile);
  }
  TiffPage page{[](TiffBuilder& b) {
                  PageTags(b, 5, 3, 8, 1, 1, 1);
                  b.Add(322, 4, {4}).Add(323, 4, {2});
                },
                tiles, true};
  const std::vector<uint8_t> file = BuildTiffFile({page});
  TiffLoad whole;
  whole.params.IsNativePixelFormat = true;
  whole.Run(file);
  ASSERT_FALSE(whole.aborting);
  ASSERT_EQ(whole.bitmap.Width(), 5);
  EXPECT_EQ(whole.bitmap.Pixels_ox8(0, 0), 0);
  // Pixel (4, 1) is column 0 of tile 1 (top row, right column), in its row 1: 10 + 1 = 11.
  EXPECT_EQ(whole.bitmap.Pixels_ox8(4, 1), 11);
  // Pixel (4, 2) is in tile 3 (bottom right), in its row 0: 30; the tile's columns past x = 4 and
  // its row past y = 2 are cut off.
  EXPECT_EQ(whole.bitmap.Pixels_ox8(4, 2), 30);

  TiffLoad one;
  one.params.IsNativePixelFormat = true;
  // Asks for tile 3 alone.
  one.params.TIFF_GetTile = 3;
  one.Run(file);
  ASSERT_FALSE(one.aborting);
  // The single tile comes back at its full 4 x 2 size, including the part outside the 5 x 3 page.
  EXPECT_EQ(one.bitmap.Width(), 4);
  EXPECT_EQ(one.bitmap.Height(), 2);
  // Row 1 of tile 3: 10 * 3 + 1 = 31.
  EXPECT_EQ(one.bitmap.Pixels_ox8(0, 1), 31);
}

TEST(TiffStructure, PreviewFillsParamsOnly) {
  TiffLoad l;
  // The second argument asks for a parameters-only read.
  l.Run(BuildTiffFile({GreyPage(7, 3), GreyPage(2, 2)}), true);
  EXPECT_FALSE(l.aborting);
  EXPECT_TRUE(l.bitmap.IsEmpty());
  // The width comes from the first page (7), not the second.
  EXPECT_EQ(l.params.Width, 7);
  EXPECT_EQ(l.params.ImageCount(), 2);
}

TEST(TiffStructure, ExifThumbnailLargerThan400IsRefused) {
  for (uint32_t w : {400u, 401u}) {
    TiffLoad l;
    // The third argument reads the file as an EXIF thumbnail; 400 pixels is the widest one
    // accepted.
    l.Run(BuildTiffFile({GreyPage(w, 10)}), false, true);
    EXPECT_EQ(l.aborting, w > 400);
  }
}

// Pixel (x, y) of a 3 x 2 page holds x + 10 y; after turning, the pixel at
// each corner says where it came from.
struct OrientationCase {
  int orientation;
  int32_t width;
  uint8_t topLeft, topRight, bottomLeft;
};
TEST(TiffStructure, OrientationTurnsThePageUpright) {
  // The rows before turning are 0 1 2 and 10 11 12. Orientation 6 gives a 2 x 3 page: its top-left
  // is the old bottom-left 10, its top-right the old top-left 0, and its bottom-left the old
  // bottom-right 12. Orientations 5 to 8 swap width and height.
  const OrientationCase cases[] = {{1, 3, 0, 2, 10}, {2, 3, 2, 0, 12},  {3, 3, 12, 10, 2}, {4, 3, 10, 12, 0},
                                   {5, 2, 0, 10, 2}, {6, 2, 10, 0, 12}, {7, 2, 12, 2, 10}, {8, 2, 2, 12, 0}};
  for (const OrientationCase& c : cases) {
    SCOPED_TRACE(c.orientation);
    TiffLoad l;
    l.params.IsNativePixelFormat = true;
    // Turning is requested through this flag.
    l.params.TIFF_EnableAdjustOrientation = true;
    // Tag 274 (Orientation) as one SHORT, set per case.
    l.Run(BuildTiffFile({GreyPage(3, 2, [&](TiffBuilder& b) { b.Add(274, 3, {uint64_t(c.orientation)}); })}));
    ASSERT_FALSE(l.aborting);
    ASSERT_EQ(l.bitmap.Width(), c.width);
    EXPECT_EQ(l.bitmap.Pixels_ox8(0, 0), c.topLeft);
    EXPECT_EQ(l.bitmap.Pixels_ox8(c.width - 1, 0), c.topRight);
    EXPECT_EQ(l.bitmap.Pixels_ox8(0, l.bitmap.Height() - 1), c.bottomLeft);
  }
}

TEST(TiffStructure, OrientationOfABilevelPage) {
  // Nine pixels wide, so each 1-bit row spans two bytes.
  ox::TOXBitmap b(9, 2, ox::ox1g);
  b.Fill(1);
  // Only the top-left pixel is clear.
  b.SetPixels_ox1g(0, 0, false);
  // With orientation 6, the old top-left lands at the top-right of the turned 2 x 9 bitmap.
  ASSERT_TRUE(ox::AdjustTIFFOrientation(b, 6));
  ASSERT_EQ(b.Width(), 2);
  ASSERT_EQ(b.Height(), 9);
  EXPECT_FALSE(b.Pixels_ox1g(1, 0));
  // The new top-left comes from the old (0, 1), which was set.
  EXPECT_TRUE(b.Pixels_ox1g(0, 0));
}

TEST(TiffExif, DirectoriesIntoParams) {
  // Page directory pointing to an EXIF and a GPS directory, built by hand:
  // the builder places directories in order, so the offsets are known
  // after a first build.
  auto build = [](uint64_t exifAt, uint64_t gpsAt) {
    TiffBuilder b(true, false);
    b.NewDirectory();
    PageTags(b, 1, 1, 8, 1, 1, 1);
    b.Add(273, 4, {8}).Add(279, 4, {1});
    // Make (271) goes in the page directory, with LONG pointers to the EXIF directory (34665) and
    // the GPS directory (34853).
    b.AddAscii(271, "Maker").Add(34665, 4, {exifAt}).Add(34853, 4, {gpsAt});
    // Each directory's next link is 0, so the EXIF and GPS directories are not counted as pages.
    b.SetNextOffset(0);
    b.NewDirectory();
    // ExposureTime is the rational 1/250; UserComment is UNDEFINED bytes, an 8-byte character-code
    // prefix followed by the text.
    b.Add(33434, 5, {1 | uint64_t(250) << 32}).Add(37510, 7, {'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'h', 'i'});
    b.SetNextOffset(0);
    b.NewDirectory();
    // GPSVersionID is four BYTEs 2 2 0 0, followed by the latitude and longitude reference
    // letters.
    b.Add(0, 1, {2, 2, 0, 0}).AddAscii(19, "N").AddAscii(21, "E");
    // GPSLatitude is three rationals: 45/2 degrees, 0 minutes and 0 seconds.
    b.Add(2, 5, {uint64_t(45) | uint64_t(2) << 32, 0 | uint64_t(1) << 32, 0 | uint64_t(1) << 32});
    b.SetNextOffset(0);
    std::vector<uint8_t> f = b.Build();
    // The offsets of directories 1 and 2 are known only after a build.
    return std::make_pair(f, std::make_pair(b.DirectoryOffset(1), b.DirectoryOffset(2)));
  };
  // Zero pointers take the same space as real ones, so this build has the same layout as the
  // second.
  auto first = build(0, 0);
  auto file = build(first.second.first, first.second.second).first;
  TiffLoad l;
  l.Run(file);
  ASSERT_FALSE(l.aborting);
  // Only the page directory counts.
  EXPECT_EQ(l.numi, 1);
  EXPECT_TRUE(l.params.EXIF_HasEXIFData);
  EXPECT_EQ(l.params.EXIF_Make, "Maker");
  EXPECT_DOUBLE_EQ(l.params.EXIF_ExposureTime, 1.0 / 250);
  EXPECT_EQ(l.params.EXIF_UserComment, "hi");
  // The bytes 2 2 0 0 come back as 2.2.
  EXPECT_EQ(l.params.EXIF_GPSVersionID, "2.2");
  EXPECT_EQ(l.params.EXIF_GPSDestLatitudeRef, "N");
  EXPECT_EQ(l.params.EXIF_GPSDestLongitudeRef, "E");
  // 45/2 = 22.5 degrees: 22 whole degrees and 0.5 * 60 = 30 minutes.
  EXPECT_DOUBLE_EQ(l.params.EXIF_GPSLatitudeDegrees, 22);
  EXPECT_DOUBLE_EQ(l.params.EXIF_GPSLatitudeMinutes, 30);
  // No FNumber tag was written, and -1 is the value expected then.
  EXPECT_EQ(l.params.EXIF_FNumber, -1);
}

TEST(TiffExif, AbsentGpsVersionAndEXIFBlockEntry) {
  ox::TIOParams p;
  // With no GPS data, the default is the full four-part version string.
  EXPECT_EQ(p.EXIF_GPSVersionID, "2.2.0.0");
  // An APP1 EXIF block: "Exif", two zero bytes, then a TIFF structure
  // whose second directory is an uncompressed 2 x 1 grey thumbnail.
  std::vector<uint8_t> tiff = BuildTiffFile({GreyPage(1, 1, [](TiffBuilder& b) { b.AddAscii(272, "Model X"); }),
                                             GreyPage(2, 1)});
  // The block prefix: Exif and two zero bytes, placed before the TIFF header.
  std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
  block.insert(block.end(), tiff.begin(), tiff.end());
  // The first directory's tags fill the params.
  ASSERT_TRUE(ox::LoadEXIFBlock(block.data(), int64_t(block.size()), p));
  EXPECT_EQ(p.EXIF_Model, "Model X");
  EXPECT_TRUE(p.EXIF_HasEXIFData);
  ASSERT_TRUE(p.EXIF_Bitmap);
  EXPECT_EQ(p.EXIF_Bitmap->Width(), 2);
  // The same TIFF bytes without the Exif prefix are refused.
  EXPECT_FALSE(ox::LoadEXIFBlock(tiff.data(), int64_t(tiff.size()), p));
}

// JPEG pages wait for a JPEG decoder; with one installed, the data of an
// RGB page with tables has its first and third bytes exchanged.
int32_t FakeJpeg(ox::TOXStream&, ox::TOXStream*, bool, ox::TOXBitmap& target, ox::TIOParams& params,
                 ox::TProgressRec&, int32_t) {
  // Ignores its input and always yields the one RGB pixel 1, 2, 3.
  target.Allocate(1, 1, ox::ox24RGB);
  target.SetPixels_ox24RGB(0, 0, ox::TRGB{1, 2, 3});
  params.Width = 999;  // the reader must restore the page's own values
  return 1;
}
TEST(TiffJpeg, BlocksGoThroughTheInstalledDecoder) {
  for (bool tables : {false, true}) {
    TiffPage page{[=](TiffBuilder& b) {
                    // One RGB pixel: 8 bits, 3 samples, photometric 2 and compression 7 (JPEG).
                    PageTags(b, 1, 1, 8, 3, 2, 7);
                    // JPEGTables (347) as UNDEFINED bytes: only a start marker and an end marker.
                    if (tables) b.Add(347, 7, {0xFF, 0xD8, 0xFF, 0xD9});
                  },
                  {{0xFF, 0xD8, 0xFF, 0xD9}}};
    const std::vector<uint8_t> file = BuildTiffFile({page});
    // No decoder is installed yet, so the page is refused.
    TiffLoad without;
    without.Run(file);
    EXPECT_TRUE(without.aborting);
    // The decoder is global state shared by every later load.
    ox::SetTIFFJPEGDecoder(&FakeJpeg);
    TiffLoad with;
    with.Run(file);
    // Removed before any ASSERT can leave the test, so no later test sees the fake decoder.
    ox::SetTIFFJPEGDecoder(nullptr);
    ASSERT_FALSE(with.aborting);
    // The fake set Width to 999; the page's own 1 must be back.
    EXPECT_EQ(with.params.Width, 1);
    EXPECT_EQ(with.bitmap.Pixels_ox24RGB(0, 0), tables ? (ox::TRGB{3, 2, 1}) : (ox::TRGB{1, 2, 3}));
  }
}

}  // namespace
