// Old-style JPEG pages (compression 6) that keep only the JPEG tables'
// pieces: the fixtures are encoded with libjpeg, one stream per strip or
// tile, and taken apart into the TIFF tags (quantisation and Huffman tables
// at offsets, restart interval, subsampling) and the bare scan data of each
// block. A page must decode exactly as the original streams do; damaged
// tables fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "formats/jpeg/jpeg_reader.h"
#include "formats/jpeg/jpeg_test_encoder.h"
#include "formats/tiff/tiff_ojpeg_tables.h"
#include "formats/tiff/tiff_reader_test_util.h"
#include "formats/tiff/tiff_ycbcr_to_rgb.h"
#include "support/corpus.h"
#include "support/png_reference.h"

namespace {

using namespace oxtest;

// The pieces of one baseline JPEG stream as libjpeg wrote it.
struct JpegPieces {
  std::map<int, std::vector<uint8_t>> q;        // by table id: 64 values
  std::map<int, std::vector<uint8_t>> dc, ac;   // by table id: 16 counts + values
  struct Component {
    int id, hv, tq, td = 0, ta = 0;
  };
  std::vector<Component> components;
  int restart = 0;
  std::vector<uint8_t> scan;  // entropy-coded data, up to the EOI marker
};

JpegPieces TakeApart(const std::vector<uint8_t>& j) {
  JpegPieces p;
  size_t i = 2;  // after SOI
  while (i + 4 <= j.size()) {
    EXPECT_EQ(j[i], 0xFF);
    const int code = j[i + 1];
    const size_t len = size_t(j[i + 2] << 8 | j[i + 3]);
    const size_t body = i + 4, end = i + 2 + len;
    if (code == 0xDB) {
      for (size_t k = body; k + 65 <= end; k += 65) {
        EXPECT_EQ(j[k] >> 4, 0);  // 8-bit tables only
        p.q[j[k] & 15] = std::vector<uint8_t>(j.begin() + int64_t(k) + 1, j.begin() + int64_t(k) + 65);
      }
    } else if (code == 0xC4) {
      for (size_t k = body; k + 17 <= end;) {
        size_t n = 0;
        for (size_t c = 0; c < 16; ++c) n += j[k + 1 + c];
        auto& kind = (j[k] >> 4) == 0 ? p.dc : p.ac;
        kind[j[k] & 15] = std::vector<uint8_t>(j.begin() + int64_t(k) + 1, j.begin() + int64_t(k + 17 + n));
        k += 17 + n;
      }
    } else if (code == 0xDD) {
      p.restart = j[body] << 8 | j[body + 1];
    } else if (code == 0xC0) {
      const int n = j[body + 5];
      for (int c = 0; c < n; ++c)
        p.components.push_back({j[body + 6 + 3 * c], j[body + 7 + 3 * c], j[body + 8 + 3 * c]});
    } else if (code == 0xDA) {
      const int n = j[body];
      for (int c = 0; c < n; ++c) {
        for (auto& comp : p.components)
          if (comp.id == j[body + 1 + 2 * c]) {
            comp.td = j[body + 2 + 2 * c] >> 4;
            comp.ta = j[body + 2 + 2 * c] & 15;
          }
      }
      p.scan.assign(j.begin() + int64_t(end), j.end() - 2);  // up to EOI
      return p;
    }
    i = end;
  }
  ADD_FAILURE() << "no scan in the stream";
  return p;
}

// A smooth picture: JPEG keeps it close, so colour mix-ups show.
uint8_t Sample(int x, int y, int c) {
  int v = c == 0 ? 20 + x * 3 + y * 2 : c == 1 ? 128 + (x - y) * 2 : 220 - y * 3 + x;
  return uint8_t(std::clamp(v, 0, 255));
}

enum class Kind { Grey, YCbCr22, YCbCr11, RGB };

struct PageSpec {
  Kind kind = Kind::YCbCr22;
  int width = 45, height = 37;
  bool tiled = false;
  int blockW = 32, blockH = 16;  // tile size, or rows per strip (blockW unused)
  int restartRows = 0;           // 0: no restart markers
  bool shareTables = true;       // components with the same table point to one copy
  bool littleEndian = true;
  // Damage: may change the table offsets (per kind: q, dc, ac) knowing the
  // final file size; tail is appended to the file.
  std::function<void(std::vector<uint64_t>& q, std::vector<uint64_t>& dc, std::vector<uint64_t>& ac,
                     uint64_t fileSize)>
      bend;
  std::vector<uint8_t> tail;
  bool omitAC = false;
  std::function<void(TiffBuilder&)> moreTags;
  std::function<uint8_t(int x, int y, int c)> picture = Sample;
};

struct BuiltPage {
  std::vector<uint8_t> file;
  RgbaImage expected;  // the original streams decoded by the JPEG reader, placed
};

int Components(Kind k) { return k == Kind::Grey ? 1 : 3; }

JpegSpec BlockSpec(const PageSpec& s, int w, int h, int x0, int y0) {
  JpegSpec j;
  j.width = w;
  j.height = h;
  j.jfif = false;
  j.quality = 90;
  j.restartRows = s.restartRows;
  if (s.kind == Kind::Grey) {
    j.in = j.coded = JCS_GRAYSCALE;
    j.components = 1;
  } else {
    j.in = JCS_RGB;
    j.coded = s.kind == Kind::RGB ? JCS_RGB : JCS_YCbCr;
    j.components = 3;
    j.subsample420 = s.kind == Kind::YCbCr22;
  }
  const bool grey = s.kind == Kind::Grey;
  const auto picture = s.picture;
  j.pixel = [=](int x, int y, int c) { return picture(x0 + x, y0 + y, grey ? 0 : c); };
  return j;
}

RgbaImage DecodeWithJpegReader(const std::vector<uint8_t>& jpeg) {
  ox::TOXMemoryStream stream(jpeg);
  ox::TOXBitmap bmp;
  ox::TIOParams params;
  bool aborting = false;
  ox::TProgressRec rec;
  rec.Aborting = &aborting;
  ox::ReadJPEGStream(stream, nullptr, bmp, params, rec, false, false, false, false, false, false, -1, false);
  EXPECT_FALSE(aborting);
  return BitmapToRgba(bmp);
}

BuiltPage BuildPage(const PageSpec& s) {
  ox::OXInitializeLibrary();
  BuiltPage out;
  out.expected.width = s.width;
  out.expected.height = s.height;
  out.expected.pixels.assign(size_t(s.width) * size_t(s.height) * 4, 0);
  const int n = Components(s.kind);

  // Every block encoded on its own, then taken apart.
  std::vector<std::vector<uint8_t>> scans;
  JpegPieces first;
  const int bw = s.tiled ? s.blockW : s.width;
  for (int y0 = 0; y0 < s.height; y0 += s.blockH) {
    for (int x0 = 0; x0 < s.width; x0 += bw) {
      const int h = s.tiled ? s.blockH : std::min(s.blockH, s.height - y0);
      const std::vector<uint8_t> jpeg = EncodeJpeg(BlockSpec(s, bw, h, x0, y0));
      JpegPieces p = TakeApart(jpeg);
      if (scans.empty()) {
        first = p;
      } else {
        EXPECT_EQ(p.q, first.q);
        EXPECT_EQ(p.dc, first.dc);
        EXPECT_EQ(p.ac, first.ac);
      }
      scans.push_back(p.scan);
      const RgbaImage block = DecodeWithJpegReader(jpeg);
      for (int y = 0; y < block.height && y0 + y < s.height; ++y)
        for (int x = 0; x < block.width && x0 + x < s.width; ++x)
          std::memcpy(out.expected.pixels.data() + (size_t(y0 + y) * size_t(s.width) + size_t(x0 + x)) * 4,
                      block.At(x, y), 4);
    }
  }
  EXPECT_EQ(int(first.components.size()), n);

  // The tables as the page keeps them: one copy per distinct table, or one
  // per component.
  std::vector<uint8_t> tables;
  const size_t count = static_cast<size_t>(n);
  std::vector<uint64_t> qOff(count), dcOff(count), acOff(count);
  std::map<std::pair<int, int>, uint64_t> placed;  // (kind, id) -> position in `tables`
  auto place = [&](int kind, int id, const std::vector<uint8_t>& t) {
    const auto key = std::make_pair(kind, id);
    if (s.shareTables && placed.count(key)) return placed[key];
    const uint64_t at = tables.size();
    tables.insert(tables.end(), t.begin(), t.end());
    placed[key] = at;
    return at;
  };
  for (int c = 0; c < n; ++c) {
    const auto& comp = first.components.at(size_t(c));
    qOff[size_t(c)] = place(0, comp.tq, first.q.at(comp.tq));
    dcOff[size_t(c)] = place(1, comp.td, first.dc.at(comp.td));
    acOff[size_t(c)] = place(2, comp.ta, first.ac.at(comp.ta));
  }
  const uint16_t photometric = s.kind == Kind::Grey ? 1 : s.kind == Kind::RGB ? 2 : 6;

  // Two passes: the directory's size does not depend on the offsets' values.
  uint64_t dataStart = 0;
  for (int pass = 0; pass < 2; ++pass) {
    TiffBuilder b(s.littleEndian, false);
    b.NewDirectory();
    PageTags(b, uint32_t(s.width), uint32_t(s.height), 8, uint16_t(n), photometric, 6,
             s.tiled ? 0 : uint32_t(s.blockH));
    b.Add(284, 3, {1});
    if (s.tiled) {
      b.Add(322, 4, {uint64_t(s.blockW)});
      b.Add(323, 4, {uint64_t(s.blockH)});
    }
    b.Add(512, 3, {1});
    if (first.restart) b.Add(515, 3, {uint64_t(first.restart)});
    std::vector<uint64_t> q = qOff, dc = dcOff, ac = acOff, offsets, counts;
    for (auto* v : {&q, &dc, &ac})
      for (auto& o : *v) o += dataStart;
    uint64_t at = dataStart + tables.size();
    for (const auto& scan : scans) {
      offsets.push_back(at);
      counts.push_back(scan.size());
      at += scan.size();
    }
    if (s.bend) s.bend(q, dc, ac, at + s.tail.size());
    b.Add(519, 4, q);
    b.Add(520, 4, dc);
    if (!s.omitAC) b.Add(521, 4, ac);
    if (s.kind == Kind::YCbCr22) b.Add(530, 3, {2, 2});
    if (s.kind == Kind::YCbCr11) b.Add(530, 3, {1, 1});
    if (s.moreTags) s.moreTags(b);
    b.Add(s.tiled ? 324 : 273, 4, offsets);
    b.Add(s.tiled ? 325 : 279, 4, counts);
    out.file = b.Build();
    dataStart = out.file.size();
  }
  out.file.insert(out.file.end(), tables.begin(), tables.end());
  for (const auto& scan : scans) out.file.insert(out.file.end(), scan.begin(), scan.end());
  out.file.insert(out.file.end(), s.tail.begin(), s.tail.end());
  return out;
}

// Loads the page and checks it against the original streams' decode (the
// same decoder: exact, but for YCbCr, which the TIFF reader converts itself
// and may round a level apart) and against the picture itself (lossy:
// close).
void ExpectDecodes(const PageSpec& s) {
  const BuiltPage page = BuildPage(s);
  TiffLoad l;
  l.Run(page.file);
  ASSERT_FALSE(l.aborting);
  ASSERT_EQ(l.bitmap.Width(), s.width);
  ASSERT_EQ(l.bitmap.Height(), s.height);
  const RgbaImage ours = BitmapToRgba(l.bitmap);
  const CompareResult exact = CompareRgba(ours, page.expected);
  const bool ycbcr = s.kind == Kind::YCbCr22 || s.kind == Kind::YCbCr11;
  EXPECT_LE(exact.maxAbsDiff, ycbcr ? 1 : 0) << exact.Describe();

  double sum = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      for (int c = 0; c < 3; ++c)
        sum += std::abs(int(ours.At(x, y)[c]) - int(s.picture(x, y, s.kind == Kind::Grey ? 0 : c)));
  EXPECT_LE(sum / (double(s.width) * s.height * 3), 4.0);
}

TEST(TiffOJPEGTables, YCbCr22Strips) { ExpectDecodes({}); }

TEST(TiffOJPEGTables, YCbCr22StripsBigEndianWithTablesPerComponent) {
  PageSpec s;
  s.littleEndian = false;
  s.shareTables = false;
  ExpectDecodes(s);
}

TEST(TiffOJPEGTables, YCbCr22TilesClippedAtThePageEdge) {
  PageSpec s;
  s.tiled = true;
  s.blockW = 32;
  s.blockH = 32;
  ExpectDecodes(s);
}

TEST(TiffOJPEGTables, YCbCr11Tiles) {
  PageSpec s;
  s.kind = Kind::YCbCr11;
  s.tiled = true;
  s.blockW = 16;
  s.blockH = 16;
  ExpectDecodes(s);
}

TEST(TiffOJPEGTables, GreyStrips) {
  PageSpec s;
  s.kind = Kind::Grey;
  s.blockH = 8;
  ExpectDecodes(s);
}

TEST(TiffOJPEGTables, GreyTiles) {
  PageSpec s;
  s.kind = Kind::Grey;
  s.tiled = true;
  s.blockW = 16;
  s.blockH = 32;
  ExpectDecodes(s);
}

TEST(TiffOJPEGTables, RGBStrips) {
  PageSpec s;
  s.kind = Kind::RGB;
  ExpectDecodes(s);
}

TEST(TiffOJPEGTables, RestartIntervalStripsAndTiles) {
  PageSpec s;
  s.restartRows = 1;
  s.blockH = 32;
  ExpectDecodes(s);
  s.tiled = true;
  s.blockW = 32;
  ExpectDecodes(s);
  s.kind = Kind::Grey;
  ExpectDecodes(s);
}

TEST(TiffOJPEGTables, OneTileAskedForAlone) {
  PageSpec s;
  s.tiled = true;
  s.blockW = 32;
  s.blockH = 32;
  const BuiltPage page = BuildPage(s);
  TiffLoad l;
  l.params.TIFF_GetTile = 1;  // the top right tile
  l.Run(page.file);
  ASSERT_FALSE(l.aborting);
  ASSERT_EQ(l.bitmap.Width(), 32);
  ASSERT_EQ(l.bitmap.Height(), 32);
  const RgbaImage ours = BitmapToRgba(l.bitmap);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < s.width - 32; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(ours.At(x, y)[c], page.expected.At(32 + x, y)[c]) << x << "," << y;
}

// The page's ReferenceBlackWhite and YCbCrCoefficients decide the colours,
// as they do for any YCbCr TIFF page: studio-range codes are stretched.
TEST(TiffOJPEGTables, ReferenceBlackWhiteAndCoefficientsApply) {
  // Grey bands (Cb = Cr = 128 whatever the coefficients) of three codes.
  const std::vector<int> grey = {16, 100, 235};
  auto rational = [](uint64_t num, uint64_t den) { return num | den << 32; };
  for (bool studio : {false, true}) {
    SCOPED_TRACE(studio);
    PageSpec s;
    s.kind = Kind::YCbCr11;
    s.width = 16;
    s.height = 24;
    s.blockH = 24;
    s.picture = [&](int, int y, int) { return uint8_t(grey[size_t(std::min(y / 8, 2))]); };
    if (studio)
      s.moreTags = [&](TiffBuilder& b) {
        b.Add(529, 5, {rational(299, 1000), rational(587, 1000), rational(114, 1000)});
        b.Add(532, 5, {rational(16, 1), rational(235, 1), rational(128, 1), rational(240, 1), rational(128, 1),
                       rational(240, 1)});
      };
    TiffLoad l;
    l.Run(BuildPage(s).file);
    ASSERT_FALSE(l.aborting);
    const RgbaImage ours = BitmapToRgba(l.bitmap);
    for (int band = 0; band < 3; ++band) {
      const double code = grey[size_t(band)];
      const double want = studio ? (code - 16) * 255 / 219 : code;
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(ours.At(8, band * 8 + 4)[c], want, 2.0) << band << " " << c;
    }
  }
}

// Tag values no conversion can use fall back to the defaults: full range.
TEST(TiffOJPEGTablesColour, UnusableTagValuesFallBackToTheDefaults) {
  const double nan = std::nan("");
  const ox::TTIFFYCbCrToRGB bad({0, 0, 0}, {16, 16, 128, 128, nan, 240});
  const ox::TTIFFYCbCrToRGB good({0.299, 0.587, 0.114}, {0, 255, 128, 255, 128, 255});
  for (int v : {0, 77, 255}) {
    // Cr, Cb, Y in memory order.
    uint8_t a[3] = {128, 128, uint8_t(v)}, b[3] = {128, 128, uint8_t(v)};
    bad.ConvertRow(a, 1);
    good.ConvertRow(b, 1);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(a[c], v);
      EXPECT_EQ(b[c], v);
    }
  }
  // Extreme but finite values clip instead of overflowing: a luma range of
  // 1e-300 codes sends every non-zero luma far past white, and chroma ranges
  // of 1e300 codes leave no colour, so the pixels become white and black.
  const ox::TTIFFYCbCrToRGB extreme({0.299, 0.587, 0.114}, {0, 1e-300, 0, 1e300, 0, 1e300});
  uint8_t p[6] = {0, 255, 255, 255, 0, 0};
  extreme.ConvertRow(p, 2);
  EXPECT_EQ(std::vector<uint8_t>(p, p + 6), (std::vector<uint8_t>{255, 255, 255, 0, 0, 0}));
}

// --- Damaged tables: the page is refused (Aborting), allocated and blank.

void ExpectRefused(const PageSpec& s) {
  const BuiltPage page = BuildPage(s);
  TiffLoad l;
  l.Run(page.file);
  EXPECT_TRUE(l.aborting);
  ASSERT_EQ(l.bitmap.Width(), s.width);
  ASSERT_EQ(l.bitmap.Height(), s.height);
  const RgbaImage ours = BitmapToRgba(l.bitmap);
  for (size_t i = 0; i < ours.pixels.size(); i += 4) ASSERT_EQ(ours.pixels[i], 0) << i / 4;
}

TEST(TiffOJPEGTablesDamaged, TableOffsetPastTheEnd) {
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    PageSpec s;
    s.bend = [kind](auto& q, auto& dc, auto& ac, uint64_t size) {
      (kind == 0 ? q : kind == 1 ? dc : ac)[1] = size + 1000;
    };
    ExpectRefused(s);
  }
}

TEST(TiffOJPEGTablesDamaged, QuantisationTableCutByTheEndOfTheFile) {
  PageSpec s;
  s.tail.assign(40, 1);
  s.bend = [](auto& q, auto&, auto&, uint64_t size) { q[0] = size - 40; };
  ExpectRefused(s);
}

TEST(TiffOJPEGTablesDamaged, HuffmanCountsCutByTheEndOfTheFile) {
  PageSpec s;
  s.tail.assign(10, 1);
  s.bend = [](auto&, auto& dc, auto&, uint64_t size) { dc[0] = size - 10; };
  ExpectRefused(s);
}

TEST(TiffOJPEGTablesDamaged, HuffmanValuesCutByTheEndOfTheFile) {
  PageSpec s;
  s.tail.assign(16, 0);
  s.tail[2] = 3;   // three codes of length 3 ...
  s.tail.push_back(0);
  s.tail.push_back(1);  // ... but two values before the file ends
  s.bend = [](auto&, auto&, auto& ac, uint64_t size) { ac[2] = size - 18; };
  ExpectRefused(s);
}

TEST(TiffOJPEGTablesDamaged, EmptyOrOverfullHuffmanTable) {
  for (uint8_t count : {uint8_t(0), uint8_t(255)}) {
    PageSpec s;
    s.tail.assign(16 + 300, 0);
    s.tail[15] = count;
    s.tail[14] = count;  // 0 or 510 values: neither is a table
    s.bend = [](auto&, auto& dc, auto&, uint64_t size) { dc[0] = size - (16 + 300); };
    ExpectRefused(s);
  }
}

TEST(TiffOJPEGTablesDamaged, MissingTableTagOrOffset) {
  PageSpec s;
  s.omitAC = true;
  ExpectRefused(s);
  PageSpec zero;
  zero.bend = [](auto& q, auto&, auto&, uint64_t) { q[2] = 0; };
  ExpectRefused(zero);
}

TEST(TiffOJPEGTablesDamaged, TruncatedScanDataDoesNotCrash) {
  PageSpec s;
  s.tiled = true;
  BuiltPage page = BuildPage(s);
  page.file.resize(page.file.size() - 200);
  TiffLoad l;
  l.Run(page.file);
  EXPECT_EQ(l.bitmap.Width(), s.width);
  // Every cut-off length of the data, for a sanitizer to see.
  for (size_t cut = 1; cut < 400; cut += 37) {
    std::vector<uint8_t> f = page.file;
    f.resize(f.size() - cut);
    TiffLoad m;
    m.Run(f);
  }
}

// --- The stream builder alone.

ox::TOJPEGTables GreyTables() {
  ox::TOJPEGTables t;
  t.Q = {std::vector<uint8_t>(64, 1)};
  std::vector<uint8_t> h(16, 0);
  h[0] = 1;
  h.push_back(0);
  t.DC = {h};
  t.AC = {h};
  return t;
}

TEST(TiffOJPEGTablesBuilder, WritesTheMarkersInOrder) {
  ox::TOJPEGTables t = GreyTables();
  t.RestartInterval = 5;
  const std::vector<uint8_t> scan = {0x12, 0x34};
  const std::vector<uint8_t> j = ox::BuildOJPEGStream(t, 300, 7, scan);
  ASSERT_GT(j.size(), 4u);
  std::vector<int> markers;
  size_t i = 2;
  while (i + 4 <= j.size() && j[i] == 0xFF && j[i + 1] != 0xDA) {
    markers.push_back(j[i + 1]);
    i += 2 + size_t(j[i + 2] << 8 | j[i + 3]);
  }
  EXPECT_EQ(markers, (std::vector<int>{0xDB, 0xC4, 0xDD, 0xC0}));
  EXPECT_EQ(j[0], 0xFF);
  EXPECT_EQ(j[1], 0xD8);
  EXPECT_EQ(j[j.size() - 2], 0xFF);
  EXPECT_EQ(j[j.size() - 1], 0xD9);
  EXPECT_EQ(j[j.size() - 4], 0x12);
  EXPECT_EQ(j[j.size() - 3], 0x34);
}

TEST(TiffOJPEGTablesBuilder, RefusesWhatABaselineFrameCannotSay) {
  const std::vector<uint8_t> scan = {0};
  ox::TOJPEGTables t = GreyTables();
  EXPECT_FALSE(ox::BuildOJPEGStream(t, 8, 8, scan).empty());
  EXPECT_TRUE(ox::BuildOJPEGStream(t, 0, 8, scan).empty());
  EXPECT_TRUE(ox::BuildOJPEGStream(t, 65536, 8, scan).empty());
  EXPECT_TRUE(ox::BuildOJPEGStream(t, 8, 70000, scan).empty());
  ox::TOJPEGTables bad = t;
  bad.Components = 3;  // every component uses table 0, which exists
  bad.Color = ox::ojcYCbCr;
  bad.HSampling = 5;
  EXPECT_TRUE(ox::BuildOJPEGStream(bad, 8, 8, scan).empty());
  bad = t;
  bad.QIndex[0] = 1;  // no such table
  EXPECT_TRUE(ox::BuildOJPEGStream(bad, 8, 8, scan).empty());
  bad = t;
  bad.Q[0].pop_back();
  EXPECT_TRUE(ox::BuildOJPEGStream(bad, 8, 8, scan).empty());
  bad = t;
  bad.DC.clear();
  EXPECT_TRUE(ox::BuildOJPEGStream(bad, 8, 8, scan).empty());
}

// --- The corpus page.

TEST(TiffOJPEGTables, CorpusPageMatchesItsReference) {
  OX_REQUIRE_CORPUS();
  const std::string path = "tiff/libtiff_ojpeg_subsamp22.tiff";
  TiffLoad l;
  l.Run(ReadFileBytes(CorpusPath(path)));
  ASSERT_FALSE(l.aborting);
  EXPECT_EQ(l.params.Width, 234);
  EXPECT_EQ(l.params.Height, 213);
  RgbaImage expected;
  std::string error;
  ASSERT_TRUE(LoadPngRgba(CorpusPath("ref/" + path + ".png"), expected, &error)) << error;
  const CompareResult cmp = CompareRgba(BitmapToRgba(l.bitmap), expected);
  ASSERT_TRUE(cmp.sameSize);
  EXPECT_LE(cmp.meanAbsDiff, 2.0) << cmp.Describe();
  std::cout << "[ CORPUS ] " << path << ": " << cmp.Describe() << "\n";
}

}  // namespace
