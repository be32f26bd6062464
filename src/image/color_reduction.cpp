/*
 * Reduces a colour image to a palette image, picking one of three routes after a single scan of
 * the source through an RGB row reader. The scan notes whether every pixel is grey and collects up
 * to n distinct colours. Grey images get an evenly spaced grey ramp with a lookup table, images
 * within n colours keep them exactly, and the rest go through NeuQuant or the box splitter. Every
 * route writes through Apply, which fills the destination palette and maps each pixel to an index.
 */
#include "image/color_reduction.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "image/bitmap.h"
#include "image/conversion_rows.h"
#include "image/median_cut.h"
#include "image/neuquant.h"
#include "image/settings.h"

namespace ox {

namespace {

// Packs a colour into 24 bits, so each distinct colour has its own map key.
uint32_t Key(TRGB c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }

// Writes the palette (entries past `count` black) and maps every pixel with
// indexOf.
template <typename IndexOf>
void Apply(TOXRGBRowReader& reader, TOXBitmap& Dest, const std::vector<TRGB>& palette, IndexOf indexOf) {
  for (int32_t i = 0; i < Dest.PaletteLength(); ++i)
    Dest.SetPalette(i, i < int32_t(palette.size()) ? palette[size_t(i)] : TRGB{0, 0, 0});
  const int64_t rowLen = Dest.RowLen();
  for (int32_t y = 0; y < reader.Height(); ++y) {
    const TRGB* row = reader.Row(y);
    uint8_t* d = Dest.ScanLine(y);
    if (!d) continue;
    // The whole row, padding included, is zeroed first; a row the reader cannot give stays all
    // index 0.
    std::fill(d, d + rowLen, uint8_t(0));
    if (!row) continue;
    for (int32_t x = 0; x < reader.Width(); ++x) d[x] = uint8_t(indexOf(row[x]));
  }
}

}  // namespace

int32_t NeuQuantSampleFactor(int64_t pixels, int32_t quality) {
  if (quality >= 0) {
    quality = std::min(quality, 100);
    // Example: quality 50 gives trunc(14.5) + 1 = 15; quality 100 gives 1.
    return int32_t(std::trunc((100.0 - quality) / 100.0 * 29.0)) + 1;
  }
  if (pixels < 2000) return 1;
  // Example: 100000 pixels give (1300000 - 26000) / 148000 + 2 = 10.6, rounded to 11.
  const double k = std::nearbyint((13.0 * double(pixels) - 26000.0) / 148000.0 + 2.0);
  return int32_t(std::clamp(k, 1.0, 30.0));
}

void ReduceColorsToPalette(TOXBitmap& Source, TOXBitmap& Dest) {
  if (&Source == &Dest || Dest.PixelFormat() != ox8p || Source.PixelFormat() == oxnull) return;
  if (Source.Width() != Dest.Width() || Source.Height() != Dest.Height() || Dest.IsEmpty()) return;
  // The palette has 256 entries; 0 colours would leave nothing to map to.
  const int32_t n = std::clamp(Dest.PaletteUsed(), 1, std::min(Dest.PaletteLength(), 256));
  TOXRGBRowReader reader(Source);
  const int32_t w = reader.Width(), h = reader.Height();

  // One pass finds out whether the image is grey and collects its colours
  // in order of first appearance while they are at most n.
  bool grey = true, tooMany = false;
  std::unordered_map<uint32_t, int32_t> seen;
  std::vector<TRGB> firstSeen;
  // Scanning stops early once the image is known to be non-grey and to have more than n colours.
  for (int32_t y = 0; y < h && (grey || !tooMany); ++y) {
    const TRGB* row = reader.Row(y);
    if (!row) continue;
    for (int32_t x = 0; x < w; ++x) {
      const TRGB c = row[x];
      if (grey && (c.r != c.g || c.g != c.b)) grey = false;
      // emplace keeps the first index for a repeated colour, so indexes follow the order of first
      // appearance.
      if (!tooMany && seen.emplace(Key(c), int32_t(firstSeen.size())).second) {
        firstSeen.push_back(c);
        if (int32_t(firstSeen.size()) > n) tooMany = true;
      }
    }
  }

  if (grey) {
    // Ramp entry i = 256 / n * i; each grey maps to its nearest entry.
    std::vector<TRGB> ramp(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      // Example: n 4 gives 0, 64, 128, 192.
      const uint8_t v = uint8_t(std::min(std::trunc(256.0 / n * i), 255.0));
      ramp[size_t(i)] = TRGB{v, v, v};
    }
    uint8_t lut[256];
    for (int v = 0; v < 256; ++v) {
      int best = 0;
      for (int i = 1; i < n; ++i)
        if (std::abs(ramp[size_t(i)].g - v) < std::abs(ramp[size_t(best)].g - v)) best = i;
      lut[v] = uint8_t(best);
    }
    Apply(reader, Dest, ramp, [&](TRGB c) { return lut[c.g]; });
    return;
  }
  if (!tooMany) {
    Apply(reader, Dest, firstSeen, [&](TRGB c) { return seen[Key(c)]; });
    return;
  }

  const TOXOrvexGlobalSettings& settings = OXGlobalSettings();
  const int32_t algorithm = settings.ColorReductionAlgorithm();
  // Setting 0 forces NeuQuant, 1 forces the box splitter, and any other value chooses by n.
  const bool neuQuant = algorithm == 0 || (algorithm != 1 && n >= 128);
  if (neuQuant) {
    const int64_t pixels = int64_t(w) * h;
    const int32_t k = NeuQuantSampleFactor(pixels, settings.ColorReductionQuality());
    std::vector<TRGB> samples;
    samples.reserve(size_t(pixels / k + 1));
    // at counts pixels across the whole image, so sampling runs on across row ends, and rows the
    // reader cannot give still advance it.
    int64_t at = 0;
    for (int32_t y = 0; y < h; ++y) {
      const TRGB* row = reader.Row(y);
      for (int32_t x = 0; x < w; ++x, ++at)
        if (row && at % k == 0) samples.push_back(row[x]);
    }
    TOXNeuQuant net(n);
    net.Learn(samples, k);
    std::vector<TRGB> palette(size_t(net.Colors()));
    for (int32_t i = 0; i < net.Colors(); ++i) palette[size_t(i)] = net.Color(i);
    Apply(reader, Dest, palette, [&](TRGB c) { return net.Index(c); });
    return;
  }
  TOXBoxSplitter splitter;
  for (int32_t y = 0; y < h; ++y) {
    const TRGB* row = reader.Row(y);
    if (row)
      for (int32_t x = 0; x < w; ++x) splitter.Add(row[x]);
  }
  splitter.Build(n);
  std::vector<TRGB> palette(size_t(splitter.Colors()));
  for (int32_t i = 0; i < splitter.Colors(); ++i) palette[size_t(i)] = splitter.Color(i);
  Apply(reader, Dest, palette, [&](TRGB c) { return splitter.Index(c); });
}

}  // namespace ox
