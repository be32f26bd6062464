// The Adobe RGB (1998) ICC profile, which EXIF files announce through the
// interoperability index "R03" instead of embedding it.
#pragma once

#include <cstdint>
#include <vector>

namespace ox {

// A matrix/TRC profile with the Adobe RGB (1998) primaries, D65 white and
// gamma 563/256, built once with LittleCMS. Empty if it cannot be built.
const std::vector<uint8_t>& AdobeRGB1998Profile();

}  // namespace ox
