// NeuQuant neural-network colour quantizer (Anthony Dekker, 1994), with
// the network size made a parameter so that it can build palettes of 128 to
// 256 colours.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "image/types.h"

namespace ox {

class TOXNeuQuant {
 public:
  // colours: network size, limited to 2 .. 256.
  explicit TOXNeuQuant(int32_t colors);

  // Trains the network on `pixels` (each visited once, in a prime-step
  // order so that neighbouring pixels are not learnt one after another).
  // sampleFactor is the sampling the pixels were taken with; it slows the
  // learning-rate decay as in the original.
  void Learn(const std::vector<TRGB>& pixels, int32_t sampleFactor);

  int32_t Colors() const { return fNetSize; }
  // Palette entry i (in network order before sorting).
  TRGB Color(int32_t i) const;
  // Index of the entry nearest to c.
  int32_t Index(TRGB c) const;

 private:
  void InitNet();
  void UnbiasNet();
  void BuildIndex();
  int32_t Contest(int32_t b, int32_t g, int32_t r);
  void AlterSingle(int32_t alpha, int32_t i, int32_t b, int32_t g, int32_t r);
  void AlterNeighbours(int32_t rad, int32_t i, int32_t b, int32_t g, int32_t r);

  int32_t fNetSize;
  // b, g, r, original index.
  std::vector<std::array<int32_t, 4>> fNetwork;
  std::vector<int32_t> fBias, fFreq, fRadPower;
  int32_t fNetIndex[256] = {};
  std::vector<TRGB> fColors;  // by original index, after learning
};

}  // namespace ox
