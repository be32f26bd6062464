/*
 * Builds benchmark pages in a packed one-bit layout where a set bit is white and rows are padded
 * to four bytes, either from a binary PBM file or as seeded synthetic text. Both paths start from
 * BlankPage, an all-white page. ReadPbm parses the header with ReadNumber and then copies each row
 * inverted. SyntheticTextPage draws glyph strokes through Stroke and Paint, then adds black specks
 * and white holes, all driven by one Rng, so the same seed repeats the page.
 */
#include "despeck_pages.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace oxbench {
namespace {

Page BlankPage(const std::string& name, int32_t width, int32_t height) {
  Page page;
  page.name = name;
  page.width = width;
  page.height = height;
  // Rows round up to whole 32-bit words, for example width 10 gives (41 / 32) * 4 = 4 bytes.
  page.stride = (int64_t(width) + 31) / 32 * 4;
  // 0xFF makes every pixel and every padding bit white.
  page.bits.assign(size_t(page.stride * height), 0xFF);
  return page;
}

// Header field of a PBM file: skips blanks and comments, reads digits.
bool ReadNumber(const std::vector<uint8_t>& data, size_t& pos, int64_t& value) {
  while (pos < data.size()) {
    if (data[pos] == '#') {
      while (pos < data.size() && data[pos] != '\n') ++pos;
    } else if (std::isspace(data[pos])) {
      ++pos;
    } else {
      break;
    }
  }
  if (pos >= data.size() || !std::isdigit(data[pos])) return false;
  value = 0;
  while (pos < data.size() && std::isdigit(data[pos])) {
    value = value * 10 + (data[pos] - '0');
    // Caps each field so the later int32_t casts of width and height keep their value.
    if (value > INT32_MAX) return false;
    ++pos;
  }
  return true;
}

class Rng {
 public:
  // The multiply and the +7 keep the xorshift state nonzero even for seed 0, since 0 * c + 7 = 7.
  explicit Rng(uint32_t seed) : s_(uint64_t(seed) * 0x9E3779B97F4A7C15ULL + 7) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return uint32_t(s_ >> 20);
  }
  // n must be positive.
  int32_t Below(int32_t n) { return int32_t(Next() % uint32_t(n)); }

 private:
  uint64_t s_;
};

void Paint(Page& page, int32_t x, int32_t y, bool white) {
  if (x >= 0 && y >= 0 && x < page.width && y < page.height) page.Set(x, y, white);
}

// A stroke of the given thickness from (x0, y0) to (x1, y1).
void Stroke(Page& page, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thick) {
  // Steps counts one past the longer axis, and i runs 0..steps, so both endpoints are drawn. For
  // example, (0,0) to (3,1) gives steps 4 and x values 0, 0, 1, 2, 3.
  const int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
  for (int32_t i = 0; i <= steps; ++i) {
    const int32_t x = x0 + (x1 - x0) * i / steps;
    const int32_t y = y0 + (y1 - y0) * i / steps;
    for (int32_t dy = 0; dy < thick; ++dy) {
      // Each point paints a thick-by-thick square to its right and below; Paint drops the pixels
      // that fall off the page.
      for (int32_t dx = 0; dx < thick; ++dx) Paint(page, x + dx, y + dy, false);
    }
  }
}

}  // namespace

bool ReadPbm(const std::string& path, Page& page, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Parsing starts just after the "P4" magic.
  size_t pos = 2;
  int64_t width = 0, height = 0;
  if (data.size() < 2 || data[0] != 'P' || data[1] != '4' || !ReadNumber(data, pos, width) ||
      !ReadNumber(data, pos, height) || width <= 0 || height <= 0 || pos >= data.size()) {
    error = path + " is not a binary PBM file";
    return false;
  }
  ++pos;  // the single blank after the height
  const int64_t fileStride = (width + 7) / 8;
  if (int64_t(data.size() - pos) < fileStride * height) {
    error = path + " is truncated";
    return false;
  }
  // The name keeps only what follows the last '/', or the whole path when there is none.
  page = BlankPage(path.substr(path.find_last_of('/') + 1), int32_t(width), int32_t(height));
  for (int32_t y = 0; y < page.height; ++y) {
    const uint8_t* src = data.data() + pos + y * fileStride;
    uint8_t* dst = page.Row(y);
    // The file's stride is never larger than the page's, so each row fits, and the page's extra
    // padding bytes stay white.
    for (int64_t i = 0; i < fileStride; ++i) dst[i] = uint8_t(~src[i]);  // PBM: 1 = black
  }
  return true;
}

Page SyntheticTextPage(const std::string& name, int32_t width, int32_t height, uint32_t seed) {
  Page page = BlankPage(name, width, height);
  Rng rng(seed);
  const int32_t margin = width / 12;
  const int32_t lineHeight = 100;  // 12 pt at 600 dpi
  const int32_t glyphW = 44, glyphH = 60, thick = 6;
  for (int32_t top = margin; top + lineHeight < height - margin; top += lineHeight) {
    int32_t x = margin;
    while (x + glyphW < width - margin) {
      const int word = 2 + rng.Below(8);
      for (int g = 0; g < word && x + glyphW < width - margin; ++g) {
        // A glyph: two to four strokes inside its box, sometimes with a
        // descender or ascender.
        const int strokes = 2 + rng.Below(3);
        // In one case of four the box rises 20 pixels, giving an ascender.
        const int32_t boxTop = top + 20 - (rng.Below(4) == 0 ? 20 : 0);
        const int32_t boxBottom = top + 20 + glyphH + (rng.Below(6) == 0 ? 20 : 0);
        for (int s = 0; s < strokes; ++s) {
          // Stroke origins stay within glyphW - thick of x, so a stroke's square ends before the
          // 8-pixel gap to the next glyph.
          Stroke(page, x + rng.Below(glyphW - thick), boxTop + rng.Below(boxBottom - boxTop - thick),
                 x + rng.Below(glyphW - thick), boxTop + rng.Below(boxBottom - boxTop - thick), thick);
        }
        x += glyphW + 8;
      }
      x += glyphW / 2 + rng.Below(20);  // word space
    }
  }
  // Scanner salt: black clusters of 1 to 40 pixels, about one per 1500
  // pixels, and white holes of 1 to 10 pixels in black areas.
  const int64_t specks = page.Pixels() / 1500;
  // For a 5100 x 6600 page this gives 33,660,000 / 1500 = 22,440 specks.
  for (int64_t i = 0; i < specks; ++i) {
    int32_t x = rng.Below(width), y = rng.Below(height);
    // Three specks of four have 1 to 4 pixels and one of four has 1 to 40; each is a random walk
    // that can stay in place.
    const int size = rng.Below(4) == 0 ? 1 + rng.Below(40) : 1 + rng.Below(4);
    for (int k = 0; k < size; ++k) {
      Paint(page, x, y, false);
      x += rng.Below(3) - 1;
      y += rng.Below(3) - 1;
    }
  }
  const int64_t holes = page.Pixels() / 20000;
  for (int64_t i = 0; i < holes; ++i) {
    int32_t x = rng.Below(width), y = rng.Below(height);
    // A hole starts only on a black pixel, though its walk may wander onto white.
    if (page.Get(x, y)) continue;
    const int size = 1 + rng.Below(10);
    for (int k = 0; k < size; ++k) {
      Paint(page, x, y, true);
      x += rng.Below(3) - 1;
      y += rng.Below(3) - 1;
    }
  }
  return page;
}

}  // namespace oxbench
