// The JPEG writer's files as libjpeg reads them: components, sampling,
// density, progressive mode, quality, and a bilevel page written as grey.
#include "formats/jpeg/jpeg_writer.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "image/exceptions.h"
#include "image/stream.h"

namespace {

using namespace ox;

// HSamp and VSamp are those of the first component only. Ok stays false when libjpeg's error exit
// jumped out.
struct DecodedJpeg {
  bool Ok = false;
  int Width = 0, Height = 0, Components = 0;
  int HSamp = 0, VSamp = 0;
  int DensityUnit = 0, XDensity = 0, YDensity = 0;
  bool Progressive = false;
  std::vector<uint8_t> Pixels;  // as decoded, Components bytes a pixel
};

// pub must be the first member: libjpeg holds a pointer to pub, and OnError casts that pointer
// back to the whole ErrorJump.
struct ErrorJump {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, which ends the process. It jumps back to the setjmp in
// Decode instead.
void OnError(j_common_ptr c) { std::longjmp(reinterpret_cast<ErrorJump*>(c->err)->jump, 1); }

// Plain data only between setjmp and the library calls.
bool Decode(jpeg_decompress_struct& c, const std::vector<uint8_t>& bytes, DecodedJpeg& d) {
  // setjmp returns 0 on the way in. After OnError's longjmp it returns 1 and Decode reports
  // failure. DecodeJpeg destroys the decompressor in both cases.
  if (setjmp(reinterpret_cast<ErrorJump*>(c.err)->jump)) return false;
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, bytes.data(), (unsigned long)bytes.size());
  jpeg_read_header(&c, TRUE);
  d.Components = c.num_components;
  d.HSamp = c.comp_info[0].h_samp_factor;
  d.VSamp = c.comp_info[0].v_samp_factor;
  d.DensityUnit = c.density_unit;
  d.XDensity = c.X_density;
  d.YDensity = c.Y_density;
  d.Progressive = c.progressive_mode;
  jpeg_start_decompress(&c);
  d.Width = int(c.output_width);
  d.Height = int(c.output_height);
  // Sized from output_components, not num_components. Each row is written at output_scanline *
  // Width * output_components.
  d.Pixels.resize(size_t(d.Width) * d.Height * c.output_components);
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = d.Pixels.data() + size_t(c.output_scanline) * d.Width * c.output_components;
    jpeg_read_scanlines(&c, &row, 1);
  }
  jpeg_finish_decompress(&c);
  return true;
}

DecodedJpeg DecodeJpeg(const std::vector<uint8_t>& bytes) {
  DecodedJpeg d;
  // The struct starts zeroed, and DecodeJpeg destroys it after Decode whether Decode finished or
  // jumped out.
  jpeg_decompress_struct c{};
  ErrorJump err{};
  c.err = jpeg_std_error(&err.pub);
  // Set after jpeg_std_error, because that call fills in every default handler, including
  // error_exit.
  err.pub.error_exit = OnError;
  d.Ok = Decode(c, bytes, d);
  jpeg_destroy_decompress(&c);
  return d;
}

// Only DPI, quality, subsampling and progressive are copied into fresh params. Any other field of
// the caller's params never reaches the writer. One page is written.
std::vector<uint8_t> Write(TOXBitmap& bmp, const TIOParams& params = {}) {
  TOXMemoryStream stream;
  TProgressRec progress;
  TIOParams p;
  p.SetDpiX(params.DpiX());
  p.SetDpiY(params.DpiY());
  p.JPEG_Quality = params.JPEG_Quality;
  p.JPEG_CromaSubsampling = params.JPEG_CromaSubsampling;
  p.JPEG_Progressive = params.JPEG_Progressive;
  JPEGWriteStream(stream, {&bmp}, p, progress);
  return stream.Data();
}

// Blue is 128 + x - y. On the 40 x 24 bitmap that spans 105 to 167, and on 64 x 64 it spans 65 to
// 191, so no value wraps.
TOXBitmap& Gradient(TOXBitmap& bmp) {
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x)
      bmp.SetPixels_ox24RGB(x, y, TRGB{uint8_t(x * 3), uint8_t(y * 3), uint8_t(128 + (x - y))});
  return bmp;
}

TEST(JpegWriter, ColourIsThreeComponentsGreyIsOne) {
  TOXBitmap colour(40, 24, ox24RGB), grey(40, 24, ox8g), grey16(8, 8, ox16g), palette(8, 8, ox8p);
  Gradient(colour);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) grey.SetPixels_ox8(x, y, uint8_t(x * 6));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // 0x8000 is mid grey in 16 bits. The decoded 8-bit sample is expected near 0x80.
      grey16.SetPixels_ox16g(x, y, 0x8000);
      palette.SetPixels_ox8(x, y, 0);
    }
  palette.SetPalette(0, TRGB{0, 0, 255});
  palette.SetPaletteUsed(1);
  EXPECT_EQ(DecodeJpeg(Write(colour)).Components, 3);
  EXPECT_EQ(DecodeJpeg(Write(grey)).Components, 1);
  const DecodedJpeg g16 = DecodeJpeg(Write(grey16));
  EXPECT_EQ(g16.Components, 1);
  // Index 27 is pixel (3, 3) of the 8-wide, one-component picture: 3 * 8 + 3.
  EXPECT_NEAR(g16.Pixels[27], 0x80, 2) << "the top 8 bits";
  const DecodedJpeg p = DecodeJpeg(Write(palette));
  ASSERT_EQ(p.Components, 3);
  EXPECT_NEAR(p.Pixels[0], 255, 3) << "red";
  EXPECT_NEAR(p.Pixels[2], 0, 3) << "blue";
}

TEST(JpegWriter, BilevelPageIsWrittenAsGrey) {
  TOXBitmap bmp(16, 16, ox1g);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) bmp.SetPixels_ox1g(x, y, x < 8);
  const DecodedJpeg d = DecodeJpeg(Write(bmp));
  ASSERT_TRUE(d.Ok);
  EXPECT_EQ(d.Components, 1);
  EXPECT_GE(d.Pixels[0], 245);
  EXPECT_LE(d.Pixels[15], 10);
  EXPECT_EQ(bmp.PixelFormat(), ox1g) << "the page itself is not converted";
}

TEST(JpegWriter, SamplingDensityAndProgressive) {
  TOXBitmap bmp(32, 16, ox24RGB);
  Gradient(bmp);
  TIOParams params;
  params.SetDpiX(300);
  params.SetDpiY(150);
  const struct {
    int32_t setting;
    int h, v;
  } sampling[] = {{ioJPEG_HIGH, 1, 1}, {ioJPEG_MEDIUM, 2, 1}, {ioJPEG_LOW, 4, 1}};
  for (const auto& s : sampling) {
    params.JPEG_CromaSubsampling = s.setting;
    const DecodedJpeg d = DecodeJpeg(Write(bmp, params));
    ASSERT_TRUE(d.Ok);
    EXPECT_EQ(d.HSamp, s.h) << s.setting;
    EXPECT_EQ(d.VSamp, s.v) << s.setting;
    // JFIF density unit 1 means dots per inch, so the DPI values must come out unchanged.
    EXPECT_EQ(d.DensityUnit, 1);
    EXPECT_EQ(d.XDensity, 300);
    EXPECT_EQ(d.YDensity, 150);
    EXPECT_FALSE(d.Progressive);
  }
  // params keeps the last subsampling setting from the loop, ioJPEG_LOW.
  params.JPEG_Progressive = true;
  EXPECT_TRUE(DecodeJpeg(Write(bmp, params)).Progressive);
}

TEST(JpegWriter, QualityTradesSizeForError) {
  TOXBitmap bmp(64, 64, ox24RGB);
  Gradient(bmp);
  TIOParams low, high;
  low.JPEG_Quality = 10;
  high.JPEG_Quality = 98;
  const std::vector<uint8_t> small = Write(bmp, low), large = Write(bmp, high);
  EXPECT_LT(small.size() * 2, large.size());
  const auto error = [&bmp](const DecodedJpeg& d) {
    int64_t sum = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const TRGB c = bmp.Pixels_ox24RGB(x, y);
        const uint8_t* p = &d.Pixels[size_t(y * 64 + x) * 3];
        // Sums channel-wise absolute differences over all 64 * 64 * 3 = 12288 decoded samples,
        // which libjpeg returns in R, G, B order.
        sum += std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b);
      }
    return sum;
  };
  // The high-quality error, even tripled, must stay below the low-quality error.
  EXPECT_LT(error(DecodeJpeg(large)) * 3, error(DecodeJpeg(small)));
  TIOParams silly;
  silly.JPEG_Quality = 1000;
  // A quality of 1000 must still give a file that libjpeg decodes.
  EXPECT_TRUE(DecodeJpeg(Write(bmp, silly)).Ok) << "out-of-range quality is clamped";
}

TEST(JpegWriter, AlphaIsDroppedAndEmptyPagesRefused) {
  TOXBitmap bmp(8, 8, ox24RGB), empty;
  Gradient(bmp);
  // Alpha is set on a single pixel. The file must still have three components.
  bmp.SetAlpha(0, 0, 0);
  EXPECT_EQ(DecodeJpeg(Write(bmp)).Components, 3);
  TOXMemoryStream stream;
  TIOParams params;
  TProgressRec progress;
  // A default-constructed bitmap is empty, and writing it must raise EOXWriteError.
  EXPECT_THROW(JPEGWriteStream(stream, {&empty}, params, progress), EOXWriteError);
}

}  // namespace
