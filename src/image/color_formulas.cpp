/*
 * Implements the plain per-pixel formulas. CMYK and RGB convert by proportional scaling on the
 * inverted ink bytes. sRGB goes to and from CIE L*a*b* through the sRGB transfer curve, linear
 * XYZ, and the Lab cube-root function with its linear segment for dark values.
 */
#include "image/color_formulas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ox {

namespace {

// The D65 reference white the Lab values are relative to.
constexpr double kWhiteX = 0.95047;
constexpr double kWhiteY = 1.0;
constexpr double kWhiteZ = 1.088883;

constexpr double kEpsilon = 0.008856;  // (6/29)^3
constexpr double kKappaSlope = 7.787;  // slope of the linear part of f
constexpr double kLinearL = 903.3;     // L* for very dark colours

// The sRGB transfer curve on values from 0 to 1: linear below the threshold and a 2.4 power above
// it.
double Linearise(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

double Delinearise(double v) { return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055; }

double LabF(double t) { return t > kEpsilon ? std::cbrt(t) : kKappaSlope * t + 16.0 / 116.0; }

double LabFInverse(double f) {
  const double f3 = f * f * f;
  return f3 > kEpsilon ? f3 : (f - 16.0 / 116.0) / kKappaSlope;
}

uint8_t ToByte(double v) { return uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

template <typename T>
T TruncClamp(double v, double lo, double hi) {
  return T(std::trunc(std::clamp(v, lo, hi)));
}

}  // namespace

TRGB CMYKToRGBFormula(TCMYK v) {
  // Example: c 255 (no ink) with k 255 gives r 255; k 0 (full black) gives 0 for every channel,
  // whatever c, m and y are.
  return TRGB{uint8_t(v.y * v.k / 255), uint8_t(v.m * v.k / 255), uint8_t(v.c * v.k / 255)};
}

TCMYK RGBToCMYKFormula(TRGB v) {
  const int k = std::max({v.r, v.g, v.b});
  // Black would divide by zero below, so it is returned directly.
  if (k == 0) return TCMYK{255, 255, 255, 0};
  // Example: r 255, g 128, b 0 gives k 255, c 255, m 128, y 0.
  return TCMYK{uint8_t(v.r * 255 / k), uint8_t(v.g * 255 / k), uint8_t(v.b * 255 / k), uint8_t(k)};
}

TCIELab RGBToLab(TRGB v) {
  const double r = Linearise(v.r / 255.0);
  const double g = Linearise(v.g / 255.0);
  const double b = Linearise(v.b / 255.0);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / kWhiteX;
  const double y = (0.2126 * r + 0.7152 * g + 0.0722 * b) / kWhiteY;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / kWhiteZ;
  const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
  // Example: white gives y 1, fy 1, L* 100, a stored l of 255, and a and b of 0.
  const double L = y > kEpsilon ? 116.0 * fy - 16.0 : kLinearL * y;
  return TCIELab{TruncClamp<uint8_t>(L * 2.55, 0, 255), TruncClamp<int8_t>(500.0 * (fx - fy), -128, 127),
                 TruncClamp<int8_t>(200.0 * (fy - fz), -128, 127)};
}

TRGB LabToRGB(TCIELab v) {
  const double L = v.l / 2.55;
  // Dark colours were stored on the linear part of the L* curve.
  const double y = L > kLinearL * kEpsilon ? LabFInverse((L + 16.0) / 116.0) : L / kLinearL;
  const double fy = LabF(y);
  const double x = LabFInverse(fy + v.a / 500.0) * kWhiteX;
  const double z = LabFInverse(fy - v.b / 200.0) * kWhiteZ;
  const double yy = y * kWhiteY;
  const double r = 3.2406 * x - 1.5372 * yy - 0.4986 * z;
  const double g = -0.9689 * x + 1.8758 * yy + 0.0415 * z;
  const double b = 0.0557 * x - 0.2040 * yy + 1.0570 * z;
  // Channels are clamped to 0 .. 1 before the transfer curve, so out-of-gamut colours never give
  // pow a negative base.
  auto out = [](double c) { return ToByte(Delinearise(std::clamp(c, 0.0, 1.0)) * 255.0); };
  return TRGB{out(b), out(g), out(r)};
}

}  // namespace ox
