// What a JPEG read does with the EXIF interoperability index "R03" (the
// image is Adobe RGB (1998) without an embedded profile). A library-wide
// setting that belongs with OXGlobalSettings; kept here until it moves
// there.
#pragma once

#include <cstdint>

namespace ox {

enum TOXEXIFInteropUsage : uint8_t {
  oxiiIgnore,         // take no notice of the index
  oxiiApplyOnly,      // use Adobe RGB (1998) as the input profile
  oxiiApplyAndReset,  // use it, and once it was applied to the pixels clear the index
};

// oxiiApplyAndReset until set.
TOXEXIFInteropUsage EXIFInteroperabilityIndexUsage();
void SetEXIFInteroperabilityIndexUsage(TOXEXIFInteropUsage Value);

}  // namespace ox
