// Scroll-bar actions: how far each scroll code moves the origin, with the
// steps of TOXScrollBarParams, the thumb ratio and Tracking.
#include "view/core/scroll_params.h"

#include <gtest/gtest.h>

namespace {

using namespace ox;

// A new TOXScrollBarParams has both steps at -1, which the table shows picks the default step, and
// tracking on. Assign copies all three settings.
TEST(ScrollBarParams, Defaults) {
  TOXScrollBarParams p;
  EXPECT_EQ(p.LineStep(), -1);
  EXPECT_EQ(p.PageStep(), -1);
  EXPECT_TRUE(p.Tracking());
  TOXScrollBarParams q;
  q.SetLineStep(3);
  q.SetPageStep(9);
  q.SetTracking(false);
  p.Assign(q);
  EXPECT_EQ(p.LineStep(), 3);
  EXPECT_EQ(p.PageStep(), 9);
  EXPECT_FALSE(p.Tracking());
}

// The zoom is in percent and viewport is in screen pixels. The expected value is the new origin,
// with the range fixed at 0 to 1000 by the test.
struct ScrollCase {
  const char* name;
  int32_t lineStep, pageStep;
  bool tracking;
  TOXScrollCode code;
  int32_t position, origin;
  double zoom;
  int32_t viewport;
  double ratio;
  int32_t expected;
};

class ScrollTargets : public ::testing::TestWithParam<ScrollCase> {};

// The last two arguments are the lowest and highest origin, so oxscTop gives 0 and oxscBottom
// gives 1000.
TEST_P(ScrollTargets, Table) {
  const ScrollCase& c = GetParam();
  TOXScrollBarParams p;
  p.SetLineStep(c.lineStep);
  p.SetPageStep(c.pageStep);
  p.SetTracking(c.tracking);
  EXPECT_EQ(ScrollBarTarget(p, c.code, c.position, c.origin, c.zoom, c.viewport, c.ratio, 0, 1000), c.expected)
      << c.name;
}

// Worked rows: a line at 400 % moves 10 to 14; step 3 moves it 3 x 4 = 12 to 22; a 10-pixel page
// moves 40 to 50; page up goes 700 - 600 = 100; at 250 % a line moves 2. The thumb row gives 100 x
// 0.25 = 25, and the halves go to even: 2.5 becomes 2 and 3.5 becomes 4. Untracked, a drag keeps
// origin 7 but the release moves it to 250. End scroll keeps the origin.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollTargets,
    ::testing::Values(
        ScrollCase{"line down at 100", -1, -1, true, oxscLineDown, 0, 10, 100, 600, 1, 11},
        ScrollCase{"line up at 100", -1, -1, true, oxscLineUp, 0, 10, 100, 600, 1, 9},
        // At 400 % one line is one image pixel: 4 screen pixels.
        ScrollCase{"line down at 400", -1, -1, true, oxscLineDown, 0, 10, 400, 600, 1, 14},
        ScrollCase{"line up at 400", -1, -1, true, oxscLineUp, 0, 10, 400, 600, 1, 6},
        ScrollCase{"line at 250", -1, -1, true, oxscLineDown, 0, 10, 250, 600, 1, 12},
        // Reduced: at least one pixel.
        ScrollCase{"line at 50", -1, -1, true, oxscLineDown, 0, 10, 50, 600, 1, 11},
        ScrollCase{"line step 3 at 400", 3, -1, true, oxscLineDown, 0, 10, 400, 600, 1, 22},
        // Default page: the viewport size.
        ScrollCase{"page down", -1, -1, true, oxscPageDown, 0, 10, 400, 600, 1, 610},
        ScrollCase{"page up", -1, -1, true, oxscPageUp, 0, 700, 400, 600, 1, 100},
        ScrollCase{"page step 10 at 400", -1, 10, true, oxscPageDown, 0, 10, 400, 600, 1, 50},
        // Thumb: round(position x ratio).
        ScrollCase{"thumb position", -1, -1, true, oxscThumbPosition, 100, 0, 100, 600, 0.25, 25},
        ScrollCase{"thumb position half even", -1, -1, true, oxscThumbPosition, 5, 0, 100, 600, 0.5, 2},
        ScrollCase{"thumb position half even up", -1, -1, true, oxscThumbPosition, 7, 0, 100, 600, 0.5, 4},
        ScrollCase{"thumb track", -1, -1, true, oxscThumbTrack, 1000, 0, 100, 600, 0.25, 250},
        // Without tracking, dragging does nothing until release.
        ScrollCase{"thumb track untracked", -1, -1, false, oxscThumbTrack, 1000, 7, 100, 600, 0.25, 7},
        ScrollCase{"thumb position untracked", -1, -1, false, oxscThumbPosition, 1000, 7, 100, 600, 0.25, 250},
        ScrollCase{"top", -1, -1, true, oxscTop, 0, 500, 100, 600, 1, 0},
        ScrollCase{"bottom", -1, -1, true, oxscBottom, 0, 500, 100, 600, 1, 1000},
        ScrollCase{"end scroll", -1, -1, true, oxscEndScroll, 999, 500, 100, 600, 1, 500}));

TEST(ScrollBarParams, ThumbPosition) {
  EXPECT_EQ(ScrollBarPosition(0, 0.5), 0);
  EXPECT_EQ(ScrollBarPosition(301, 0.5), 602);
  EXPECT_EQ(ScrollBarPosition(100, 3.0), 33);
  EXPECT_EQ(ScrollBarPosition(100, 0), 0);
  // 2001 - 800 = 1201 in an 800 viewport: ratio 2001 / 65536.
  const double ratio = 2001.0 / 65536.0;
  // 1201 x 65536 / 2001 is about 39334.7, and the expected 39334 shows that the fraction is
  // dropped rather than rounded.
  EXPECT_EQ(ScrollBarPosition(1201, ratio), 39334);
}

}  // namespace
