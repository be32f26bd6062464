// Basic value types of the raster model: pixel formats, pixel records,
// small enumerations and the bit-set type used for Pascal-style sets.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace ox {

enum TOXPixelFormat : uint8_t {
  oxnull,    // no image
  ox1g,      // 1 bit, set = white, leftmost pixel in the most significant bit
  ox8p,      // palette index
  ox8g,      // 8-bit grey
  ox16g,     // 16-bit grey, little-endian
  ox24RGB,   // TRGB: blue, green, red
  ox32f,     // float grey, 0 black .. 1 white
  oxCMYK,    // TCMYK: inverted ink bytes
  ox48RGB,   // TRGB48: red, green, blue 16-bit words
  oxCIELab,  // TCIELab
  ox32RGB,   // TRGBA: blue, green, red, alpha
};
constexpr int kPixelFormatCount = 11;

// Bits per pixel and channels of each format, indexed by ordinal.
constexpr int kPixelFormatBits[kPixelFormatCount] = {0, 1, 8, 8, 16, 24, 32, 32, 48, 24, 32};
constexpr int kPixelFormatChannels[kPixelFormatCount] = {0, 1, 1, 1, 1, 3, 1, 4, 3, 3, 4};

// A small set over an enumeration whose values are below 16.
template <typename E>
class TOXSet16 {
 public:
  constexpr TOXSet16() = default;
  constexpr TOXSet16(std::initializer_list<E> items) {
    for (E e : items) bits_ |= uint16_t(1u << unsigned(e));
  }
  constexpr bool Contains(E e) const { return (bits_ >> unsigned(e)) & 1u; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr void Include(E e) { bits_ |= uint16_t(1u << unsigned(e)); }
  constexpr void Exclude(E e) { bits_ &= uint16_t(~(1u << unsigned(e))); }
  constexpr uint16_t Bits() const { return bits_; }
  constexpr bool operator==(const TOXSet16&) const = default;

 private:
  uint16_t bits_ = 0;
};

// Empty set means "any format".
using TOXPixelFormatSet = TOXSet16<TOXPixelFormat>;

#pragma pack(push, 1)
struct TRGB {
  uint8_t b, g, r;
  bool operator==(const TRGB&) const = default;
};
struct TRGBA {
  uint8_t b, g, r, a;
  bool operator==(const TRGBA&) const = default;
};
struct TRGB48 {
  uint16_t r, g, b;
  bool operator==(const TRGB48&) const = default;
};
struct TCMYK {
  uint8_t c, m, y, k;
  bool operator==(const TCMYK&) const = default;
};
struct TCIELab {
  uint8_t l;
  int8_t a, b;
  bool operator==(const TCIELab&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TRGB) == 3 && sizeof(TRGBA) == 4 && sizeof(TRGB48) == 6);
static_assert(sizeof(TCMYK) == 4 && sizeof(TCIELab) == 3);

// A platform colour value: red in the low byte, then green, then blue.
using TColor = uint32_t;

inline TRGB TColor2TRGB(TColor c) {
  return TRGB{uint8_t((c >> 16) & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t(c & 0xFF)};
}
inline TColor TRGB2TColor(TRGB c) {
  return TColor(c.r) | (TColor(c.g) << 8) | (TColor(c.b) << 16);
}

enum TOXLocation : uint8_t { oxMemory, oxFile, oxTBitmap };
enum TOXBitmapOrigin : uint8_t { oxboBOTTOMLEFT, oxboTOPLEFT };
enum TOXMemoryAllocator : uint8_t { oxmaHeap, oxmaSystem, oxmaAuto };
enum TOXDitherMethod : uint8_t { oxOrdered, oxThreshold, oxDithering };

enum TOXDataAccessItem : uint8_t { oxdRead, oxdWrite };
using TOXDataAccess = TOXSet16<TOXDataAccessItem>;

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRect&) const = default;
};

}  // namespace ox
