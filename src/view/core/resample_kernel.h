// The kernel resampler: the standard separable two-pass resampling with
// contributor lists and integer weights (1.0 = 256). The horizontal pass may
// be split by rows over worker threads.
#pragma once

#include <cstdint>
#include <vector>

#include "view/core/render_types.h"
#include "view/core/resample_image.h"

namespace ox::render_detail {

struct TContributor {
  int32_t pixel = 0;   // source index, mirrored and clamped into the source
  int32_t weight = 0;  // never 0
};

struct TContributorList {
  std::vector<TContributor> items;
  int64_t weightSum = 0;
};

// The contributors of every destination index along one axis of srcSize
// source pixels resampled to dstSize. When every weight of a destination
// index rounds to 0 (a reduction beyond what 8 fractional bits can weigh)
// the nearest source pixel alone contributes, so that no pixel comes out
// black.
std::vector<TContributorList> ComputeContributors(int32_t srcSize, int32_t dstSize, TResampleFilter f);

// How many threads the horizontal pass of an image of `pixels` source pixels
// uses: 1 below the settings' ImageProcThreadsMinSize or when the image is
// file-backed, else min(ImageProcMaxThreads, processors), at least 1.
int32_t KernelThreadCount(int64_t pixels, bool fileBacked);

// Resamples src to W x H with the kernel of f. `threads` is the number of
// threads of the horizontal pass (values below 1 count as 1). Results are
// the weighted sums divided by the weight sums (256 when a sum is 0),
// rounded to nearest and clamped to the sample range.
TImage8 KernelResample(const TImage8& src, int32_t W, int32_t H, TResampleFilter f, int32_t threads);
TImage16 KernelResample(const TImage16& src, int32_t W, int32_t H, TResampleFilter f, int32_t threads);

}  // namespace ox::render_detail
