// Helpers for the TIFF writer tests: pages of every pixel format built in
// code, a write to memory, a read back through our reader, and a
// comparison of two bitmaps pixel by pixel (palette and alpha included).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "formats/library/library_startup.h"
#include "formats/tiff/tiff_reader.h"
#include "formats/tiff/tiff_writer.h"
#include "image/bitmap.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "support/fax_encoder.h"

namespace oxtest {

// A page of Format with content that exercises its coder: bilevel pages
// get runs of random lengths (long ones included), continuous tone pages a
// smooth gradient with noise, palette pages a repeating pattern.
inline std::unique_ptr<ox::TOXBitmap> MakePage(ox::TOXPixelFormat format, int32_t w, int32_t h, uint32_t seed,
                                               bool withAlpha = false) {
  auto bmp = std::make_unique<ox::TOXBitmap>();
  if (!bmp->Allocate(w, h, format)) return nullptr;
  std::mt19937 rng(seed);
  if (format == ox::ox1g) {
    const FaxRows rows = RandomFaxRows(w, h, 0.02, seed);
    for (int32_t y = 0; y < h; ++y) std::memcpy(bmp->ScanLine(y), rows[size_t(y)].data(), rows[size_t(y)].size());
  } else {
    const int64_t bytes = int64_t(w) * ox::kPixelFormatBits[format] / 8;
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* row = bmp->ScanLine(y);
      for (int64_t i = 0; i < bytes; ++i) {
        // Mostly smooth (so predictors and dictionaries have work), some
        // noise, some flat stretches for PackBits runs.
        const int64_t x = i / std::max(1, ox::kPixelFormatBits[format] / 8);
        uint8_t v = uint8_t(x * 3 + y * 2 + (i % 3) * 40);
        if (rng() % 5 == 0) v = uint8_t(rng());
        if ((x / 17) % 4 == 0) v = uint8_t(y);
        row[i] = v;
      }
    }
    if (format == ox::ox8p) {
      for (int i = 0; i < 256; ++i)
        bmp->SetPalette(i, ox::TRGB{uint8_t(i * 7), uint8_t(255 - i), uint8_t(i ^ 0x5A)});
    }
  }
  if (withAlpha) {
    ox::TOXBitmap* alpha = bmp->AlphaChannel();
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) alpha->ScanLine(y)[x] = uint8_t((x * 5 + y) & 0xFF);
  }
  return bmp;
}

inline std::vector<uint8_t> WriteTiff(const std::vector<ox::TOXBitmap*>& pages, int32_t compression,
                                      const ox::TTIFFWriteOptions& options = {}, bool bigTiff = false,
                                      int32_t dpiX = 300, int32_t dpiY = 300) {
  ox::OXInitializeLibrary();
  ox::TOXMemoryStream stream;
  ox::TIOParams params;
  params.TIFF_Compression = compression;
  params.TIFF_BigTIFF = bigTiff;
  params.SetDpiX(dpiX);
  params.SetDpiY(dpiY);
  bool aborting = false;
  ox::TProgressRec rec;
  rec.Aborting = &aborting;
  ox::TIFFWriteStreamWith(stream, pages, params, rec, options);
  return stream.Data();
}

// One page read back through the reader's component entry, in the
// bitmap's own pixel format.
struct TiffReadBack {
  ox::TOXBitmap bitmap;
  ox::TIOParams params;
  std::unique_ptr<ox::TOXBitmap> alpha;
  bool aborting = false;
  std::string error;

  TiffReadBack(const std::vector<uint8_t>& file, int32_t index = 0, int64_t skip = 0) {
    ox::OXInitializeLibrary();
    ox::TOXMemoryStream stream(file);
    stream.Seek(skip, ox::soBeginning);
    params.IsNativePixelFormat = true;
    params.SetImageIndex(index);
    ox::TProgressRec rec;
    rec.Aborting = &aborting;
    rec.ErrorText = &error;
    ox::TIFFReadBuiltin(stream, bitmap, params, rec, false, alpha);
  }
};

// Bytes of row y that hold pixels (bits past the width of a 1-bit row
// cleared).
inline std::vector<uint8_t> PixelRow(ox::TOXBitmap& bmp, int32_t y) {
  const int64_t n = (int64_t(bmp.Width()) * ox::kPixelFormatBits[bmp.PixelFormat()] + 7) / 8;
  std::vector<uint8_t> row(bmp.ScanLine(y), bmp.ScanLine(y) + n);
  if (bmp.PixelFormat() == ox::ox1g && bmp.Width() % 8) row.back() &= uint8_t(0xFF00 >> (bmp.Width() % 8));
  return row;
}

// Every pixel of Got equals Expected's; the first difference is reported.
inline ::testing::AssertionResult SamePixels(ox::TOXBitmap& expected, ox::TOXBitmap& got) {
  if (expected.PixelFormat() != got.PixelFormat())
    return ::testing::AssertionFailure() << "pixel format " << int(got.PixelFormat()) << ", expected "
                                         << int(expected.PixelFormat());
  if (expected.Width() != got.Width() || expected.Height() != got.Height())
    return ::testing::AssertionFailure() << "size " << got.Width() << "x" << got.Height() << ", expected "
                                         << expected.Width() << "x" << expected.Height();
  for (int32_t y = 0; y < expected.Height(); ++y)
    if (PixelRow(expected, y) != PixelRow(got, y)) return ::testing::AssertionFailure() << "row " << y << " differs";
  if (expected.PixelFormat() == ox::ox8p)
    for (int i = 0; i < 256; ++i)
      if (!(expected.Palette(i) == got.Palette(i))) return ::testing::AssertionFailure() << "palette entry " << i;
  return ::testing::AssertionSuccess();
}

// The alpha of row y as 8-bit values: the alpha channel, or the fourth byte
// of ox32RGB, or all 255.
inline std::vector<uint8_t> AlphaRow(ox::TOXBitmap& bmp, const ox::TOXBitmap* alpha, int32_t y) {
  std::vector<uint8_t> row(size_t(bmp.Width()), 255);
  if (alpha) {
    std::memcpy(row.data(), const_cast<ox::TOXBitmap*>(alpha)->ScanLine(y), row.size());
  } else if (bmp.PixelFormat() == ox::ox32RGB) {
    for (int32_t x = 0; x < bmp.Width(); ++x) row[size_t(x)] = bmp.ScanLine(y)[4 * x + 3];
  }
  return row;
}

}  // namespace oxtest
