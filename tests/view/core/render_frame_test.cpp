// Composing a frame: the background outside the image, the skip when the
// image covers the buffer, the hatch styles, the background event, the
// filter choice and the frames that draw nothing.
#include <gtest/gtest.h>

#include <memory>

#include "image/bitmap.h"
#include "view/core/render.h"
#include "view/core/render_fixtures.h"

namespace ox {
namespace {

using test::Grey;
using test::MakeBuffer;
using test::MakePatterned;

constexpr TColor kFace = 0x00C0D0E0;  // r = E0, g = D0, b = C0
const TRGB kFaceRGB{0xC0, 0xD0, 0xE0};

// A frame of a w x h image centred in a bw x bh buffer at zoom 100.
TOXViewFrame CentredFrame(TOXBitmap& image, int32_t bw, int32_t bh) {
  // Only the fields needed for a plain 1:1 paint are set. For a 6 x 4 image in a 10 x 8 buffer
  // this gives DestWidth 6, DestHeight 4 and offsets (10 - 6) / 2 = 2 and (8 - 4) / 2 = 2, which
  // is the window the first test checks.
  TOXViewFrame f;
  f.Image = &image;
  // An image larger than the buffer is cut to the buffer size, so its offset becomes 0 and it
  // fills the whole buffer.
  f.DestWidth = std::min(image.Width(), bw);
  f.DestHeight = std::min(image.Height(), bh);
  f.OffsetX = (bw - f.DestWidth) / 2;
  f.OffsetY = (bh - f.DestHeight) / 2;
  f.SrcWidth = f.DestWidth;
  f.SrcHeight = f.DestHeight;
  f.Background = kFace;
  return f;
}

TEST(PaintFrame, BackgroundAroundACentredImage) {
  auto image = MakePatterned(6, 4, ox24RGB);
  auto buf = MakeBuffer(10, 8);
  TOXViewFrame f = CentredFrame(*image, 10, 8);
  ASSERT_TRUE(PaintToEx(f, *buf, nullptr, true, true));
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 10; ++x) {
      // Columns 2..7 and rows 2..5 come straight from the image, shifted back by the offset 2.
      // Every other pixel must carry the face colour.
      const bool inImage = x >= 2 && x < 8 && y >= 2 && y < 6;
      ASSERT_EQ(buf->Pixels_ox24RGB(x, y), inImage ? image->Pixels_ox24RGB(x - 2, y - 2) : kFaceRGB) << x << "," << y;
    }
}

TEST(PaintFrame, NoBackgroundWhenTheImageCoversTheBuffer) {
  auto image = MakePatterned(12, 12, ox24RGB);
  auto buf = MakeBuffer(10, 10);
  // 12 x 12 into 10 x 10 gives a 10 x 10 destination at offset 0, so the image hides every buffer
  // pixel.
  TOXViewFrame f = CentredFrame(*image, 10, 10);
  bool asked = false;
  // The handler only records whether any background painting was requested; with the buffer
  // covered it must not be.
  f.OnDrawBackground = [&](TOXObject*, TOXRenderCanvas&, const TRect&, bool&) { asked = true; };
  EXPECT_TRUE(ImageCoversBuffer(f, *buf));
  ASSERT_TRUE(PaintToEx(f, *buf, nullptr, true, true));
  EXPECT_FALSE(asked);
  // A partly transparent alpha channel needs the background under it.
  auto alpha = std::make_unique<TOXBitmap>(12, 12, ox8g);
  alpha->Fill(128);
  image->ReplaceAlphaChannel(std::move(alpha));
  EXPECT_FALSE(ImageCoversBuffer(f, *buf));
  // With the alpha channel switched off, the half-transparent alpha no longer matters and the
  // buffer counts as covered again.
  f.EnableAlphaChannel = false;
  EXPECT_TRUE(ImageCoversBuffer(f, *buf));
  // Shifting the image one pixel right leaves column 0 uncovered.
  f.OffsetX = 1;
  EXPECT_FALSE(ImageCoversBuffer(f, *buf));
}

TEST(PaintFrame, BackgroundHandlerCanTakeOver) {
  auto image = MakePatterned(2, 2, ox24RGB);
  auto buf = MakeBuffer(6, 6, Grey(9));
  TOXViewFrame f = CentredFrame(*image, 6, 6);
  TRect seenRect{}, seenClip{};
  f.OnDrawBackground = [&](TOXObject*, TOXRenderCanvas& c, const TRect& r, bool& handled) {
    seenRect = r;
    seenClip = c.Clip;
    handled = true;
  };
  // The update rectangle has inclusive edges. The handler sees it as the clip {1, 1, 4, 5}, with
  // right and bottom one past the last pixel, while its rectangle argument is the whole 6 x 6
  // buffer.
  const TRect upd{1, 1, 3, 4};
  ASSERT_TRUE(PaintToEx(f, *buf, &upd, true, true));
  EXPECT_EQ(seenRect, (TRect{0, 0, 6, 6}));
  EXPECT_EQ(seenClip, (TRect{1, 1, 4, 5}));
  EXPECT_EQ(buf->Pixels_ox24RGB(1, 1), Grey(9));  // handled: no fill
}

TEST(PaintFrame, BackgroundIsClippedToTheUpdateRectangle) {
  auto image = MakePatterned(2, 2, ox24RGB);
  auto buf = MakeBuffer(8, 8, Grey(9));
  TOXViewFrame f = CentredFrame(*image, 8, 8);
  // The 2 x 2 image sits at offset 3, so columns 0 to 2 are all background. Only the two columns
  // inside the update rectangle are painted; column 2 keeps its fill.
  const TRect upd{0, 0, 1, 7};  // the two left columns, edges included
  ASSERT_TRUE(PaintToEx(f, *buf, &upd, true, true));
  for (int32_t y = 0; y < 8; ++y) {
    EXPECT_EQ(buf->Pixels_ox24RGB(0, y), kFaceRGB);
    EXPECT_EQ(buf->Pixels_ox24RGB(1, y), kFaceRGB);
    EXPECT_EQ(buf->Pixels_ox24RGB(2, y), Grey(9));
  }
}

TEST(PaintFrame, HatchStyles) {
  struct Case {
    TOXBackgroundStyle style;
    int32_t x, y;
    bool line;
  } cases[] = {
      {oxbsHorizontal, 3, 0, true},  {oxbsHorizontal, 3, 1, false}, {oxbsVertical, 8, 5, true},
      {oxbsVertical, 9, 5, false},   {oxbsFDiagonal, 5, 5, true},   {oxbsFDiagonal, 5, 6, false},
      {oxbsBDiagonal, 3, 5, true},   {oxbsBDiagonal, 3, 4, false},  {oxbsCross, 8, 3, true},
      {oxbsCross, 3, 16, true},      {oxbsCross, 3, 3, false},      {oxbsDiagCross, 2, 6, true},
      {oxbsDiagCross, 2, 2, true},   {oxbsDiagCross, 2, 3, false},
  };
  // Each case names one pixel that should lie on a hatch line, painted in the face colour, or
  // beside one, painted in the white second colour. A fresh buffer per case keeps the styles from
  // mixing.
  for (const Case& c : cases) {
    auto buf = MakeBuffer(20, 20);
    FillBackground(*buf, nullptr, c.style, kFace, 0xFFFFFF);
    EXPECT_EQ(buf->Pixels_ox24RGB(c.x, c.y), c.line ? kFaceRGB : Grey(255))
        << int(c.style) << " at " << c.x << "," << c.y;
  }
  // With no second colour passed, the chessboard style is expected to paint the face colour at the
  // far corner.
  auto solid = MakeBuffer(5, 5);
  FillBackground(*solid, nullptr, oxbsChessboard, kFace);
  EXPECT_EQ(solid->Pixels_ox24RGB(4, 4), kFaceRGB);
}

TEST(PaintFrame, FilterChoice) {
  TOXBitmap image(10, 10, ox8g);
  TOXViewFrame f;
  f.Image = &image;
  f.ZoomFilter = rfFastLinear;
  EXPECT_EQ(FrameFilter(f), rfNone);  // natural size at 100 %
  f.ZoomX = f.ZoomY = 50;
  EXPECT_EQ(FrameFilter(f), rfFastLinear);
  // A delayed filter falls back to none even while the image is scaled.
  f.FilterDelayed = true;
  EXPECT_EQ(FrameFilter(f), rfNone);
  f.FilterDelayed = false;
  f.ZoomX = f.ZoomY = 100;
  f.LayerWidth = 20;  // not natural size
  EXPECT_EQ(FrameFilter(f), rfFastLinear);
}

TEST(PaintFrame, NothingDrawnForEmptyImagesOrAWrongSizedAlpha) {
  auto buf = MakeBuffer(6, 6, Grey(9));
  TOXBitmap empty;
  TOXViewFrame f;
  f.Image = &empty;
  EXPECT_FALSE(PaintToEx(f, *buf, nullptr, true, true));
  auto image = MakePatterned(4, 4, ox24RGB);
  // A 3 x 4 alpha channel on a 4 x 4 image makes the call return false. Even the background is not
  // painted, as the loop after it checks.
  image->ReplaceAlphaChannel(std::make_unique<TOXBitmap>(3, 4, ox8g));
  TOXViewFrame g = CentredFrame(*image, 6, 6);
  EXPECT_FALSE(PaintToEx(g, *buf, nullptr, true, true));
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x) ASSERT_EQ(buf->Pixels_ox24RGB(x, y), Grey(9));
}

TEST(PaintFrame, HiddenOrTinyLayerGivesOnlyBackground) {
  auto image = MakePatterned(1, 1, ox24RGB);  // below MinBitmapSize on both axes
  auto buf = MakeBuffer(4, 4, Grey(9));
  TOXViewFrame f = CentredFrame(*image, 4, 4);
  // Counts calls of the layer handler. The tiny image must never reach it, although the frame
  // still succeeds with background everywhere.
  int layers = 0;
  f.OnDrawLayer = [&](TOXObject*, TOXBitmap&, int32_t) { ++layers; };
  ASSERT_TRUE(PaintToEx(f, *buf, nullptr, true, true));
  EXPECT_EQ(layers, 0);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) ASSERT_EQ(buf->Pixels_ox24RGB(x, y), kFaceRGB);
  auto big = MakePatterned(3, 3, ox24RGB);
  TOXViewFrame g = CentredFrame(*big, 4, 4);
  // Sharing the handler keeps one counter across both frames, so the 3 x 3 image adds exactly one
  // call.
  g.OnDrawLayer = f.OnDrawLayer;
  ASSERT_TRUE(PaintToEx(g, *buf, nullptr, true, true));
  EXPECT_EQ(layers, 1);
}

TEST(PaintFrame, ViewTablesAtDoubleZoom) {
  // The view's screen-to-image window at zoom 200 from origin 0: each image
  // column shows on two screen columns.
  auto image = MakePatterned(5, 5, ox8g);
  auto buf = MakeBuffer(10, 10);
  std::vector<int32_t> xs(11), ys(11);
  // Entry j is min(j / 2, 4), giving 0, 0, 1, 1, ..., 4, 4. The eleventh entry, 10 / 2 = 5, is
  // held at the last image column 4, and each table has one entry more than the 10 destination
  // columns.
  for (int32_t j = 0; j <= 10; ++j) xs[size_t(j)] = ys[size_t(j)] = std::min(j / 2, 4);
  TOXRenderTable tx, ty;
  tx.Data = xs.data();
  tx.Length = 11;
  ty.Data = ys.data();
  ty.Length = 11;
  TOXViewFrame f;
  f.Image = image.get();
  f.DestWidth = f.DestHeight = 10;
  f.SrcWidth = f.SrcHeight = 5;
  f.ZoomX = f.ZoomY = 200;
  f.XLUT = &tx;
  f.YLUT = &ty;
  ASSERT_TRUE(PaintToEx(f, *buf, nullptr, true, true));
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(buf->Pixels_ox24RGB(x, y), test::ReferenceColour(*image, x / 2, y / 2));
}

}  // namespace
}  // namespace ox
