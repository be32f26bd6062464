#include "formats/pcx/pcx_plane_interleave.h"

#include <algorithm>
#include <array>
#include <cstddef>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define OX_PCX_X86 1
#endif

namespace ox {

namespace {

// Byte by byte; with byte shuffles at hand (AVX2 or SSSE3) the compiler
// does it many pixels a step, which plain x86-64 cannot. Never streams.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "ssse3", "default")))
#endif
void InterleavePlain(const uint8_t* __restrict r, const uint8_t* __restrict g, const uint8_t* __restrict b,
                     uint8_t* __restrict out, int64_t w) {
  for (int64_t x = 0; x < w; ++x) {
    out[3 * x] = b[x];
    out[3 * x + 1] = g[x];
    out[3 * x + 2] = r[x];
  }
}

void InterleavePortable(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* out, int64_t w, bool) {
  InterleavePlain(r, g, b, out, w);
}

#ifdef OX_PCX_X86

// Pixels before the first 64-byte boundary of the row at which a pixel
// begins: what is written with ordinary stores before streaming starts.
int64_t PixelsBeforeStreaming(const uint8_t* out) {
  int64_t bytes = (64 - int64_t(reinterpret_cast<uintptr_t>(out) & 63)) & 63;
  while (bytes % 3 != 0) bytes += 64;
  return bytes / 3;
}

// Where each byte of a stretch of pixels comes from: output byte i is
// channel i % 3 (blue, green, red) of pixel i / 3.
constexpr int PixelOf(int i) { return i / 3; }
constexpr int ChannelOf(int i) { return i % 3; }

// 64 pixels are three 64-byte vectors; in vector k, a two-source shuffle
// picks blue and green (green from the second source), and a masked
// one-source shuffle puts red into its lanes.
struct TWideTables {
  std::array<std::array<uint8_t, 64>, 3> blueGreen{};
  std::array<std::array<uint8_t, 64>, 3> red{};
  std::array<uint64_t, 3> redLanes{};
  constexpr TWideTables() {
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 64; ++j) {
        const int i = 64 * k + j;
        blueGreen[size_t(k)][size_t(j)] = uint8_t(ChannelOf(i) == 1 ? 64 + PixelOf(i) : PixelOf(i));
        red[size_t(k)][size_t(j)] = uint8_t(PixelOf(i));
        if (ChannelOf(i) == 2) redLanes[size_t(k)] |= uint64_t(1) << j;
      }
  }
};
constexpr TWideTables kWide;

// Bytes of output vector k that a stretch of n pixels covers.
inline uint64_t LanesOfVector(int64_t n, int k) {
  const int64_t bytes = std::clamp<int64_t>(3 * n - 64 * k, 0, 64);
  return bytes == 64 ? ~uint64_t(0) : (uint64_t(1) << bytes) - 1;
}

#define OX_PCX_VBMI_TARGET gnu::target("avx512f,avx512bw,avx512vbmi,bmi2")

// Pixel x and the next 63 as three vectors of the row.
[[OX_PCX_VBMI_TARGET]] inline void WidePixels(const uint8_t* r, const uint8_t* g, const uint8_t* b, int64_t x,
                                              __mmask64 pixels, __m512i (&v)[3]) {
  const __m512i R = _mm512_maskz_loadu_epi8(pixels, r + x), G = _mm512_maskz_loadu_epi8(pixels, g + x),
                B = _mm512_maskz_loadu_epi8(pixels, b + x);
  for (int k = 0; k < 3; ++k) {
    const __m512i blueGreen = _mm512_permutex2var_epi8(B, _mm512_loadu_si512(kWide.blueGreen[size_t(k)].data()), G);
    v[k] = _mm512_mask_permutexvar_epi8(blueGreen, kWide.redLanes[size_t(k)],
                                        _mm512_loadu_si512(kWide.red[size_t(k)].data()), R);
  }
}

// The first n (below 64) pixels from x on, with ordinary masked stores.
[[OX_PCX_VBMI_TARGET]] inline void WidePart(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* out,
                                            int64_t x, int64_t n) {
  __m512i v[3];
  WidePixels(r, g, b, x, (uint64_t(1) << n) - 1, v);
  for (int k = 0; k < 3; ++k) _mm512_mask_storeu_epi8(out + 3 * x + 64 * k, LanesOfVector(n, k), v[k]);
}

[[OX_PCX_VBMI_TARGET]] void InterleaveVBMI(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* out,
                                           int64_t w, bool stream) {
  int64_t x = 0;
  if (stream) {
    x = std::min(w, PixelsBeforeStreaming(out));
    if (x > 0) WidePart(r, g, b, out, 0, x);
  }
  for (; x + 64 <= w; x += 64) {
    __m512i v[3];
    WidePixels(r, g, b, x, ~uint64_t(0), v);
    for (int k = 0; k < 3; ++k) {
      uint8_t* to = out + 3 * x + 64 * k;
      if (stream)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(to), v[k]);
      else
        _mm512_storeu_si512(to, v[k]);
    }
  }
  if (x < w) WidePart(r, g, b, out, x, w - x);
  // Streamed stores are not ordered with later ones: finish them before
  // the row is handed on.
  if (stream) _mm_sfence();
}

// 16 pixels are three 16-byte vectors, each the or of one shuffle of each
// plane (a lane a plane does not fill is zero).
struct TNarrowTables {
  // [vector][plane: blue, green, red][lane]
  std::array<std::array<std::array<uint8_t, 16>, 3>, 3> shuffle{};
  constexpr TNarrowTables() {
    for (int k = 0; k < 3; ++k)
      for (int plane = 0; plane < 3; ++plane)
        for (int j = 0; j < 16; ++j) {
          const int i = 16 * k + j;
          shuffle[size_t(k)][size_t(plane)][size_t(j)] = ChannelOf(i) == plane ? uint8_t(PixelOf(i)) : 0x80;
        }
  }
};
constexpr TNarrowTables kNarrow;

[[gnu::target("ssse3")]] void InterleaveSSSE3(const uint8_t* r, const uint8_t* g, const uint8_t* b, uint8_t* out,
                                              int64_t w, bool stream) {
  __m128i shuffle[3][3];
  for (int k = 0; k < 3; ++k)
    for (int p = 0; p < 3; ++p)
      shuffle[k][p] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kNarrow.shuffle[size_t(k)][size_t(p)].data()));
  int64_t x = 0;
  if (stream) {
    x = std::min(w, PixelsBeforeStreaming(out));
    InterleavePlain(r, g, b, out, x);
  }
  // Streaming goes 64 pixels a step, three whole 64-byte lines; otherwise
  // 16 pixels a step.
  const int64_t step = stream ? 64 : 16;
  for (; x + step <= w; x += step)
    for (int64_t s = x; s < x + step; s += 16) {
      const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + s));
      const __m128i G = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + s));
      const __m128i R = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + s));
      for (int k = 0; k < 3; ++k) {
        const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(B, shuffle[k][0]), _mm_shuffle_epi8(G, shuffle[k][1])),
                                       _mm_shuffle_epi8(R, shuffle[k][2]));
        __m128i* to = reinterpret_cast<__m128i*>(out + 3 * s + 16 * k);
        if (stream)
          _mm_stream_si128(to, v);
        else
          _mm_storeu_si128(to, v);
      }
    }
  InterleavePlain(r + x, g + x, b + x, out + 3 * x, w - x);
  if (stream) _mm_sfence();
}

struct TInterleaves {
  TPCXInterleave list[3] = {};
  int count = 0;
  TInterleaves() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2"))
      list[count++] = InterleaveVBMI;
    if (__builtin_cpu_supports("ssse3")) list[count++] = InterleaveSSSE3;
    list[count++] = InterleavePortable;
  }
};

#else

struct TInterleaves {
  TPCXInterleave list[1] = {InterleavePortable};
  int count = 1;
};

#endif

const TInterleaves& Interleaves() {
  static const TInterleaves interleaves;
  return interleaves;
}

}  // namespace

TPCXInterleave PCXInterleave() { return Interleaves().list[0]; }

int PCXInterleaveCount() { return Interleaves().count; }

TPCXInterleave PCXInterleaveAt(int Index) {
  return Index >= 0 && Index < Interleaves().count ? Interleaves().list[Index] : nullptr;
}

}  // namespace ox
