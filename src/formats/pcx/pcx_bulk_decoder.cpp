#include "formats/pcx/pcx_bulk_decoder.h"

#include <array>
#include <bit>
#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define OX_PCX_X86 1
#endif

namespace ox {

namespace {

#ifdef OX_PCX_X86

// For each 8-bit mask, the byte shuffle that gathers the bytes of an
// eight-byte group whose bits are set, in order, at the front.
constexpr std::array<uint64_t, 256> MakeGatherTable() {
  std::array<uint64_t, 256> table{};
  for (int mask = 0; mask < 256; ++mask) {
    uint64_t shuffle = 0;
    int to = 0;
    for (int from = 0; from < 8; ++from)
      if (mask & (1 << from)) shuffle |= uint64_t(from) << (8 * to++);
    table[size_t(mask)] = shuffle;
  }
  return table;
}
constexpr std::array<uint64_t, 256> kGather = MakeGatherTable();

// Which of 64 bytes have both top bits set, a bit each.
[[gnu::target("avx2")]] inline uint64_t TopTwoBitsSet(__m256i lo, __m256i hi) {
  const __m256i top = _mm256_set1_epi8(char(0xC0));
  const uint32_t l = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(lo, top), top)));
  const uint32_t h = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(hi, top), top)));
  return l | (uint64_t(h) << 32);
}

[[gnu::target("avx2")]] inline uint64_t EqualTo(__m256i lo, __m256i hi, uint8_t value) {
  const __m256i v = _mm256_set1_epi8(char(value));
  const uint32_t l = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, v)));
  const uint32_t h = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, v)));
  return l | (uint64_t(h) << 32);
}

// The run counts among 64 bytes that begin with a token, given which bytes
// have both top bits set: such a byte is a count unless it is the value of
// the count just before it, so in each stretch of them the first, third,
// fifth... are counts. One subtraction finds where every stretch begins
// (the bit trick of fast JSON parsers for runs of backslashes).
inline uint64_t RunCountsOf(uint64_t high) {
  constexpr uint64_t kOdd = 0xAAAAAAAAAAAAAAAAull;
  return ((((high << 1) | kOdd) - high) ^ kOdd) & high;
}

// The tokens of a step: its run counts, the runs it decodes and the coded
// bytes it uses. A count in the last byte has its value in the next step,
// which then begins with it. That is rare, and a branch rather than
// arithmetic: the next step's address need not wait for this one's masks.
struct TStep {
  uint64_t counts, runs, used;
};
inline TStep StepOf(uint64_t high) {
  TStep step{RunCountsOf(high), 0, 64};
  step.runs = step.counts;
  if (step.counts >> 63) {
    step.used = 63;
    step.runs &= ~(uint64_t(1) << 63);
  }
  return step;
}

// Run by run through a step: the literals before each run are copied as a
// 64-byte block and the run is stored as one; what they write past their
// end is written over by what comes next. Plain copies and fills of a
// fixed size, which the compiler turns into the vector stores of the
// decoder it is inlined into. Last: where less room than one run and the
// literals before it may need is left. False when the room runs out
// first: in and out then stand at the first token not done.
[[gnu::always_inline]] inline bool RunByRun(const uint8_t*& in, uint8_t*& out, uint8_t* last, uint8_t* end,
                                            uint64_t runs, uint64_t used) {
  uint64_t from = 0;
  for (uint64_t left = runs; left != 0; left &= left - 1) {
    const uint64_t at = uint64_t(std::countr_zero(left));
    if (out > last) {
      in += from;
      return false;
    }
    if (at != from) {
      std::memcpy(out, in + from, 64);
      out += at - from;
    }
    std::memset(out, in[at + 1], 64);
    out += in[at] & 0x3F;
    from = at + 2;
  }
  if (end - out < 64) {
    in += from;
    return false;
  }
  std::memcpy(out, in + from, 64);
  out += used - from;
  in += used;
  return true;
}

// 64 coded bytes a step as two 32-byte vectors.
[[gnu::target("avx2,bmi,bmi2,popcnt")]] void BulkDecodeAVX2(const uint8_t*& In, const uint8_t* InEnd, uint8_t*& Out,
                                                          uint8_t* End) {
  if (InEnd - In < 128 || End - Out < 128) return;
  const uint8_t* in = In;
  uint8_t* out = Out;
  // Where fewer than 128 bytes of room are left: the most one run and
  // the literals before it may write.
  uint8_t* const last = End - 128;
  while (InEnd - in >= 128 && out <= last) {
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32));
    const uint64_t high = TopTwoBitsSet(lo, hi);
    if (high == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), lo);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), hi);
      out += 64;
      in += 64;
      continue;
    }
    const auto [counts, runs, used] = StepOf(high);
    if ((runs & ~EqualTo(lo, hi, 0xC1)) == 0) {
      // Every run is one byte long: the output is the step's bytes
      // without the counts, eight bytes a shuffle.
      const uint64_t keep = ~counts;
      for (int g = 0; g < 8; ++g) {
        const unsigned mask = unsigned(keep >> (8 * g)) & 0xFF;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8 * g));
        const __m128i gathered = _mm_shuffle_epi8(bytes, _mm_cvtsi64_si128(int64_t(kGather[mask])));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), gathered);
        out += std::popcount(mask);
      }
      in += used;
      continue;
    }
    if (!RunByRun(in, out, last, End, runs, used)) break;
  }
  In = in;
  Out = out;
}

// The same with 64-byte vectors, whose compares give bit masks directly
// and which gather the bytes of escaped literals in one instruction.
[[gnu::target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt")]] void BulkDecodeAVX512(const uint8_t*& In,
                                                                                     const uint8_t* InEnd,
                                                                                     uint8_t*& Out, uint8_t* End) {
  if (InEnd - In < 128 || End - Out < 128) return;
  const uint8_t* in = In;
  uint8_t* out = Out;
  uint8_t* const last = End - 128;
  const __m512i top = _mm512_set1_epi8(char(0xC0));
  const __m512i escape = _mm512_set1_epi8(char(0xC1));
  while (InEnd - in >= 128 && out <= last) {
    const __m512i bytes = _mm512_loadu_si512(in);
    const uint64_t high = _mm512_cmpeq_epi8_mask(_mm512_and_si512(bytes, top), top);
    if (high == 0) {
      _mm512_storeu_si512(out, bytes);
      out += 64;
      in += 64;
      continue;
    }
    const auto [counts, runs, used] = StepOf(high);
    if ((runs & ~_mm512_cmpeq_epi8_mask(bytes, escape)) == 0) {
      _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(~counts, bytes));
      out += std::popcount(~counts);
      in += used;
      continue;
    }
    if (!RunByRun(in, out, last, End, runs, used)) break;
  }
  In = in;
  Out = out;
}

struct TBulkDecoders {
  TPCXBulkDecode list[2] = {};
  int count = 0;
  TBulkDecoders() {
    __builtin_cpu_init();
    const bool bits = __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    if (bits && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi2"))
      list[count++] = BulkDecodeAVX512;
    if (bits && __builtin_cpu_supports("avx2")) list[count++] = BulkDecodeAVX2;
  }
};

#else

struct TBulkDecoders {
  TPCXBulkDecode list[1] = {};
  int count = 0;
};

#endif

const TBulkDecoders& BulkDecoders() {
  static const TBulkDecoders decoders;
  return decoders;
}

}  // namespace

TPCXBulkDecode PCXBulkDecoder() { return BulkDecoders().list[0]; }

int PCXBulkDecoderCount() { return BulkDecoders().count; }

TPCXBulkDecode PCXBulkDecoderAt(int Index) {
  return Index >= 0 && Index < BulkDecoders().count ? BulkDecoders().list[Index] : nullptr;
}

}  // namespace ox
