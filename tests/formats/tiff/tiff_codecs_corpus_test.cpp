// Real TIFF strips from the shared corpus through the decompressors: the
// fax pages are compared with the plain PBM copies of the same pages, the
// other compressions with the uncompressed copy of the same picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/tiff/deflate_decompress.h"
#include "formats/tiff/fax_strip_decoder.h"
#include "formats/tiff/fill_order.h"
#include "formats/tiff/lzw_decompress.h"
#include "formats/tiff/packbits.h"
#include "formats/tiff/predictor.h"
#include "support/corpus.h"
#include "support/tiff_strip_extractor.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A bilevel page as displayed: rows of (width + 7) / 8 bytes, 1 = black
// (the PBM convention), padding bits cleared.
struct Page {
  int32_t Width = 0;
  int32_t Height = 0;
  // Holds Height rows of (Width + 7) / 8 bytes each, most significant bit first; a width of 13
  // gives 2 bytes per row, with the low 3 bits of the second byte unused.
  Bytes Bits;
};

// Zeroes the unused low bits of each row's last byte, so two pages compare equal whatever their
// decoders left there. For width 13, the mask is uint8_t(0xFF << 3) = 0xF8, which keeps the 5 real
// pixels.
void ClearPadding(Page& page) {
  const size_t bytes = size_t((page.Width + 7) / 8);
  // Without this return, a width divisible by 8 would give uint8_t(0xFF << 8) = 0 and wipe the
  // whole last byte of every row.
  if (page.Width % 8 == 0) return;
  const uint8_t mask = uint8_t(0xFF << (8 - page.Width % 8));
  for (int32_t y = 0; y < page.Height; ++y) page.Bits[size_t(y) * bytes + bytes - 1] &= mask;
}

// Returns false when the file cannot be split into strips and tags; callers assert on it or skip
// the file.
bool LoadTiff(const std::string& relative, oxtest::TiffStrips& tiff) {
  return oxtest::ExtractTiffStrips(oxtest::ReadFileBytes(oxtest::CorpusPath(relative)), tiff);
}

// Decodes a 1-bit page strip by strip, as the block decoder will.
Page DecodeBilevel(const oxtest::TiffStrips& tiff) {
  Page page;
  page.Width = tiff.Width;
  page.Height = tiff.Height;
  // Computed in 64 bits so that rowBytes * Height does not overflow int before the cast to size_t.
  const int64_t rowBytes = (int64_t(tiff.Width) + 7) / 8;
  page.Bits.assign(size_t(rowBytes * tiff.Height), 0);
  // TIFF compressions 2, 3 and 4 are the CCITT fax codings; the other cases below are 1 none, 5
  // LZW, 8 and 32946 Deflate, and 32773 PackBits.
  const bool fax = tiff.Compression >= 2 && tiff.Compression <= 4;
  // Black-is-zero fax pages and white-is-zero pages of the other compressions
  // arrive with their colours exchanged: undo it to get "1 = black".
  const bool invert = fax ? tiff.Photometric == 0 : tiff.Photometric == 1;
  int32_t y = 0;
  for (const Bytes& strip : tiff.Strips) {
    // The last strip may be short: with Height 1000 and RowsPerStrip 64, the sixteenth strip
    // starts at y = 960 and gets min(64, 40) = 40 rows.
    const int32_t rows = std::min(tiff.RowsPerStrip, tiff.Height - y);
    // A new fax decoder for each strip, since each strip is coded on its own and no state carries
    // over from the previous one.
    std::unique_ptr<ox::TFaxStripDecoder> faxDecoder;
    if (fax)
      faxDecoder = std::make_unique<ox::TFaxStripDecoder>(strip.data(), int64_t(strip.size()), tiff.Width,
                                                          tiff.Compression, tiff.T4Options, tiff.FillOrder);
    Bytes inflated;
    // The Deflate strip is inflated once, up to rows * rowBytes bytes, and then sliced into rows
    // at case 8. Rows beyond a short output stay zero.
    if (tiff.Compression == 8 || tiff.Compression == 32946)
      ox::InflateBlock(strip.data(), int64_t(strip.size()), inflated, rows * rowBytes);
    // lzw starts as null for each strip and is passed to every row call of that strip. The
    // null-source call after the rows ends it. consumed carries the PackBits read position from
    // row to row.
    void* lzw = nullptr;
    int64_t consumed = 0;
    for (int32_t r = 0; r < rows; ++r, ++y) {
      uint8_t* out = page.Bits.data() + size_t(y) * size_t(rowBytes);
      switch (tiff.Compression) {
        case 1:
          // A row is copied only if the strip holds all of it; otherwise it stays zero. Fill order
          // 2 stores bits least significant first, so each byte is reversed to the MSB-first
          // layout of Page.
          if ((r + 1) * rowBytes <= int64_t(strip.size())) std::copy_n(strip.data() + r * rowBytes, rowBytes, out);
          if (tiff.FillOrder == 2) ox::TIFFReverseBits(out, rowBytes);
          break;
        case 2:
        case 3:
        case 4:
          faxDecoder->DecodeRow(out);
          break;
        case 5: {
          const uint8_t* row =
              ox::TIFFLZWDecompress(strip.data(), int64_t(strip.size()), rowBytes, lzw, tiff.FillOrder);
          // A null row is recorded as a failure, but decoding goes on with that row left zero.
          EXPECT_NE(row, nullptr);
          if (row) std::copy_n(row, rowBytes, out);
          break;
        }
        case 8:
        case 32946:
          if ((r + 1) * rowBytes <= int64_t(inflated.size())) std::copy_n(inflated.data() + r * rowBytes, rowBytes, out);
          break;
        case 32773:
          ox::PackBitsDecodeRow(out, rowBytes, strip.data(), consumed, int64_t(strip.size()), tiff.FillOrder);
          break;
        default:
          break;
      }
      // Inversion also sets the padding bits, which ClearPadding clears again once all strips are
      // done.
      if (invert)
        for (int64_t i = 0; i < rowBytes; ++i) out[i] = uint8_t(~out[i]);
    }
    ox::TIFFLZWDecompress(nullptr, 0, 0, lzw, 1);
  }
  ClearPadding(page);
  return page;
}

// Copies a width by height window whose top left is (left, top) in the PBM; -1 keeps the full
// size. Pixels that fall outside the PBM stay 0 (white). For the crop 600, 900, 1024, 1024, output
// pixel (0, 0) is source pixel (600, 900).
Page LoadPbm(const std::string& relative, int32_t left = 0, int32_t top = 0, int32_t width = -1, int32_t height = -1) {
  oxtest::PbmImage pbm;
  EXPECT_TRUE(oxtest::ReadPbm(oxtest::ReadFileBytes(oxtest::CorpusPath(relative)), pbm)) << relative;
  Page page;
  page.Width = width < 0 ? pbm.Width : width;
  page.Height = height < 0 ? pbm.Height : height;
  const size_t srcBytes = size_t((pbm.Width + 7) / 8), dstBytes = size_t((page.Width + 7) / 8);
  page.Bits.assign(dstBytes * size_t(page.Height), 0);
  for (int32_t y = 0; y < page.Height && top + y < pbm.Height; ++y)
    for (int32_t x = 0; x < page.Width && left + x < pbm.Width; ++x) {
      const int32_t sx = left + x;
      // PBM bits are MSB first: pixel 605 sits in byte 75 at bit 7 - 5 = 2.
      if ((pbm.Bits[size_t(top + y) * srcBytes + size_t(sx / 8)] >> (7 - sx % 8)) & 1)
        page.Bits[size_t(y) * dstBytes + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    }
  return page;
}

// The first differing row, or -1.
int FirstDifferentRow(const Page& a, const Page& b) {
  // Pages of different sizes report row 0, so they never count as equal.
  if (a.Width != b.Width || a.Height != b.Height) return 0;
  const size_t bytes = size_t((a.Width + 7) / 8);
  // Whole rows are compared, padding bits included, which is why both page builders clear or never
  // set them.
  for (int32_t y = 0; y < a.Height; ++y)
    if (!std::equal(a.Bits.begin() + int64_t(y * bytes), a.Bits.begin() + int64_t((y + 1) * bytes),
                    b.Bits.begin() + int64_t(y * bytes)))
      return y;
  return -1;
}

struct FaxPageCase {
  const char* name;
  const char* tiff;
  const char* pbm;
  // name becomes the test name suffix through the lambda in INSTANTIATE_TEST_SUITE_P.
  int32_t left, top, width, height;  // crop of the PBM (width -1: whole page)
};

class FaxCorpusPage : public ::testing::TestWithParam<FaxPageCase> {};

TEST_P(FaxCorpusPage, MatchesThePlainCopyOfThePage) {
  OX_REQUIRE_CORPUS();
  const FaxPageCase& c = GetParam();
  oxtest::TiffStrips tiff;
  ASSERT_TRUE(LoadTiff(c.tiff, tiff)) << c.tiff;
  const Page expected = LoadPbm(c.pbm, c.left, c.top, c.width, c.height);
  const Page decoded = DecodeBilevel(tiff);
  // -1 means every row matched; otherwise the first bad row is printed.
  EXPECT_EQ(FirstDifferentRow(decoded, expected), -1) << c.tiff << " compression " << tiff.Compression;
}

// The ShearerCrop cases use compressions 1, 5, 8 and 32773, and are checked against the same crop
// of the PBM through the same DecodeBilevel path as the fax pages.
INSTANTIATE_TEST_SUITE_P(
    Corpus, FaxCorpusPage,
    ::testing::Values(FaxPageCase{"ScanFeynG4", "scans/feyn.tif", "scans/feyn.pbm", 0, 0, -1, -1},
                      FaxPageCase{"ScanScotsG4", "scans/scots-frag.tif", "scans/scots-frag.pbm", 0, 0, -1, -1},
                      FaxPageCase{"ScanShearerG4", "scans/shearer.148.tif", "scans/shearer.148.pbm", 0, 0, -1, -1},
                      FaxPageCase{"FeynMH", "tiff/feyn_mh.tif", "scans/feyn.pbm", 0, 0, -1, -1},
                      FaxPageCase{"FeynG3_1D", "tiff/feyn_g3_1d.tif", "scans/feyn.pbm", 0, 0, -1, -1},
                      FaxPageCase{"FeynG3_2D", "tiff/feyn_g3_2d.tif", "scans/feyn.pbm", 0, 0, -1, -1},
                      FaxPageCase{"ShearerG4LsbFirst", "tiff/shearer_fill_lsb2msb_g4.tif", "scans/shearer.148.pbm",
                                  0, 0, -1, -1},
                      FaxPageCase{"ScotsG3_1DFill", "tiff/scots_g3_1d_fill.tif", "scans/scots-frag.pbm", 300, 800,
                                  1400, 1600},
                      FaxPageCase{"ScotsG3_2DStrips", "tiff/scots_g3_2d_strips.tif", "scans/scots-frag.pbm", 1400,
                                  1500, 1400, 1600},
                      FaxPageCase{"ShearerCropNone", "tiff/shearer_crop_none.tif", "scans/shearer.148.pbm", 600, 900,
                                  1024, 1024},
                      FaxPageCase{"ShearerCropLZW", "tiff/shearer_crop_lzw.tif", "scans/shearer.148.pbm", 600, 900,
                                  1024, 1024},
                      FaxPageCase{"ShearerCropDeflate", "tiff/shearer_crop_deflate.tif", "scans/shearer.148.pbm", 600,
                                  900, 1024, 1024},
                      FaxPageCase{"ShearerCropPackBits", "tiff/shearer_crop_packbits_bigendian.tif",
                                  "scans/shearer.148.pbm", 600, 900, 1024, 1024}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaxCorpus, BlackIsZeroAndWhiteIsZeroPairShowsTheSamePicture) {
  OX_REQUIRE_CORPUS();
  oxtest::TiffStrips black, white;
  ASSERT_TRUE(LoadTiff("tiff/lept_pair_minisblack.tif", black));
  ASSERT_TRUE(LoadTiff("tiff/lept_pair_miniswhite.tif", white));
  // The two files differ in Photometric, and the invert step in DecodeBilevel brings both to 1 =
  // black.
  EXPECT_EQ(FirstDifferentRow(DecodeBilevel(black), DecodeBilevel(white)), -1);
}

// Damaged fax files: every strip decodes to the end without a sanitizer
// report or a hang. The count keeps the loop from passing when nothing in it
// was decoded.
TEST(FaxCorpus, DamagedFilesDecodeToTheEnd) {
  OX_REQUIRE_CORPUS();
  int decoded = 0;
  for (const char* name : {"bad/feyn_g3_2d_truncated.tif", "bad/scots_g4_garbled.tif", "bad/libtiff_fax3_bug_513.tiff",
                           "bad/crash-0da013a13571cc8eb457a39fee8db18f8a3c7127.tif",
                           "bad/crash-74d2a78403a5a59db1fb0a2b8735ac068a75f6e3.tif"}) {
    oxtest::TiffStrips tiff;
    // Unreadable files, files that are not fax, or files of implausible size are skipped, which
    // leaves decoded below 5 and fails the count check.
    if (!LoadTiff(name, tiff) || tiff.Compression < 2 || tiff.Compression > 4) continue;
    if (tiff.Width <= 0 || tiff.Width > 100000 || tiff.Height <= 0 || tiff.Height > 100000) continue;
    // The page itself is discarded; the test only needs decoding to finish.
    DecodeBilevel(tiff);
    ++decoded;
  }
  // Every listed file is a fax page we can read.
  EXPECT_EQ(decoded, 5);
}

TEST(FaxCorpus, GarbledG4PageKeepsTheRowsBeforeTheGarbage) {
  OX_REQUIRE_CORPUS();
  oxtest::TiffStrips tiff;
  ASSERT_TRUE(LoadTiff("bad/scots_g4_garbled.tif", tiff));
  const Page decoded = DecodeBilevel(tiff);
  const Page expected = LoadPbm("scans/scots-frag.pbm");
  // At least the first 101 rows must match before the garbage makes them differ.
  EXPECT_GT(FirstDifferentRow(decoded, expected), 100);
}

// LZW and Deflate pages of other kinds decode every row of every strip
// without a failure.
TEST(TiffCodecsCorpus, LzwAndDeflatePagesDecodeEveryRow) {
  OX_REQUIRE_CORPUS();
  for (const char* name : {"tiff/hopper_lzw.tif", "tiff/tetons_lzw_predictor.tif", "tiff/zier_palette_lzw.tif",
                           "tiff/tiff_strip_planar_lzw.tiff", "tiff/contrast1_deflate_predictor.tif",
                           "tiff/lept_gray_alpha.tif"}) {
    oxtest::TiffStrips tiff;
    ASSERT_TRUE(LoadTiff(name, tiff)) << name;
    // With planar configuration 2, each strip holds a single sample plane, so a row has one sample
    // per pixel. At width 100 with 3 eight-bit samples, a row is 300 bytes chunky and 100 bytes
    // planar.
    const int32_t samples = tiff.PlanarConfiguration == 2 ? 1 : tiff.SamplesPerPixel;
    const int64_t rowBytes = (int64_t(tiff.Width) * samples * tiff.BitsPerSample + 7) / 8;
    // Planes follow one another in the strip list, so the position of a strip within its plane
    // decides its row count. With Height 100 and RowsPerStrip 32 there are 4 strips per plane, and
    // strip 7 is the fourth of plane 1 with min(32, 100 - 96) = 4 rows.
    const int64_t stripsPerPlane = (tiff.Height + tiff.RowsPerStrip - 1) / tiff.RowsPerStrip;
    const ox::TTIFFPredictorParams predictor{tiff.Predictor, tiff.Compression, tiff.BitsPerSample,
                                             tiff.SamplesPerPixel, tiff.BigEndian};
    for (size_t s = 0; s < tiff.Strips.size(); ++s) {
      const Bytes& strip = tiff.Strips[s];
      const int64_t rows = std::min<int64_t>(tiff.RowsPerStrip, tiff.Height - int64_t(s % size_t(stripsPerPlane)) * tiff.RowsPerStrip);
      if (tiff.Compression == 5) {
        // A fresh LZW state for each strip, ended by the null-source call once its rows are read.
        void* id = nullptr;
        for (int64_t r = 0; r < rows; ++r) {
          uint8_t* row = ox::TIFFLZWDecompress(strip.data(), int64_t(strip.size()), rowBytes, id, tiff.FillOrder);
          ASSERT_NE(row, nullptr) << name << " strip " << s << " row " << r;
          ox::UndoTIFFPredictor(row, rowBytes, tiff.Width, tiff.PlanarConfiguration == 2, predictor);
        }
        ox::TIFFLZWDecompress(nullptr, 0, 0, id, 1);
      } else {
        Bytes inflated;
        // Any file that is not LZW is treated as Deflate here, and must inflate to exactly rows *
        // rowBytes bytes.
        EXPECT_EQ(ox::InflateBlock(strip.data(), int64_t(strip.size()), inflated, rows * rowBytes), rows * rowBytes)
            << name << " strip " << s;
      }
    }
  }
}


}  // namespace
