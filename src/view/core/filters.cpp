/*
 * Gives the weight of each resampling filter at a distance t in source pixels, each symmetric and
 * zero beyond its support, and KernelOf pairs a filter with its function and its radius.
 */
#include "view/core/filters.h"

#include <cmath>
#include <numbers>

namespace ox::render_detail {

double TriangleKernel(double t) {
  t = std::fabs(t);
  return t < 1.0 ? 1.0 - t : 0.0;
}

double HermiteKernel(double t) {
  t = std::fabs(t);
  return t < 1.0 ? (2.0 * t - 3.0) * t * t + 1.0 : 0.0;
}

double BellKernel(double t) {
  t = std::fabs(t);
  if (t < 0.5) return 0.75 - t * t;
  // At t = 0.5 both branches give 0.5, so the bell is continuous.
  if (t < 1.5) {
    const double u = t - 1.5;
    return 0.5 * u * u;
  }
  return 0.0;
}

double BSplineKernel(double t) {
  t = std::fabs(t);
  // Gives 2/3 at t = 0, and both branches give 1/6 at t = 1.
  if (t < 1.0) return 0.5 * t * t * t - t * t + 2.0 / 3.0;
  if (t < 2.0) {
    const double u = 2.0 - t;
    return u * u * u / 6.0;
  }
  return 0.0;
}

namespace {
double Sinc(double x) {
  // Handled apart to avoid 0/0; 1 is the limit of sin(px)/px there.
  if (x == 0.0) return 1.0;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}
}  // namespace

double Lanczos3Kernel(double t) {
  if (std::fabs(t) >= 3.0) return 0.0;
  return Sinc(t) * Sinc(t / 3.0);
}

double MitchellKernel(double t) {
  constexpr double B = 1.0 / 3.0;
  constexpr double C = 1.0 / 3.0;
  t = std::fabs(t);
  const double t2 = t * t;
  const double t3 = t2 * t;
  // With B = C = 1/3 the weight is 16/18 at t = 0, and both branches give 1/18 at t = 1.
  if (t < 1.0)
    return ((12.0 - 9.0 * B - 6.0 * C) * t3 + (-18.0 + 12.0 * B + 6.0 * C) * t2 + (6.0 - 2.0 * B)) / 6.0;
  if (t < 2.0)
    return ((-B - 6.0 * C) * t3 + (6.0 * B + 30.0 * C) * t2 + (-12.0 * B - 48.0 * C) * t + (8.0 * B + 24.0 * C)) /
           6.0;
  return 0.0;
}

// The half-open interval makes a sample exactly halfway between two pixels count for only one of
// them.
double BoxKernel(double t) { return (t > -0.5 && t <= 0.5) ? 1.0 : 0.0; }

TResampleKernel KernelOf(TResampleFilter f) {
  switch (f) {
    case rfTriangle:
    case rfLinear:
      return {TriangleKernel, 1.0};
    case rfHermite:
      return {HermiteKernel, 1.0};
    case rfBell:
      return {BellKernel, 1.5};
    case rfBSpline:
      return {BSplineKernel, 2.0};
    case rfLanczos3:
      return {Lanczos3Kernel, 3.0};
    case rfMitchell:
      return {MitchellKernel, 2.0};
    case rfNearest:
      return {BoxKernel, 1.0};
    // Filters without a kernel, such as rfNone, fall back to the tent rather than a null function.
    default:
      return {TriangleKernel, 1.0};
  }
}

}  // namespace ox::render_detail
