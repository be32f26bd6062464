// The kernels of the kernel resampler and their support radii.
#pragma once

#include "view/core/render_types.h"

namespace ox::render_detail {

struct TResampleKernel {
  double (*fn)(double t) = nullptr;
  double support = 0;
};

// The kernel of a kernel filter (rfTriangle .. rfLinear); for any other
// filter the tent, so that a caller never gets a null function.
TResampleKernel KernelOf(TResampleFilter f);

double TriangleKernel(double t);   // 1 - |t| inside 1
double HermiteKernel(double t);    // 2|t|^3 - 3|t|^2 + 1 inside 1
double BellKernel(double t);       // quadratic bell, support 1.5
double BSplineKernel(double t);    // cubic B-spline, support 2
double Lanczos3Kernel(double t);   // sinc(t) sinc(t / 3), support 3
double MitchellKernel(double t);   // Mitchell-Netravali, B = C = 1/3
double BoxKernel(double t);        // 1 for -0.5 < t <= 0.5

}  // namespace ox::render_detail
