#include "image/cms_ink_model.h"

#include <algorithm>
#include <cmath>

namespace ox {

namespace {

// Solid densities through the red, green and blue filters.
constexpr double kCyan[3] = {1.35, 0.50, 0.20};
constexpr double kMagenta[3] = {0.12, 1.35, 0.60};
constexpr double kYellow[3] = {0.04, 0.10, 1.05};
constexpr double kBlack = 1.55;
constexpr double kSurface = 0.01;  // first-surface reflection of the paper
constexpr double kGcr = 0.6;       // share of the common neutral density given to black

// The D50-adapted sRGB matrix (linear RGB to XYZ), the one the ICC sRGB
// profiles carry, and the white it maps (1, 1, 1) to: D50 to four places.
// Taking the white from the matrix keeps bare paper exactly neutral.
constexpr double kToXYZ[3][3] = {{0.4360747, 0.3850649, 0.1430804},
                                 {0.2225045, 0.7168786, 0.0606169},
                                 {0.0139322, 0.0971045, 0.7141733}};
constexpr double kWhite[3] = {kToXYZ[0][0] + kToXYZ[0][1] + kToXYZ[0][2], kToXYZ[1][0] + kToXYZ[1][1] + kToXYZ[1][2],
                              kToXYZ[2][0] + kToXYZ[2][1] + kToXYZ[2][2]};

double Shape(double a) { return -std::log10(1.0 - 0.9 * std::clamp(a, 0.0, 1.0)); }
double Unshape(double f) { return (1.0 - std::pow(10.0, -std::clamp(f, 0.0, 1.0))) / 0.9; }

double LabF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }
double LabFInv(double f) {
  const double t = f * f * f;
  return t > 216.0 / 24389.0 ? t : (116.0 * f - 16.0) * 27.0 / 24389.0;
}

// 3 x 3 inverse by cofactors.
struct Mat3 {
  double m[3][3];
};
Mat3 Inverse(const double (&a)[3][3]) {
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r.m[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / det;
    }
  return r;
}

struct Tables {
  Mat3 fromXYZ;  // XYZ to linear RGB
  Mat3 inkInv;   // filter densities to colour-ink shaped coverages
  double blackPerInk[3];  // inkInv applied to the black's densities
  Tables() {
    fromXYZ = Inverse(kToXYZ);
    const double inks[3][3] = {{kCyan[0], kMagenta[0], kYellow[0]},
                               {kCyan[1], kMagenta[1], kYellow[1]},
                               {kCyan[2], kMagenta[2], kYellow[2]}};
    inkInv = Inverse(inks);
    for (int i = 0; i < 3; ++i) blackPerInk[i] = (inkInv.m[i][0] + inkInv.m[i][1] + inkInv.m[i][2]) * kBlack;
  }
};
const Tables& T() {
  static const Tables t;
  return t;
}

}  // namespace

TOXLabD50 InkModelToLab(const TOXInkCoverage& ink) {
  const double fc = Shape(ink.c), fm = Shape(ink.m), fy = Shape(ink.y), fk = Shape(ink.k);
  double rgb[3];
  for (int ch = 0; ch < 3; ++ch) {
    const double d = kCyan[ch] * fc + kMagenta[ch] * fm + kYellow[ch] * fy + kBlack * fk;
    rgb[ch] = kSurface + (1.0 - kSurface) * std::pow(10.0, -d);
  }
  double f[3];
  for (int i = 0; i < 3; ++i) {
    const double xyz = kToXYZ[i][0] * rgb[0] + kToXYZ[i][1] * rgb[1] + kToXYZ[i][2] * rgb[2];
    f[i] = LabF(xyz / kWhite[i]);
  }
  return TOXLabD50{116.0 * f[1] - 16.0, 500.0 * (f[0] - f[1]), 200.0 * (f[1] - f[2])};
}

TOXInkCoverage InkModelFromLab(const TOXLabD50& lab) {
  const Tables& t = T();
  const double fy = (lab.L + 16.0) / 116.0;
  const double xyz[3] = {LabFInv(fy + lab.a / 500.0) * kWhite[0], LabFInv(fy) * kWhite[1],
                         LabFInv(fy - lab.b / 200.0) * kWhite[2]};
  // Filter densities the colour must have; lighter than paper counts as paper.
  double d[3];
  for (int ch = 0; ch < 3; ++ch) {
    const double rgb = t.fromXYZ.m[ch][0] * xyz[0] + t.fromXYZ.m[ch][1] * xyz[1] + t.fromXYZ.m[ch][2] * xyz[2];
    // Nothing printable is darker than density 4 through any filter.
    const double trans = std::clamp((rgb - kSurface) / (1.0 - kSurface), 1e-4, 1.0);
    d[ch] = -std::log10(trans);
  }
  // Shaped coverages of the colour inks alone, and what a unit of shaped
  // black takes away from each.
  double p[3];
  for (int i = 0; i < 3; ++i) p[i] = t.inkInv.m[i][0] * d[0] + t.inkInv.m[i][1] * d[1] + t.inkInv.m[i][2] * d[2];
  double kMax = 1.0;  // most black before a colour ink would go negative
  double kNeed = 0.0;  // least black that keeps every colour ink at or below solid
  for (int i = 0; i < 3; ++i) {
    kMax = std::min(kMax, p[i] / t.blackPerInk[i]);
    kNeed = std::max(kNeed, (p[i] - 1.0) / t.blackPerInk[i]);
  }
  kMax = std::max(kMax, 0.0);
  // Black never goes beyond the neutral part of the colour: an out-of-gamut
  // saturated colour (sRGB blue) is clipped to solid colour inks rather than
  // darkened to black.
  const double fk = std::min(std::max(kGcr * kMax, kNeed), kMax);
  TOXInkCoverage out;
  out.c = Unshape(p[0] - fk * t.blackPerInk[0]);
  out.m = Unshape(p[1] - fk * t.blackPerInk[1]);
  out.y = Unshape(p[2] - fk * t.blackPerInk[2]);
  out.k = Unshape(fk);
  return out;
}

}  // namespace ox
