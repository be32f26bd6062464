// Set-bit counts over many column spans of one bilevel row, the inner loop
// of the box-average reduction. The row is given as 64-bit words, leftmost
// pixel in the most significant bit. The counter is chosen once at run
// time: with the POPCNT instruction where the processor has it, portable
// bit arithmetic elsewhere, so the same binary runs on any x86-64.
#pragma once

#include <cstdint>
#include <vector>

namespace ox::render_detail {

class TBitSpanCounter {
 public:
  // Portable forces the counter without POPCNT (the tests compare both).
  explicit TBitSpanCounter(bool Portable = false);

  // Adds to counts[i] the set bits of columns c0[i]..c1[i] (inclusive) of
  // the row, for i in 0 .. n - 1. Every column must lie below nWords x 64.
  void AddSpans(const uint64_t* words, int64_t nWords, const int32_t* c0, const int32_t* c1, int32_t n,
                int64_t* counts);

  // Whether the POPCNT instruction is used (for the benchmark's report).
  static bool UsesHardwareCount();

 private:
  bool fPortable = false;
  std::vector<int32_t> fPrefix;  // set bits before each word
};

// Packs columns x .. x + width - 1 of an ox1g row (bytes, leftmost pixel in
// the most significant bit) into 64-bit words as above; bits past the width
// are clear. `words` gets (width + 63) / 64 words.
void PackRowWords(const uint8_t* row, int64_t rowBytes, int32_t x, int32_t width, std::vector<uint64_t>& words);

}  // namespace ox::render_detail
