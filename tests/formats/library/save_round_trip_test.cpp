// Every writer's output read back by our own readers through the input
// component: bilevel, grey, palette and colour pages, with and without
// alpha, come back with the same pixel values (JPEG within a tolerance),
// bilevel pages stay bilevel, and the resolution survives where the format
// has a place for it. PNG files are also read by libpng itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/library/library_startup.h"
#include "image/bitmap.h"
#include "io/builtin_readers.h"
#include "io/builtin_writers.h"
#include "io/file_format_registry.h"
#include "io/file_streams.h"
#include "io/orvex_io.h"
#include "support/png_reference.h"
#include "support/temp_dir_guard.h"

namespace ox {
namespace {

// Each kind fixes the pixel format Paint allocates. GreyAlpha and ColourAlpha reuse the Grey and
// Colour pixels and add an alpha channel on top.
enum class PageKind { Bilevel, Grey, Grey16, Palette, Colour, ColourAlpha, GreyAlpha };

const char* KindName(PageKind k) {
  switch (k) {
    case PageKind::Bilevel: return "bilevel";
    case PageKind::Grey: return "grey";
    case PageKind::Grey16: return "grey16";
    case PageKind::Palette: return "palette";
    case PageKind::Colour: return "colour";
    case PageKind::ColourAlpha: return "colour+alpha";
    case PageKind::GreyAlpha: return "grey+alpha";
  }
  return "?";
}

// 37 x 21: odd sizes catch row padding; for JPEG every feature is a block
// of 8 so that its error stays small.
constexpr int kW = 37, kH = 21;

// Allocates a 37 x 21 page in the kind's format and fills it with a pattern whose value depends on
// position, so a shifted row or swapped channel shows up. Bilevel is a checkerboard of 8 x 8
// blocks: (9,0) gives 1+0, which is odd, so that pixel is 0. Grey wraps to a byte: at (36,20),
// 216+40=256 becomes 0. Grey16 peaks at 36*1700+20*13=61460, inside 16 bits.
void Paint(TOXBitmap& b, PageKind kind) {
  switch (kind) {
    case PageKind::Bilevel:
      b.Allocate(kW, kH, ox1g);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) b.SetPixels_ox1g(x, y, ((x / 8) + (y / 8)) % 2 == 0);
      break;
    case PageKind::Grey:
    case PageKind::GreyAlpha:
      b.Allocate(kW, kH, ox8g);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) b.SetPixels_ox8(x, y, uint8_t(x * 6 + y * 2));
      break;
    case PageKind::Grey16:
      b.Allocate(kW, kH, ox16g);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) b.SetPixels_ox16g(x, y, uint16_t(x * 1700 + y * 13));
      break;
    case PageKind::Palette:
      b.Allocate(kW, kH, ox8p);
      // Six palette entries, with indices cycling over the same 8 x 8 blocks. SetPaletteUsed(6)
      // limits the palette to the six entries that are set.
      for (int i = 0; i < 6; ++i) b.SetPalette(i, TRGB{uint8_t(40 * i), uint8_t(250 - 30 * i), uint8_t(17 * i)});
      b.SetPaletteUsed(6);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) b.SetPixels_ox8(x, y, uint8_t((x / 8 + y / 8) % 6));
      break;
    case PageKind::Colour:
    case PageKind::ColourAlpha:
      b.Allocate(kW, kH, ox24RGB);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          b.SetPixels_ox24RGB(x, y, TRGB{uint8_t(x * 6), uint8_t(y * 11), uint8_t(255 - x * 3 - y)});
      break;
  }
  // Alpha is set after the switch, once the bitmap is allocated. It falls from 255 at x=0 to
  // 255-180=75 at x=36, so no value wraps.
  if (kind == PageKind::ColourAlpha || kind == PageKind::GreyAlpha)
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) b.SetAlpha(x, y, uint8_t(255 - x * 5));
}

struct Rgba {
  int r, g, b, a;
};

// A pixel as 8-bit red, green, blue and alpha, whatever the format.
Rgba At(TOXBitmap& b, int x, int y) {
  // Alpha starts at 255, so a page without an alpha channel compares as fully opaque against one
  // that has one.
  Rgba p{0, 0, 0, 255};
  switch (b.PixelFormat()) {
    case ox1g: p.r = p.g = p.b = b.Pixels_ox1g(x, y) ? 255 : 0; break;
    case ox8g: p.r = p.g = p.b = b.Pixels_ox8(x, y); break;
    // Only the top byte of a 16-bit sample is kept, e.g. 61460 >> 8 = 240. Finer differences are
    // checked only by the 16-bit test below.
    case ox16g: p.r = p.g = p.b = b.Pixels_ox16g(x, y) >> 8; break;
    case ox8p: {
      const TRGB c = b.Palette(b.Pixels_ox8(x, y));
      p = {c.r, c.g, c.b, 255};
      break;
    }
    case ox24RGB: {
      const TRGB c = b.Pixels_ox24RGB(x, y);
      p = {c.r, c.g, c.b, 255};
      break;
    }
    // An unexpected format fails the test but still returns opaque black, so the caller's
    // comparison goes on.
    default: ADD_FAILURE() << "unexpected pixel format " << int(b.PixelFormat()); break;
  }
  if (b.HasAlphaChannel()) p.a = b.Alpha(x, y);
  return p;
}

// A tolerance of 0 means every sample must come back exactly. Only then are the 1-bit format check
// and the stop at the first wrong pixel applied.
struct Format {
  const char* extension;
  bool keepsAlpha;   // through our own reader
  bool keepsDpi;
  int tolerance;     // largest difference of one sample
};

// The JPEG entry keeps resolution but not alpha. Its tolerance of 40 covers block-coding error,
// and a mean-error limit is added below.
const Format kFormats[] = {
    {"png", true, true, 0},
    {"bmp", true, true, 0},
    {"pgm", false, false, 0},  // the kind by extension: each page below gets the kind that holds it
    {"ppm", false, false, 0},
    {"pbm", false, false, 0},
    {"jpg", false, true, 40},
};

// Which page kinds a format's extension is meant for (the netpbm kinds
// each hold one family; the others take every page).
bool Holds(const std::string& ext, PageKind k) {
  // An extension not named here holds every kind, so png, bmp and jpg get all seven pages.
  if (ext == "pbm") return k == PageKind::Bilevel;
  if (ext == "pgm") return k == PageKind::Grey || k == PageKind::Grey16;
  if (ext == "ppm") return k == PageKind::Colour || k == PageKind::Palette;
  return true;
}

class SaveRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { OXInitializeLibrary(); }
  oxtest::TempDirGuard dir;
};

TEST_F(SaveRoundTrip, EveryWriterComesBackThroughOurReaders) {
  const PageKind kinds[] = {PageKind::Bilevel, PageKind::Grey,        PageKind::Grey16,   PageKind::Palette,
                            PageKind::Colour,  PageKind::ColourAlpha, PageKind::GreyAlpha};
  int checked = 0;
  for (const Format& f : kFormats) {
    for (PageKind kind : kinds) {
      // Pages the extension cannot hold are skipped without counting, which the total at the end
      // relies on.
      if (!Holds(f.extension, kind)) continue;
      SCOPED_TRACE(std::string(f.extension) + " " + KindName(kind));
      TOrvexIO out;
      Paint(*out.OXBitmap(), kind);
      // The x and y resolutions differ, so a reader that swaps them fails the check below.
      out.Params().SetDpiX(200);
      out.Params().SetDpiY(100);
      out.Params().JPEG_Quality = 95;
      const std::string path = dir.Path() + "page." + f.extension;
      ASSERT_TRUE(out.SaveToFile(path)) << out.LastError();

      TOrvexIO in;
      in.SetNativePixelFormat(true);
      // bmp is listed as keeping alpha, and this flag is set on the reading side for that
      // expectation.
      in.Params().BMP_HandleTransparency = true;
      ASSERT_TRUE(in.LoadFromFile(path, true)) << in.LastError();
      TOXBitmap& src = *out.OXBitmap();
      TOXBitmap& got = *in.OXBitmap();
      ASSERT_EQ(got.Width(), kW);
      ASSERT_EQ(got.Height(), kH);
      // The 1-bit check is skipped for JPEG (nonzero tolerance), whose output is not expected to
      // stay bilevel.
      if (kind == PageKind::Bilevel && f.tolerance == 0) {
        EXPECT_EQ(got.PixelFormat(), ox1g) << "1-bit stays 1-bit";
      }
      // Alpha is expected back only when the format keeps it and the painted page had it.
      // Otherwise the loaded page must have none, and alpha differences are left out of the
      // comparison.
      const bool alpha = f.keepsAlpha && src.HasAlphaChannel();
      EXPECT_EQ(got.HasAlphaChannel(), alpha);
      if (f.keepsDpi) {
        EXPECT_EQ(in.Params().DpiX(), 200);
        EXPECT_EQ(in.Params().DpiY(), 100);
      }
      // worst is the largest single-sample difference on the page, and total is their sum over all
      // 777 pixels, used for the mean below.
      int64_t worst = 0, total = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const Rgba a = At(src, x, y), b = At(got, x, y);
          const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                                  alpha ? std::abs(a.a - b.a) : 0});
          worst = std::max<int64_t>(worst, d);
          total += d;
          if (f.tolerance == 0 && d != 0) {
            ADD_FAILURE() << "pixel " << x << "," << y << " was " << a.r << "/" << a.g << "/" << a.b << "/" << a.a
                          << ", came back " << b.r << "/" << b.g << "/" << b.b << "/" << b.a;
            // return leaves the whole test, not just this page. The remaining formats and the
            // final count are skipped, so only the first wrong pixel is reported.
            return;
          }
        }
      EXPECT_LE(worst, f.tolerance);
      if (f.tolerance > 0) {
        // The mean over 777 pixels must stay under 3, i.e. a total below 2331. This catches a JPEG
        // page that stays within 40 everywhere but is off throughout.
        EXPECT_LT(double(total) / (kW * kH), 3.0) << "mean error";
      }
      // The file is removed only when every check above passed. An ASSERT failure returns first
      // and leaves it in place.
      unlink(path.c_str());
      ++checked;
    }
  }
  // png 7, bmp 7, pgm 2 (Grey, Grey16), ppm 2 (Colour, Palette), pbm 1 and jpg 7 give 26. A change
  // to Holds or kFormats must keep this sum in step.
  EXPECT_EQ(checked, 7 + 7 + 2 + 2 + 1 + 7);
}

// Compares full 16-bit values, which the general test reduces to 8 bits through At.
TEST_F(SaveRoundTrip, SixteenBitGreyStaysSixteenBitInPngAndPgm) {
  for (const char* ext : {"png", "pgm"}) {
    SCOPED_TRACE(ext);
    TOrvexIO out;
    Paint(*out.OXBitmap(), PageKind::Grey16);
    const std::string path = dir.Path() + "deep." + ext;
    ASSERT_TRUE(out.SaveToFile(path)) << out.LastError();
    TOrvexIO in;
    in.SetNativePixelFormat(true);
    ASSERT_TRUE(in.LoadFromFile(path, true));
    // The format is asserted first so that Pixels_ox16g below only reads a 16-bit bitmap.
    ASSERT_EQ(in.OXBitmap()->PixelFormat(), ox16g);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        ASSERT_EQ(in.OXBitmap()->Pixels_ox16g(x, y), out.OXBitmap()->Pixels_ox16g(x, y)) << x << "," << y;
    unlink(path.c_str());
  }
}

// Grey16 is left out of this list. Each pixel libpng decodes must match At of the source exactly,
// including alpha 255 for pages without an alpha channel.
TEST_F(SaveRoundTrip, LibpngReadsWhatWeWrite) {
  const PageKind kinds[] = {PageKind::Bilevel, PageKind::Grey,        PageKind::Palette,
                            PageKind::Colour,  PageKind::ColourAlpha, PageKind::GreyAlpha};
  for (PageKind kind : kinds) {
    SCOPED_TRACE(KindName(kind));
    TOrvexIO out;
    Paint(*out.OXBitmap(), kind);
    const std::string path = dir.Path() + "libpng.png";
    ASSERT_TRUE(out.SaveToFilePNG(path)) << out.LastError();
    oxtest::RgbaImage ref;
    std::string error;
    ASSERT_TRUE(oxtest::LoadPngRgba(path, ref, &error)) << error;
    ASSERT_EQ(ref.width, kW);
    ASSERT_EQ(ref.height, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Rgba a = At(*out.OXBitmap(), x, y);
        // ref.At gives four bytes per pixel in red, green, blue, alpha order, matched field by
        // field below.
        const uint8_t* b = ref.At(x, y);
        ASSERT_EQ(a.r, b[0]) << x << "," << y;
        ASSERT_EQ(a.g, b[1]) << x << "," << y;
        ASSERT_EQ(a.b, b[2]) << x << "," << y;
        ASSERT_EQ(a.a, b[3]) << x << "," << y;
      }
    unlink(path.c_str());
  }
}

TEST_F(SaveRoundTrip, SavingOverTheFileItCameFromIsSafe) {
  TOrvexIO io;
  Paint(*io.OXBitmap(), PageKind::Colour);
  const std::string path = dir.Path() + "same.png";
  ASSERT_TRUE(io.SaveToFile(path));
  // Keep the file open as a reader would, load it, change it, save over it.
  TOXWideFileStream open(path, TOXWideFileStream::fmOpenRead);
  ASSERT_TRUE(io.LoadFromFile(path, true));
  io.OXBitmap()->SetPixels_ox24RGB(3, 4, TRGB{1, 2, 3});
  ASSERT_TRUE(io.SaveToFile(path)) << io.LastError();
  TOrvexIO again;
  ASSERT_TRUE(again.LoadFromFile(path, true));
  EXPECT_EQ(again.OXBitmap()->Pixels_ox24RGB(3, 4), (TRGB{1, 2, 3}));
  // A neighbouring pixel must be unchanged, so only the one edited pixel differs after the
  // rewrite.
  EXPECT_EQ(again.OXBitmap()->Pixels_ox24RGB(4, 4), io.OXBitmap()->Pixels_ox24RGB(4, 4));
  // The reader that had it open still sees the complete old file.
  TOrvexIO old;
  ASSERT_TRUE(old.LoadFromStreamPNG(open));
  // The handle opened before the save must still yield the old pixel, not the edited one.
  EXPECT_NE(old.OXBitmap()->Pixels_ox24RGB(3, 4), (TRGB{1, 2, 3}));
  unlink(path.c_str());
}

// Every format with both a writer and a reader, found in the registration
// tables, so that a writer added later is held to the same promise.
TEST_F(SaveRoundTrip, EveryRegisteredWriterIsReadBackThroughStreams) {
  int formats = 0;
  // Formats are found from the registration tables, so any type that has both a writer and a
  // reader is checked here without being listed.
  for (int32_t type = 1; type <= 64; ++type) {
    if (!BuiltinWriter(type) || !BuiltinReader(type)) continue;
    ++formats;
    for (PageKind kind : {PageKind::Bilevel, PageKind::Grey, PageKind::Colour}) {
      SCOPED_TRACE(std::to_string(type) + " " + KindName(kind));
      TOrvexIO out;
      Paint(*out.OXBitmap(), kind);
      out.Params().JPEG_Quality = 95;
      TOXMemoryStream stream;
      ASSERT_TRUE(out.SaveToStream(stream, type)) << out.LastError();
      // Reading starts from the beginning of the stream the writer just filled.
      stream.SetPosition(0);
      TOrvexIO in;
      ASSERT_TRUE(in.LoadFromStream(stream, type)) << in.LastError();
      ASSERT_EQ(in.OXBitmap()->Width(), kW);
      ASSERT_EQ(in.OXBitmap()->Height(), kH);
      // Only JPEG gets a tolerance. Alpha is not compared, since all three kinds painted here have
      // none.
      const int tolerance = type == ioJPEG ? 40 : 0;
      int worst = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const Rgba a = At(*out.OXBitmap(), x, y), b = At(*in.OXBitmap(), x, y);
          worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
      EXPECT_LE(worst, tolerance);
    }
  }
  EXPECT_GE(formats, 4) << "JPEG, BMP, PNG and PNM at least";
}

TEST_F(SaveRoundTrip, RegistryOffersTheWrittenFormatsForSaving) {
  // The check looks for each "*.ext" entry as a substring of the filter string. pbm must be
  // offered for writing, while formats without a writer must be absent.
  const std::string write = FormatsExtensionFilter(false, true, false);
  for (const char* ext : {"*.jpg", "*.bmp", "*.png", "*.pbm"}) EXPECT_NE(write.find(ext), std::string::npos) << ext;
  for (const char* ext : {"*.gif", "*.pcx", "*.ico", "*.cur", "*.svg"})
    EXPECT_EQ(write.find(ext), std::string::npos) << ext << " has no writer";
}

}  // namespace
}  // namespace ox
