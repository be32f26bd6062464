// The library's own CMYK ICC profile, computed from the ink model of
// cms_ink_model.h with LittleCMS: an ICC v4 output profile whose AToB0 and
// BToA0 tags are 16-bit colour lookup tables sampled from the model (and
// its inverse). Being generated in code, it is redistributable and needs no
// data file.
#pragma once

#include <cstdint>
#include <vector>

namespace ox {

// The serialised profile; empty when LittleCMS could not build it.
std::vector<uint8_t> BuildCMYKProfileICC();

}  // namespace ox
