/*
 * Implements BitImage, a 1-bit test bitmap, and the builders of the test pictures. Pixel x of row
 * y sits in byte x >> 3 of that row, at bit 7 - (x & 7), so pixel 0 is the top bit. The
 * constructor sets every pixel white and writes a fixed pattern into the padding bits, which Set
 * never touches. RandomImage and BlobsAndSnakes draw only through TestRng, so one seed always
 * gives the same picture.
 */
#include "proc/bit_image.h"

#include <algorithm>

namespace oxtest {

namespace {
// Each padding bit copies the bit at the same position in this byte, so the padding is not all
// ones and a stray write shows up.
constexpr uint8_t kPaddingPattern = 0xA5;
}

BitImage::BitImage(int32_t width, int32_t height)
    : width_(width), height_(height), stride_((int64_t(width) + 31) / 32 * 4) {
  // Filling with 0xFF makes every pixel white before the loop below overwrites the padding.
  bytes_.assign(size_t(stride_ * height), 0xFF);
  // Padding: the bits of the last used byte past the width, and whole bytes.
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = Row(y);
    // Covers the unused bits of the last byte in use and any whole padding bytes after it.
    for (int64_t bit = width; bit < stride_ * 8; ++bit) {
      const uint8_t mask = uint8_t(0x80 >> (bit & 7));
      if (kPaddingPattern & mask) {
        row[bit >> 3] |= mask;
      } else {
        row[bit >> 3] &= uint8_t(~mask);
      }
    }
  }
}

void BitImage::Set(int32_t x, int32_t y, bool white) {
  // There is no bounds check, so x must be in 0..width-1 and y in 0..height-1.
  uint8_t& byte = Row(y)[x >> 3];
  const uint8_t mask = uint8_t(0x80 >> (x & 7));
  byte = white ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
}

std::vector<uint8_t*> BitImage::RowPointers() {
  std::vector<uint8_t*> rows(static_cast<size_t>(height_));
  for (int32_t y = 0; y < height_; ++y) rows[size_t(y)] = Row(y);
  return rows;
}

// Only the visible pixels are counted; the padding bits are skipped.
int64_t BitImage::CountColour(bool white) const {
  int64_t count = 0;
  for (int32_t y = 0; y < height_; ++y) {
    for (int32_t x = 0; x < width_; ++x) count += Get(x, y) == white;
  }
  return count;
}

BitImage FromText(const std::vector<std::string>& rows) {
  const int32_t height = int32_t(rows.size());
  // The width comes from the first row, so every row must be at least that long; no rows gives a 0
  // by 0 image.
  const int32_t width = height > 0 ? int32_t(rows[0].size()) : 0;
  BitImage image(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image.Set(x, y, rows[size_t(y)][size_t(x)] != '#');
  }
  return image;
}

std::string ToText(const BitImage& image) {
  std::string text;
  for (int32_t y = 0; y < image.Height(); ++y) {
    for (int32_t x = 0; x < image.Width(); ++x) text += image.Get(x, y) ? '.' : '#';
    text += '\n';
  }
  return text;
}

BitImage RandomImage(int32_t width, int32_t height, int blackPercent, uint32_t seed) {
  BitImage image(width, height);
  TestRng rng(seed);
  for (int32_t y = 0; y < height; ++y) {
    // Below(100) yields 0..99 and a pixel turns black below blackPercent; with 35, the 35 values
    // 0..34 give black.
    for (int32_t x = 0; x < width; ++x) image.Set(x, y, rng.Below(100) >= blackPercent);
  }
  return image;
}

BitImage BlobsAndSnakes(int32_t width, int32_t height, uint32_t seed) {
  BitImage image(width, height);
  TestRng rng(seed);
  // Clips every write to the image, so discs, snakes and salt may run past the edges.
  auto paint = [&](int32_t x, int32_t y, bool white) {
    if (x >= 0 && y >= 0 && x < width && y < height) image.Set(x, y, white);
  };
  const int32_t area = width * height;
  // Discs, some with a white hole.
  for (int i = 0; i < std::max(1, area / 1500); ++i) {
    const int32_t cx = rng.Below(width), cy = rng.Below(height), r = 2 + rng.Below(9);
    for (int32_t dy = -r; dy <= r; ++dy) {
      for (int32_t dx = -r; dx <= r; ++dx) {
        if (dx * dx + dy * dy <= r * r) paint(cx + dx, cy + dy, false);
      }
    }
    // Only discs of radius 5 to 10 can get the hole, and then with even odds; the hole is the
    // single centre pixel.
    if (r > 4 && rng.Below(2) == 0) paint(cx, cy, true);
  }
  // Snakes: one pixel wide random walks, some stepping diagonally only.
  for (int i = 0; i < std::max(1, area / 2000); ++i) {
    int32_t x = rng.Below(width), y = rng.Below(height);
    const bool diagonalSteps = rng.Below(3) == 0;
    const int length = 5 + rng.Below(200);
    for (int step = 0; step < length; ++step) {
      paint(x, y, false);
      if (diagonalSteps) {
        // Diagonal snakes move by plus or minus 1 on both axes at once, so their pixels touch only
        // at corners.
        x += rng.Below(2) * 2 - 1;
        y += rng.Below(2) * 2 - 1;
      } else if (rng.Below(2) == 0) {
        x += rng.Below(3) - 1;
      } else {
        y += rng.Below(3) - 1;
      }
    }
  }
  // Salt: clusters of 1 to 6 pixels.
  for (int i = 0; i < std::max(1, area / 200); ++i) {
    int32_t x = rng.Below(width), y = rng.Below(height);
    const int size = 1 + rng.Below(6);
    for (int k = 0; k < size; ++k) {
      paint(x, y, false);
      x += rng.Below(3) - 1;
      y += rng.Below(3) - 1;
    }
  }
  return image;
}

BitImage Inverted(const BitImage& image) {
  // Copying first keeps the padding of the source, because only visible pixels are flipped below.
  BitImage out = image;
  for (int32_t y = 0; y < image.Height(); ++y) {
    for (int32_t x = 0; x < image.Width(); ++x) out.Set(x, y, !image.Get(x, y));
  }
  return out;
}

}  // namespace oxtest
