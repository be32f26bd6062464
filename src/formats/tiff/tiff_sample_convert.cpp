// Decoded samples into the bitmap's pixel format, by photometric
// interpretation, samples per pixel and bits per sample; and the copy of a
// converted row into the bitmap and the alpha mask.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/tiff/tiff_reader_context.h"
#include "image/bit_copy.h"
#include "image/color_convert_function.h"

namespace ox {

namespace {

// Reads one 16-bit sample in the file's byte order: bytes 0x34 0x12 give 0x1234 when little-endian
// and 0x3412 when big-endian.
uint16_t Word(const uint8_t* p, bool littleEndian) {
  return littleEndian ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[0] << 8 | p[1]);
}

// Writes pixel x of a 24-bit row as blue, green, red, three bytes per pixel, the same layout the
// colour conversions produce when their target is oxcmsBGR.
void PutBGR(uint8_t* px, int32_t x, uint8_t r, uint8_t g, uint8_t b) {
  px[3 * x] = b;
  px[3 * x + 1] = g;
  px[3 * x + 2] = r;
}

// rfind starting at position 0 can only match at the very start, so the rest of the string is
// never searched; an empty prefix always matches.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// One 1-bit sample per pixel, white-is-zero (0) or black-is-zero (1); a 1-bit page that claims RGB
// has already been turned into one of these by ReadPageTags.
bool TTIFFReaderContext::IsBilevel() const {
  return SamplesPerPixel == 1 && BitsPerSample == 1 && (PhotometricInterpretation == 0 || PhotometricInterpretation == 1);
}

bool TTIFFReaderContext::BilevelComplemented() const {
  // The fax decoders give set bits for the coded white runs, which are
  // pixel value 0 in every fax coding; the other compressions give the
  // stored values. ox1g wants set bits white.
  const bool fax = Compression >= 2 && Compression <= 4;
  // Traced case by case: white-is-zero without fax coding is complemented, white-is-zero with fax
  // coding is not; black-is-zero is the reverse.
  if (PhotometricInterpretation == 0) return !fax;
  return fax;
}

// The conversion kind is chosen once, Width is cut to what the row holds, and then exactly one
// branch writes the row. Each branch either places samples straight into Pixels or repacks them
// into tmp and hands them to the colour conversion function. Alpha is written only by the branches
// that have an alpha sample, so any other pixel keeps the 255 the caller preset.
bool TTIFFReaderContext::ConvertChunkyRow(const uint8_t* Row, int64_t RowBytes, int32_t Width, uint8_t* Pixels,
                                          uint8_t* Alpha) {
  const int32_t pi = PhotometricInterpretation, spp = SamplesPerPixel, bps = BitsPerSample;
  const TOXPixelFormat f = fFormat;
  const bool le = LittleEndian;
  const bool alpha = AlphaInUse();
  const TOXConvertColorFunction convert = ConvertColorFunction();
  std::vector<uint8_t> tmp;
  const TChunkyConversion kind = ChunkyConversion();
  // False tells the caller that no conversion knows these samples; nothing has been written to
  // Pixels.
  if (kind == ccNone) return false;
  // Only the pixels the row really holds are converted; the rest of the
  // row shows as blank, never as bytes read past the row.
  const int64_t held = ChunkyPixelsHeld(kind, RowBytes);
  // Example: 24-bit output, Width 100, held 90: bytes 270 to 299 are zeroed and Width becomes 90.
  // A negative count clears from pixel 0. For ox1g bpp is 0, so nothing is cleared.
  if (held < Width) {
    const int64_t bpp = fFormat == ox1g ? 0 : kPixelFormatBits[fFormat] / 8;
    const int64_t from = std::max<int64_t>(held, 0);
    std::memset(Pixels + from * bpp, 0, size_t((Width - from) * bpp));
    Width = int32_t(from);
  }

  if (kind == ccRGB8) {
    // A fourth sample goes to the mask as is; without alpha, only the first three of spp samples
    // per pixel are kept and any extra samples are dropped.
    if (spp == 4 && alpha) {
      for (int32_t x = 0; x < Width; ++x) {
        const uint8_t* s = Row + 4 * int64_t(x);
        PutBGR(Pixels, x, s[0], s[1], s[2]);
        Alpha[x] = s[3];
      }
    } else {
      tmp.resize(size_t(Width) * 3);
      for (int32_t x = 0; x < Width; ++x) std::memcpy(tmp.data() + 3 * int64_t(x), Row + int64_t(x) * spp, 3);
      convert(tmp.data(), oxcmsRGB, Pixels, oxcmsBGR, Width, RefParams);
    }
    return true;
  }
  if (kind == ccRGBExtra8) {
    for (int32_t x = 0; x < Width; ++x) {
      const uint8_t* s = Row + int64_t(x) * spp;
      int32_t r = s[0], g = s[1], b = s[2];
      // Runs only while alpha is in use and the extra sample lies inside the pixel's spp samples;
      // extra samples of any other kind are passed over.
      for (int32_t e = 0; alpha && e < ExtraSamplesCount && 3 + e < spp; ++e) {
        const uint8_t a = s[3 + e];
        if (ExtraSamplesVal[e] == 1) {
          // Premultiplied colour back to plain colour; a colour above its
          // alpha (damaged data) is held at white.
          Alpha[x] = a;
          // Example: r 100 under alpha 128 gives 100 * 255 / 128 = 199. Alpha 0 divides by 1, so
          // any nonzero colour clamps to 255.
          const int32_t d = std::max<int32_t>(a, 1);
          r = std::min(255, r * 255 / d);
          g = std::min(255, g * 255 / d);
          b = std::min(255, b * 255 / d);
        } else if (ExtraSamplesVal[e] == 2) {
          Alpha[x] = a;
        }
      }
      PutBGR(Pixels, x, uint8_t(r), uint8_t(g), uint8_t(b));
    }
    return true;
  }
  if (kind == ccRGBAlpha16) {
    // As for 8 bits: extra samples of kind 1 (associated alpha) go to the
    // mask and the colours are taken back out of their premultiplied form;
    // kind 2 (and a fourth sample nothing describes) goes to the mask as
    // is. The mask keeps the high byte of the 16-bit alpha.
    if (f != ox48RGB) tmp.resize(size_t(Width) * 6);
    for (int32_t x = 0; x < Width; ++x) {
      const uint8_t* s = Row + int64_t(x) * spp * 2;
      uint32_t c[3] = {Word(s, le), Word(s + 2, le), Word(s + 4, le)};
      for (int32_t e = 0; alpha && 3 + e < spp; ++e) {
        const int32_t extra = e < ExtraSamplesCount ? ExtraSamplesVal[e] : (ExtraSamplesCount == 0 && e == 0 ? 2 : 0);
        if (extra != 1 && extra != 2) continue;
        const uint32_t a = Word(s + 6 + 2 * e, le);
        // The mask keeps the top byte only: alpha 0xABCD is stored as 0xAB.
        Alpha[x] = uint8_t(a >> 8);
        if (extra == 1) {
          // A colour above its alpha (damaged data) is held at white.
          const uint32_t d = std::max<uint32_t>(a, 1);
          // v * 65535 fits in 32 bits even at v = 65535 (4294836225), so only the clamp limits the
          // result.
          for (uint32_t& v : c) v = std::min<uint32_t>(65535, v * 65535u / d);
        }
      }
      if (f == ox48RGB) {
        const TRGB48 v{uint16_t(c[0]), uint16_t(c[1]), uint16_t(c[2])};
        std::memcpy(Pixels + 6 * int64_t(x), &v, 6);
      } else {
        // Word has already undone the file's byte order, so tmp is filled low byte first and is
        // always read as oxcmsRGB48.
        uint8_t* t = tmp.data() + 6 * int64_t(x);
        for (int k = 0; k < 3; ++k) {
          t[2 * k] = uint8_t(c[k]);
          t[2 * k + 1] = uint8_t(c[k] >> 8);
        }
      }
    }
    if (f != ox48RGB) convert(tmp.data(), oxcmsRGB48, Pixels, oxcmsBGR, Width, RefParams);
    return true;
  }
  if (kind == ccRGB16) {
    if (f == ox48RGB) {
      for (int32_t x = 0; x < Width; ++x) {
        const uint8_t* s = Row + int64_t(x) * spp * 2;
        const TRGB48 v{Word(s, le), Word(s + 2, le), Word(s + 4, le)};
        std::memcpy(Pixels + 6 * int64_t(x), &v, 6);
      }
    } else {
      tmp.resize(size_t(Width) * 6);
      for (int32_t x = 0; x < Width; ++x) std::memcpy(tmp.data() + 6 * int64_t(x), Row + int64_t(x) * spp * 2, 6);
      // Here the raw bytes are copied unswapped, so the file's byte order selects oxcmsRGB48 or
      // its swapped form.
      convert(tmp.data(), le ? oxcmsRGB48 : oxcmsRGB48_SE, Pixels, oxcmsBGR, Width, RefParams);
    }
    return true;
  }
  if (kind == ccRGB15) {
    for (int32_t x = 0; x < Width; ++x) {
      // Five bits per colour, with red in bits 10 to 14; each value is multiplied by 8, so 31
      // becomes 248.
      const uint16_t w = Word(Row + 2 * int64_t(x), le);
      PutBGR(Pixels, x, uint8_t(((w >> 10) & 31) * 8), uint8_t(((w >> 5) & 31) * 8), uint8_t((w & 31) * 8));
    }
    return true;
  }
  // An index past the end of the map, or any index when no map was read, gives black.
  auto mapEntry = [&](uint32_t i) { return i < ColorMap.size() ? ColorMap[i] : TRGB{0, 0, 0}; };
  if (kind == ccPalette1) {
    for (int32_t x = 0; x < Width; ++x) {
      // Bits are read most significant first: x = 10 is byte 1, shifted right by 5.
      const uint32_t i = (Row[x >> 3] >> (7 - (x & 7))) & 1;
      if (f == ox8p) {
        Pixels[x] = uint8_t(i);
      } else {
        const TRGB c = mapEntry(i);
        std::memcpy(Pixels + 3 * int64_t(x), &c, 3);
      }
    }
    return true;
  }
  if (kind == ccPaletteAlpha8) {
    for (int32_t x = 0; x < Width; ++x) {
      const TRGB c = mapEntry(Row[2 * int64_t(x)]);
      std::memcpy(Pixels + 3 * int64_t(x), &c, 3);
      Alpha[x] = uint8_t(255 - Row[2 * int64_t(x) + 1]);
    }
    return true;
  }
  if (kind == ccPalette8) {
    for (int32_t x = 0; x < Width; ++x) {
      if (f == ox8p) {
        Pixels[x] = Row[x];
      } else {
        const TRGB c = mapEntry(Row[x]);
        std::memcpy(Pixels + 3 * int64_t(x), &c, 3);
      }
    }
    return true;
  }
  if (kind == ccGrey8) {
    // Samples narrower than a byte were widened and scaled already.
    for (int32_t x = 0; x < Width; ++x) {
      // White-is-zero is inverted, so 0 becomes 255.
      const uint8_t v = pi == 0 ? uint8_t(255 - Row[x]) : Row[x];
      if (f == ox8g)
        Pixels[x] = v;
      else
        PutBGR(Pixels, x, v, v, v);
    }
    return true;
  }
  if (kind == ccGreyAlpha8) {
    tmp.resize(size_t(Width));
    for (int32_t x = 0; x < Width; ++x) {
      tmp[size_t(x)] = Row[int64_t(x) * spp];
      Alpha[x] = Row[int64_t(x) * spp + 1];
    }
    // Black-is-zero goes through the grey conversion; white-is-zero is inverted by hand and
    // bypasses the conversion.
    if (pi == 1) {
      convert(tmp.data(), oxcmsGray8, Pixels, oxcmsBGR, Width, RefParams);
    } else {
      for (int32_t x = 0; x < Width; ++x) {
        const uint8_t v = uint8_t(255 - tmp[size_t(x)]);
        PutBGR(Pixels, x, v, v, v);
      }
    }
    return true;
  }
  if (kind == ccGrey16) {
    // Shift 8 keeps the high byte. Pages whose Software string starts with the given prefix use 4,
    // so 4095 maps to 255 and anything larger clamps at 255.
    const int shift = StartsWith(Software, "Look@Molli v1.1") ? 4 : 8;
    for (int32_t x = 0; x < Width; ++x) {
      uint16_t v = Word(Row + int64_t(x) * spp * 2, le);
      // Signed black-is-zero samples are offset by 0x8000: -32768 becomes 0, 0 becomes 32768 and
      // 32767 becomes 65535. White-is-zero is then complemented.
      if (SampleFormat == 2 && pi == 1) v = uint16_t(v + 0x8000);
      if (pi == 0) v = uint16_t(~v);
      if (f == ox16g) {
        std::memcpy(Pixels + 2 * int64_t(x), &v, 2);
      } else {
        const uint8_t g = uint8_t(std::min(255, v >> shift));
        PutBGR(Pixels, x, g, g, g);
      }
    }
    return true;
  }
  if (kind == ccGrey12) {
    for (int32_t x = 0; x < Width; ++x) {
      const uint8_t* s = Row + int64_t(x / 2) * 3;
      // Two 12-bit samples are packed into three bytes: the bytes AB CD EF give 0xABC for the even
      // pixel and 0xDEF for the odd one.
      uint16_t v = (x & 1) ? uint16_t((s[1] & 0x0F) << 8 | s[2]) : uint16_t(s[0] << 4 | s[1] >> 4);
      if (pi == 0) v = uint16_t(4095 - v);
      if (f == ox16g) {
        // Shifting left by 4 turns 4095 into 65520; the 8-bit path keeps the top 8 of the 12 bits.
        const uint16_t w = uint16_t(v << 4);
        std::memcpy(Pixels + 2 * int64_t(x), &w, 2);
      } else {
        const uint8_t g = uint8_t(v >> 4);
        PutBGR(Pixels, x, g, g, g);
      }
    }
    return true;
  }
  if (kind == ccCMYK) {
    tmp.resize(size_t(Width) * 4);
    for (int32_t x = 0; x < Width; ++x) {
      uint8_t* c = tmp.data() + 4 * int64_t(x);
      for (int k = 0; k < 4; ++k) {
        // 16-bit inks keep their high byte. Each ink is inverted, so ink 0 becomes 255, which is
        // the form oxCMYK and oxcmsCMYK hold.
        const uint8_t ink = bps == 8 ? Row[int64_t(x) * spp + k] : uint8_t(Word(Row + int64_t(x) * 8 + 2 * k, le) >> 8);
        c[k] = uint8_t(255 - ink);
      }
      // A fifth sample goes to the mask only for 8-bit samples with an ExtraSamples value of at
      // least 1.
      if (bps == 8 && spp >= 5 && ExtraSamples >= 1) Alpha[x] = Row[int64_t(x) * spp + 4];
    }
    if (f == oxCMYK)
      std::memcpy(Pixels, tmp.data(), tmp.size());
    else
      convert(tmp.data(), oxcmsCMYK, Pixels, oxcmsBGR, Width, RefParams);
    return true;
  }
  if (kind == ccCIELab) {
    convert(Row, oxcmsCIELab, Pixels, oxcmsBGR, Width, RefParams);
    return true;
  }
  if (kind == ccYCbCr) {
    // Without horizontal subsampling the row is already three samples per pixel and is converted
    // as it stands.
    if (YCbCrSubSampling[0] == 1) {
      convert(Row, oxcmsYCBCR, Pixels, oxcmsBGR, Width, RefParams);
      return true;
    }
    tmp.resize(size_t(Width) * 3);
    for (int32_t x = 0; x < Width; ++x) {
      // Subsampled rows come in 4-byte groups: two Y values, then the Cb and Cr shared by the
      // pixel pair. For example, x = 5 reads group 2 at byte 8 and takes Y from g[1].
      const uint8_t* g = Row + int64_t(x / 2) * 4;
      uint8_t* t = tmp.data() + 3 * int64_t(x);
      t[0] = g[x & 1];
      t[1] = g[2];
      t[2] = g[3];
    }
    convert(tmp.data(), oxcmsYCBCR, Pixels, oxcmsBGR, Width, RefParams);
    return true;
  }
  return false;
}

// Handles three cases: 8-bit and 16-bit RGB, and 8-bit CMYK from the first four planes. Any other
// page returns false. Alpha planes are not read.
bool TTIFFReaderContext::ConvertPlanarRow(const std::vector<const uint8_t*>& Planes,
                                          const std::vector<int64_t>& PlaneBytes, int32_t Width, uint8_t* Pixels) {
  const int32_t pi = PhotometricInterpretation, spp = SamplesPerPixel, bps = BitsPerSample;
  const TOXPixelFormat f = fFormat;
  const bool le = LittleEndian;
  const TOXConvertColorFunction convert = ConvertColorFunction();
  const size_t planes = Planes.size();
  // Only the pixels every plane's row holds are converted; the rest of the
  // row shows as blank.
  int64_t held = Width;
  // A plane holds bytes / (bps / 8) pixels, dividing by at least 1: a 16-bit plane row of 150
  // bytes holds 75 pixels. The shortest plane sets the count.
  for (int64_t bytes : PlaneBytes) held = std::min<int64_t>(held, bytes / std::max(1, bps / 8));
  if (held < Width) {
    const int64_t bpp = kPixelFormatBits[f] / 8;
    std::memset(Pixels + held * bpp, 0, size_t((Width - held) * bpp));
    Width = int32_t(held);
  }
  // The planes >= 3 checks keep the code from reading plane pointers that were never kept.
  if (pi == 2 && spp == 3 && bps == 8 && planes >= 3) {
    for (int32_t x = 0; x < Width; ++x) PutBGR(Pixels, x, Planes[0][x], Planes[1][x], Planes[2][x]);
    return true;
  }
  if (pi == 2 && spp == 3 && bps == 16 && planes >= 3) {
    std::vector<uint8_t> tmp(size_t(Width) * 6);
    for (int32_t x = 0; x < Width; ++x) {
      if (f == ox48RGB) {
        const TRGB48 v{Word(Planes[0] + 2 * int64_t(x), le), Word(Planes[1] + 2 * int64_t(x), le),
                       Word(Planes[2] + 2 * int64_t(x), le)};
        std::memcpy(Pixels + 6 * int64_t(x), &v, 6);
      } else {
        // Raw bytes are copied unswapped here, so the conversion below chooses its byte order from
        // the file.
        for (int k = 0; k < 3; ++k) std::memcpy(tmp.data() + 6 * int64_t(x) + 2 * k, Planes[size_t(k)] + 2 * int64_t(x), 2);
      }
    }
    if (f != ox48RGB) convert(tmp.data(), le ? oxcmsRGB48 : oxcmsRGB48_SE, Pixels, oxcmsBGR, Width, RefParams);
    return true;
  }
  if (pi == 5 && spp > 3 && bps == 8 && planes >= 4) {
    std::vector<uint8_t> tmp(size_t(Width) * 4);
    for (int32_t x = 0; x < Width; ++x)
      for (int k = 0; k < 4; ++k) tmp[size_t(4 * int64_t(x) + k)] = uint8_t(255 - Planes[size_t(k)][x]);
    if (f == oxCMYK)
      std::memcpy(Pixels, tmp.data(), tmp.size());
    else
      convert(tmp.data(), oxcmsCMYK, Pixels, oxcmsBGR, Width, RefParams);
    return true;
  }
  return false;
}

// A row that lies off the page, or that starts right of its edge, is dropped. Example: X 90, Width
// 20 on a 100-pixel bitmap stores 10 pixels. ox1g rows are copied bit by bit, from bit 0 of Pixels
// to bit X of the scanline.
void TTIFFReaderContext::StoreRow(int32_t X, int32_t Y, int32_t Width, const uint8_t* Pixels, const uint8_t* Alpha) {
  if (Y < 0 || X < 0 || Y >= fBitmap->Height() || X >= fBitmap->Width()) return;
  const int32_t n = std::min(Width, fBitmap->Width() - X);
  uint8_t* dst = fBitmap->ScanLine(Y);
  if (fFormat == ox1g) {
    CopyBitRun(dst, X, Pixels, 0, n);
  } else {
    const int64_t bpp = kPixelFormatBits[fFormat] / 8;
    std::memcpy(dst + X * bpp, Pixels, size_t(n * bpp));
  }
  // The mask starts fully opaque; only the other values are written, and
  // through SetPixel, which keeps the mask's own bookkeeping right.
  if (Alpha && AlphaChannel) {
    for (int32_t x = 0; x < n; ++x)
      if (Alpha[x] != 255) AlphaChannel->SetPixel(X + x, Y, Alpha[x]);
  }
}

}  // namespace ox
