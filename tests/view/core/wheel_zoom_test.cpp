// The wheel arithmetic: direction, the zoom of a notch for both variations,
// and the scroll step.
#include "view/core/wheel_zoom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ox;

TEST(MouseWheelParams, DefaultsAndAssign) {
  TOXMouseWheelParams p;
  EXPECT_FALSE(p.InvertDirection());
  EXPECT_EQ(p.Action(), oxmwZoom);
  EXPECT_EQ(p.Variation(), oxmwPercentage);
  EXPECT_EQ(p.Value(), 8);
  EXPECT_EQ(p.ZoomPosition(), oxmwCenter);
  TOXMouseWheelParams q(oxmwVScroll);
  EXPECT_EQ(q.Action(), oxmwVScroll);
  q.SetInvertDirection(true);
  q.SetVariation(oxmwAbsolute);
  q.SetValue(3);
  q.SetZoomPosition(oxmwMouse);
  p.Assign(q);
  EXPECT_TRUE(p.InvertDirection());
  EXPECT_EQ(p.Action(), oxmwVScroll);
  EXPECT_EQ(p.Variation(), oxmwAbsolute);
  EXPECT_EQ(p.Value(), 3);
  EXPECT_EQ(p.ZoomPosition(), oxmwMouse);
}

TEST(MouseWheel, Direction) {
  TOXMouseWheelParams p;
  EXPECT_EQ(WheelDirection(p, 120), -1);  // away from the user
  EXPECT_EQ(WheelDirection(p, 1), -1);
  EXPECT_EQ(WheelDirection(p, -120), 1);  // toward the user
  EXPECT_EQ(WheelDirection(p, 0), 1);
  p.SetInvertDirection(true);
  EXPECT_EQ(WheelDirection(p, 120), 1);
  EXPECT_EQ(WheelDirection(p, -120), -1);
}

std::vector<double> Sequence(double from, int e, int n) {
  TOXMouseWheelParams p;
  std::vector<double> out;
  double z = from;
  for (int i = 0; i < n; ++i) {
    z = WheelZoomTarget(p, z, e);
    out.push_back(z);
  }
  return out;
}

TEST(MouseWheel, EightPercentSteps) {
  // Toward the user raises the zoom by 8 % of its value, rounded.
  EXPECT_EQ(Sequence(100, 1, 6), (std::vector<double>{108, 117, 126, 136, 147, 159}));
  // Away from the user lowers it.
  EXPECT_EQ(Sequence(100, -1, 6), (std::vector<double>{92, 85, 78, 72, 66, 61}));
}

struct NotchCase {
  double zoom;
  int e;
  double expected;
};

class WheelNotch : public ::testing::TestWithParam<NotchCase> {};

TEST_P(WheelNotch, Percentage) {
  TOXMouseWheelParams p;
  EXPECT_EQ(WheelZoomTarget(p, GetParam().zoom, GetParam().e), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WheelNotch,
                         ::testing::Values(NotchCase{6, -1, 5},      // max(round(0.48), 1) = 1
                                           NotchCase{1, -1, 0},      // the view ignores 0
                                           NotchCase{18, -1, 17},    // round(1.44) = 1
                                           NotchCase{19, -1, 17},    // round(1.52) = 2
                                           NotchCase{25, 1, 27},     // round(2.0) = 2
                                           NotchCase{31.25, 1, 33.25},  // round(2.5) = 2 (half to even)
                                           NotchCase{43.75, 1, 47.75},  // round(3.5) = 4
                                           NotchCase{1000, 1, 1080}));

TEST(MouseWheel, AbsoluteVariation) {
  TOXMouseWheelParams p;
  p.SetVariation(oxmwAbsolute);
  EXPECT_EQ(WheelZoomTarget(p, 100, 1), 108);
  EXPECT_EQ(WheelZoomTarget(p, 100, -1), 92);
  EXPECT_EQ(WheelZoomTarget(p, 5, -1), -3);
  p.SetValue(25);
  EXPECT_EQ(WheelZoomTarget(p, 100, 1), 125);
}

TEST(MouseWheel, ScrollStep) {
  TOXMouseWheelParams p(oxmwVScroll);
  // Percentage of the viewport, at least 1.
  EXPECT_EQ(WheelScrollStep(p, 100, 600), 48);
  EXPECT_EQ(WheelScrollStep(p, 100, 800), 64);
  EXPECT_EQ(WheelScrollStep(p, 100, 5), 1);
  // Absolute: Value image pixels, at least Value screen pixels.
  p.SetVariation(oxmwAbsolute);
  EXPECT_EQ(WheelScrollStep(p, 100, 600), 8);
  EXPECT_EQ(WheelScrollStep(p, 400, 600), 32);
  EXPECT_EQ(WheelScrollStep(p, 50, 600), 8);
}

}  // namespace
