// The viewport's numbers: zoom factors, offsets and extents with the
// alignments, the maximum origin with its one-pixel and 10-pixel rules,
// the centre-keeping zoom, the render rectangle and the conversions.
#include "view/core/viewport.h"

#include <gtest/gtest.h>

namespace {

using ox::TOXViewport;

TOXViewport MakeViewport(int32_t iw, int32_t ih, int32_t vw, int32_t vh, double zoom = 100) {
  TOXViewport v;
  v.SetImageSize(iw, ih);
  v.SetViewportSize(vw, vh);
  v.SetBareSize(vw, vh);
  v.StoreZoomX(zoom);
  v.StoreZoomY(zoom);
  v.ComputeOffsets();
  return v;
}

TEST(ViewportZoom, CachedFactorsFollowTheZoom) {
  TOXViewport v;
  EXPECT_EQ(v.ZoomX(), 100);
  EXPECT_EQ(v.ZoomXD(), 1);
  EXPECT_EQ(v.ZoomXI(), 1);
  v.StoreZoomX(200);
  v.StoreZoomY(25);
  EXPECT_DOUBLE_EQ(v.ZoomXD(), 2.0);
  EXPECT_DOUBLE_EQ(v.ZoomXI(), 0.5);
  EXPECT_DOUBLE_EQ(v.ZoomYD(), 0.25);
  EXPECT_DOUBLE_EQ(v.ZoomYI(), 4.0);
  v.StoreZoomX(0);
  v.StoreZoomX(-5);
  EXPECT_EQ(v.ZoomX(), 200);
}

struct OffsetCase {
  int32_t iw, ih, vw, vh;
  double zoom;
  ox::TOXHAlign h;
  ox::TOXVAlign v;
  int32_t offX, offY, extX, extY, zw, zh;
};

class ViewportOffsets : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(ViewportOffsets, Table) {
  const OffsetCase& c = GetParam();
  TOXViewport v = MakeViewport(c.iw, c.ih, c.vw, c.vh, c.zoom);
  v.SetImageHorizAlignment(c.h);
  v.SetImageVertAlignment(c.v);
  v.ComputeOffsets();
  EXPECT_EQ(v.OffsetX(), c.offX);
  EXPECT_EQ(v.OffsetY(), c.offY);
  EXPECT_EQ(v.ExtentX(), c.extX);
  EXPECT_EQ(v.ExtentY(), c.extY);
  EXPECT_EQ(v.ZoomedWidth(), c.zw);
  EXPECT_EQ(v.ZoomedHeight(), c.zh);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewportOffsets,
    ::testing::Values(
        // A small image is centred: (viewport - size) div 2.
        OffsetCase{100, 80, 800, 600, 100, ox::oxhCenter, ox::oxvCenter, 350, 260, 100, 80, 100, 80},
        OffsetCase{100, 80, 801, 601, 100, ox::oxhCenter, ox::oxvCenter, 350, 260, 100, 80, 100, 80},
        OffsetCase{100, 80, 800, 600, 100, ox::oxhLeft, ox::oxvTop, 0, 0, 100, 80, 100, 80},
        OffsetCase{100, 80, 800, 600, 100, ox::oxhRight, ox::oxvBottom, 700, 520, 100, 80, 100, 80},
        // A large one starts at the top-left whatever the alignment.
        OffsetCase{2000, 1500, 800, 600, 100, ox::oxhCenter, ox::oxvCenter, 0, 0, 800, 600, 2000, 1500},
        OffsetCase{2000, 1500, 800, 600, 100, ox::oxhRight, ox::oxvBottom, 0, 0, 800, 600, 2000, 1500},
        // Zoomed sizes are rounded halves-to-even: 5 x 0.5 = 2.5 -> 2, 7 x 0.5 = 3.5 -> 4.
        OffsetCase{5, 7, 100, 100, 50, ox::oxhCenter, ox::oxvCenter, 49, 48, 2, 4, 2, 4},
        OffsetCase{100, 80, 800, 600, 200, ox::oxhCenter, ox::oxvCenter, 300, 220, 200, 160, 200, 160},
        // An empty image.
        OffsetCase{0, 0, 800, 600, 100, ox::oxhCenter, ox::oxvCenter, 400, 300, 0, 0, 0, 0}));

struct MaxCase {
  const char* name;
  int32_t iw, ih, vw, vh, bw, bh;
  double zx, zy;
  ox::TScrollStyle bars;
  int32_t mx, my;
};

class ViewportMaxOrigin : public ::testing::TestWithParam<MaxCase> {};

TEST_P(ViewportMaxOrigin, Table) {
  const MaxCase& c = GetParam();
  TOXViewport v;
  v.SetImageSize(c.iw, c.ih);
  v.SetViewportSize(c.vw, c.vh);
  v.SetBareSize(c.bw, c.bh);
  v.StoreZoomX(c.zx);
  v.StoreZoomY(c.zy);
  v.SetScrollBars(c.bars);
  int32_t mx = -1, my = -1;
  v.GetMaxViewXY(mx, my);
  EXPECT_EQ(mx, c.mx) << c.name;
  EXPECT_EQ(my, c.my) << c.name;
  int32_t nx = -1, ny = -1;
  TOXViewport::GetMinViewXY(nx, ny);
  EXPECT_EQ(nx, 0);
  EXPECT_EQ(ny, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewportMaxOrigin,
    ::testing::Values(
        // Beyond a 10-pixel overflow one extra pixel becomes reachable.
        MaxCase{"2000x1500 in 800x600", 2000, 1500, 800, 600, 800, 600, 100, 100, ox::ssBoth, 1201, 901},
        MaxCase{"with both bars", 2000, 1500, 783, 583, 800, 600, 100, 100, ox::ssBoth, 2001 - 783, 1501 - 583},
        // Up to 10 pixels: no extra pixel.
        MaxCase{"overflow 5", 805, 600, 800, 600, 800, 600, 100, 100, ox::ssBoth, 5, 0},
        MaxCase{"overflow 10", 810, 600, 800, 600, 800, 600, 100, 100, ox::ssBoth, 10, 0},
        MaxCase{"overflow 11", 811, 600, 800, 600, 800, 600, 100, 100, ox::ssBoth, 12, 1},
        // Equal zooms: one axis beyond 10 gives both the extra pixel...
        MaxCase{"equal zoom, both axes", 811, 605, 800, 600, 800, 600, 100, 100, ox::ssBoth, 12, 6},
        // ...but not without scroll bars.
        MaxCase{"no scroll bars", 811, 605, 800, 600, 800, 600, 100, 100, ox::ssNone, 11, 5},
        // Different zooms: each axis on its own.
        MaxCase{"different zooms", 811, 605, 800, 600, 800, 600, 100, 100.0001, ox::ssBoth, 12, 5},
        // Smaller than the viewport.
        MaxCase{"small", 100, 80, 800, 600, 800, 600, 100, 100, ox::ssBoth, 0, 0},
        MaxCase{"empty", 0, 0, 800, 600, 800, 600, 100, 100, ox::ssBoth, 0, 0},
        MaxCase{"zero height", 2000, 0, 800, 600, 800, 600, 100, 100, ox::ssBoth, 0, 0},
        // An overflow of less than one image pixel is not scrollable:
        // 201 x 400 % = 804 in 801 overflows by 3 screen pixels < 4.
        MaxCase{"less than an image pixel", 201, 10, 801, 600, 801, 600, 400, 400, ox::ssBoth, 0, 0},
        MaxCase{"one image pixel", 202, 10, 801, 600, 801, 600, 400, 400, ox::ssBoth, 7, 0},
        // Fits once the bars are gone: no scrolling at all.
        MaxCase{"fits without bars", 790, 590, 784, 584, 800, 600, 100, 100, ox::ssBoth, 0, 0},
        // Needs a bar on one axis: what overflows the other stays reachable.
        MaxCase{"needs the vertical bar", 790, 700, 784, 584, 800, 600, 100, 100, ox::ssBoth, 7, 117},
        // Zoom 50: 2000 -> 1000 in 800.
        MaxCase{"zoom 50", 2000, 1500, 800, 600, 800, 600, 50, 50, ox::ssBoth, 200, 150}));

TEST(ViewportZoom, SetZoomNoUpdateKeepsTheCentrePoint) {
  // Viewport centre (400, 300) over image point (700, 500).
  TOXViewport v = MakeViewport(2000, 1500, 800, 600);
  v.SetViewRaw(300, 200);
  v.ComputeOffsets();
  v.SetZoomNoUpdate(200);
  EXPECT_EQ(v.ZoomX(), 200);
  EXPECT_EQ(v.ZoomY(), 200);
  EXPECT_EQ(v.ViewX(), 1000);  // 700 x 2 - 400
  EXPECT_EQ(v.ViewY(), 700);   // 500 x 2 - 300
  EXPECT_NEAR(v.XScr2Bmp(400), 700, 1);
  EXPECT_NEAR(v.YScr2Bmp(300), 500, 1);
}

TEST(ViewportZoom, SetZoomNoUpdateRoundsAndClamps) {
  TOXViewport v = MakeViewport(2000, 1500, 800, 600);
  v.SetViewRaw(1201, 901);
  v.ComputeOffsets();
  // Zooming out: the centre would move left of 0 -> clamped.
  v.SetZoomNoUpdate(25);
  EXPECT_EQ(v.ViewX(), 0);
  EXPECT_EQ(v.ViewY(), 0);
  // Back to 100 from the centred, reduced image: the image centre stays
  // at the viewport centre.
  v.ComputeOffsets();
  EXPECT_EQ(v.OffsetX(), 150);
  EXPECT_EQ(v.OffsetY(), 112);
  v.SetZoomNoUpdate(100);
  EXPECT_EQ(v.ViewX(), 600);  // round((400 - 150) x 4) - 400
  EXPECT_EQ(v.ViewY(), 452);  // round((300 - 112) x 4) - 300
  v.ComputeOffsets();
  v.SetZoomNoUpdate(300);
  EXPECT_EQ(v.ViewX(), 2600);  // 1000 x 3 - 400
  EXPECT_EQ(v.ViewY(), 1956);  // 752 x 3 - 300
  // Ignored values.
  v.SetZoomNoUpdate(0);
  v.SetZoomNoUpdate(-1);
  EXPECT_EQ(v.ZoomX(), 300);
}

TEST(ViewportZoom, SingleAxisVariants) {
  TOXViewport v = MakeViewport(2000, 1500, 800, 600);
  v.SetViewRaw(300, 200);
  v.ComputeOffsets();
  v.SetZoomNoUpdateX(200);
  EXPECT_EQ(v.ZoomX(), 200);
  EXPECT_EQ(v.ZoomY(), 100);
  EXPECT_EQ(v.ViewX(), 1000);
  EXPECT_EQ(v.ViewY(), 200);
  v.ComputeOffsets();
  v.SetZoomNoUpdateY(50);
  EXPECT_EQ(v.ZoomY(), 50);
  EXPECT_EQ(v.ViewY(), 0);  // 250 - 300 clamped
}

TEST(ViewportZoom, CentredSmallImageKeepsItsCentre) {
  // A centred image: the offset enters the centre point.
  TOXViewport v = MakeViewport(100, 80, 800, 600);
  v.SetZoomNoUpdate(400);
  v.ComputeOffsets();
  EXPECT_EQ(v.ZoomedWidth(), 400);
  EXPECT_EQ(v.ViewX(), 0);
  EXPECT_EQ(v.OffsetX(), 200);
  EXPECT_EQ(v.XScr2Bmp(400), 50);
}

TEST(ViewportRender, RectangleAtZoom100) {
  TOXViewport v = MakeViewport(2000, 1500, 800, 600);
  v.SetViewRaw(300, 250);
  v.UpdateRenderRect();
  EXPECT_EQ(v.SrcLeft(), 300);
  EXPECT_EQ(v.SrcTop(), 250);
  EXPECT_EQ(v.SrcWidth(), 800);
  EXPECT_EQ(v.SrcHeight(), 600);
  EXPECT_EQ(v.DstWidth(), 800);
  EXPECT_EQ(v.DstHeight(), 600);
}

TEST(ViewportRender, OriginSnapsToAnImagePixel) {
  TOXViewport v = MakeViewport(2000, 1500, 800, 600, 400);
  for (int32_t x = 4; x < 8; ++x) {
    v.SetViewRaw(x, 0);
    v.UpdateRenderRect();
    EXPECT_EQ(v.SnappedViewX(), 4) << x;
    EXPECT_EQ(v.SrcLeft(), 1) << x;
    // Scrolling by less than one zoomed pixel leaves the picture unchanged.
    EXPECT_EQ(v.XScr2Bmp(0), 1) << x;
  }
  v.SetViewRaw(8, 0);
  v.UpdateRenderRect();
  EXPECT_EQ(v.SnappedViewX(), 8);
  EXPECT_EQ(v.SrcLeft(), 2);
}

TEST(ViewportRender, EnlargingGrowsTheSourceToCoverTheViewport) {
  // 1000 px at 300 % in 800: 267 source columns -> 801 screen columns.
  TOXViewport v = MakeViewport(1000, 100, 800, 600, 300);
  v.UpdateRenderRect();
  EXPECT_EQ(v.SrcWidth(), 267);
  EXPECT_EQ(v.DstWidth(), 801);
  // In 799: round(266.33) = 266 -> 798 < 799, one more column fits.
  TOXViewport w = MakeViewport(1000, 100, 799, 600, 300);
  w.UpdateRenderRect();
  EXPECT_EQ(w.SrcWidth(), 267);
  EXPECT_EQ(w.DstWidth(), 801);
  // The vertical axis (100 x 3 = 300 < 600): the whole image, centred.
  EXPECT_EQ(w.SrcTop(), 0);
  EXPECT_EQ(w.SrcHeight(), 100);
  EXPECT_EQ(w.DstHeight(), 300);
  EXPECT_EQ(w.OffsetY(), 150);
}

TEST(ViewportRender, ReducingUsesTheExtent) {
  TOXViewport v = MakeViewport(2000, 1500, 800, 600, 50);
  v.SetViewRaw(100, 0);
  v.UpdateRenderRect();
  EXPECT_EQ(v.SrcLeft(), 200);
  EXPECT_EQ(v.SrcWidth(), 1600);
  EXPECT_EQ(v.DstWidth(), 800);
  EXPECT_EQ(v.DstHeight(), 600);
}

TEST(ViewportRender, SourceNeverPassesTheImageEnd) {
  // At the maximum origin (with its extra pixel) the source is cut.
  TOXViewport v = MakeViewport(2000, 1500, 800, 600);
  int32_t mx, my;
  v.GetMaxViewXY(mx, my);
  v.SetViewRaw(mx, my);
  v.UpdateRenderRect();
  EXPECT_EQ(v.SrcLeft(), 1201);
  EXPECT_EQ(v.SrcWidth(), 799);
  EXPECT_LE(v.SrcLeft() + v.SrcWidth(), 2000);
  EXPECT_LE(v.SrcTop() + v.SrcHeight(), 1500);
}

TEST(ViewportRender, EmptyImageHasNoRectangleAndNoTables) {
  TOXViewport v = MakeViewport(0, 0, 800, 600);
  v.UpdateRenderRect();
  EXPECT_EQ(v.SrcWidth(), 0);
  EXPECT_EQ(v.DstWidth(), 0);
  EXPECT_FALSE(v.XTables().Present());
  EXPECT_FALSE(v.YTables().Present());
}

TEST(ViewportConversions, KnownValues) {
  TOXViewport v = MakeViewport(2000, 1500, 800, 600, 200);
  EXPECT_EQ(v.XScr2Bmp(0), 0);
  EXPECT_EQ(v.XScr2Bmp(1), 0);
  EXPECT_EQ(v.XScr2Bmp(2), 1);
  EXPECT_EQ(v.XBmp2Scr(3), 6);
  TOXViewport h = MakeViewport(2000, 1500, 800, 600, 50);
  for (int32_t x = 0; x < 800; ++x) {
    EXPECT_EQ(h.XScr2Bmp(x), 2 * x);
    EXPECT_EQ(h.XBmp2Scr(2 * x), x);
    EXPECT_EQ(h.XBmp2Scr(2 * x + 1), x);
  }
}

TEST(ViewportConversions, CentredImageAndOutside) {
  TOXViewport v = MakeViewport(100, 80, 800, 600);
  EXPECT_EQ(v.XScr2Bmp(350), 0);
  EXPECT_EQ(v.XScr2Bmp(449), 99);
  EXPECT_EQ(v.XBmp2Scr(0), 350);
  EXPECT_EQ(v.YBmp2Scr(0), 260);
  EXPECT_EQ(v.XScr2Bmp(349), -1);  // left of the image: the formula
  EXPECT_EQ(v.YScr2Bmp(259), -1);
}

class ViewportRoundTrip : public ::testing::TestWithParam<double> {};

TEST_P(ViewportRoundTrip, ScreenToImageToScreen) {
  const double zoom = GetParam();
  for (int32_t view : {0, 1, 7, 123}) {
    TOXViewport v = MakeViewport(3000, 2000, 640, 480, zoom);
    v.SetViewRaw(v.ClampX(view), v.ClampY(view));
    for (int32_t x = 0; x < 640; ++x) {
      const int32_t b = v.XScr2Bmp(x);
      const int32_t s = v.XBmp2Scr(b);
      // The first screen column of the image pixel under x.
      ASSERT_LE(s, x) << "zoom " << zoom << " view " << view << " x " << x;
      ASSERT_EQ(v.XScr2Bmp(s), b) << "zoom " << zoom << " view " << view << " x " << x;
      if (zoom >= 100) {
        ASSERT_GT(s + zoom / 100.0 + 1, x);
      } else {
        ASSERT_EQ(s, x);  // reduced: every screen column starts a pixel
      }
    }
    if (zoom >= 100) {
      // Every visible image column comes back to itself.
      v.UpdateRenderRect();
      for (int32_t i = v.SrcLeft(); i < v.SrcLeft() + v.SrcWidth(); ++i)
        ASSERT_EQ(v.XScr2Bmp(v.XBmp2Scr(i)), i) << "zoom " << zoom << " column " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Zooms, ViewportRoundTrip, ::testing::Values(25, 33.3, 50, 61, 92, 100, 108, 150, 200, 400));

}  // namespace
