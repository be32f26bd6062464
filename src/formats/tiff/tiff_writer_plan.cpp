#include "formats/tiff/tiff_writer_plan.h"

#include <algorithm>

#include "formats/tiff/fax_strip_decoder.h"
#include "formats/tiff/tiff_writer_rows.h"
#include "image/exceptions.h"
#include "image/image_limits.h"
#include "io/params/tiff_params.h"

namespace ox {

namespace {

const char* FormatName(TOXPixelFormat Format) {
  static const char* const kNames[kPixelFormatCount] = {"empty",   "1-bit",         "palette", "8-bit grey",
                                                         "16-bit grey", "24-bit RGB", "float grey", "CMYK",
                                                         "48-bit RGB",  "CIELab",     "32-bit RGBA"};
  return Format < kPixelFormatCount ? kNames[Format] : "unknown";
}

}  // namespace

uint16_t TIFFWriteCompression(int32_t Choice, TOXPixelFormat Format, uint32_t& T4Options, std::string& Why) {
  const bool bilevel = Format == ox1g;
  T4Options = 0;
  Why.clear();
  auto onlyBilevel = [&](uint16_t code) -> uint16_t {
    if (bilevel) return code;
    Why = std::string("TIFF with CCITT fax compression holds only 1-bit pages, not a ") + FormatName(Format) +
          " page";
    return 0;
  };
  switch (Choice) {
    case ioTIFF_AUTO: return bilevel ? 4 : 5;
    case ioTIFF_UNCOMPRESSED: return 1;
    case ioTIFF_CCITT1D: return onlyBilevel(2);
    case ioTIFF_G3FAX1D: return onlyBilevel(3);
    case ioTIFF_G3FAX2D:
      if (bilevel) T4Options = kT4Option2DCoding;
      return onlyBilevel(3);
    case ioTIFF_G4FAX: return onlyBilevel(4);
    case ioTIFF_LZW: return 5;
    case ioTIFF_PACKBITS: return 32773;
    case ioTIFF_DEFLATE: return 8;
    case ioTIFF_ZIP: return 32946;
    case ioTIFF_JPEG:
    case ioTIFF_OLDJPEG:
      Why = bilevel ? "TIFF with JPEG compression cannot hold a 1-bit page"
                    : "TIFF pages are not written with JPEG compression; choose LZW, Deflate, PackBits or none";
      return 0;
    default:
      Why = "unknown TIFF compression " + std::to_string(Choice);
      return 0;
  }
}

TTIFFPagePlan PlanTIFFPage(TOXBitmap& Page, int32_t Choice) {
  TTIFFPagePlan plan;
  const TOXPixelFormat format = Page.PixelFormat();
  if (format == oxnull || Page.Width() <= 0 || Page.Height() <= 0) throw EOXWriteError("a page has no image");
  plan.Width = Page.Width();
  plan.Height = Page.Height();

  std::string why;
  plan.Compression = TIFFWriteCompression(Choice, format, plan.T4Options, why);
  if (!why.empty()) throw EOXWriteError(why);

  // Every format can carry an alpha channel; ox32RGB keeps it in its
  // fourth byte. An opaque alpha holds nothing worth writing.
  const bool hasAlpha = format != oxnull && !TIFFPageIsOpaque(Page);
  if (hasAlpha && format == ox1g) {
    // The page goes out as 8-bit grey with alpha, which fax coding cannot
    // hold; failing is better than quietly writing it without its alpha.
    if (plan.Compression >= 2 && plan.Compression <= 4) {
      if (Choice != ioTIFF_AUTO)
        throw EOXWriteError(
            "TIFF with CCITT fax compression cannot hold the alpha channel of a 1-bit page; choose LZW, Deflate, "
            "PackBits or none");
      plan.Compression = 5;
      plan.T4Options = 0;
    }
  }
  switch (format) {
    case ox1g: {
      if (hasAlpha) {
        plan.Layout = trlBilevelGreyAlpha8;
        plan.Photometric = 1;
        plan.SamplesPerPixel = 2;
        break;
      }
      const bool fax = plan.Compression >= 2 && plan.Compression <= 4;
      plan.Layout = fax ? trlBilevel : trlBilevelInv;
      plan.Photometric = 0;  // WhiteIsZero, as fax pages are
      plan.BitsPerSample = 1;
      plan.SamplesPerPixel = 1;
      break;
    }
    case ox8p:
      if (hasAlpha) {
        plan.Layout = trlIndexRGBA8;
        plan.SamplesPerPixel = 4;
        break;
      }
      plan.Layout = trlIndex8;
      plan.Photometric = 3;
      plan.SamplesPerPixel = 1;
      break;
    case ox8g:
      plan.Layout = hasAlpha ? trlGreyAlpha8 : trlGrey8;
      plan.Photometric = 1;
      plan.SamplesPerPixel = hasAlpha ? 2 : 1;
      break;
    case ox16g:
      plan.Photometric = 1;
      if (hasAlpha) {
        // Our reader takes 16-bit grey back only without alpha: keeping
        // the alpha costs the low byte of the grey.
        plan.Layout = trlGrey16Alpha8;
        plan.SamplesPerPixel = 2;
        break;
      }
      plan.Layout = trlGrey16;
      plan.BitsPerSample = 16;
      plan.SamplesPerPixel = 1;
      break;
    case ox24RGB:
      plan.Layout = hasAlpha ? trlRGBAlpha8 : trlRGB8;
      plan.SamplesPerPixel = hasAlpha ? 4 : 3;
      break;
    case ox32RGB:
      plan.Layout = hasAlpha ? trlRGBA8 : trlRGB8;
      plan.SamplesPerPixel = hasAlpha ? 4 : 3;
      break;
    case ox48RGB:
      if (hasAlpha) {
        // 16-bit RGBA comes back from our reader as 24-bit: keeping the
        // alpha costs the low bytes of the colours either way.
        plan.Layout = trlRGB16Alpha8;
        plan.SamplesPerPixel = 4;
        break;
      }
      plan.Layout = trlRGB16;
      plan.BitsPerSample = 16;
      plan.SamplesPerPixel = 3;
      break;
    default:
      throw EOXWriteError(std::string("the TIFF writer cannot write a ") + FormatName(format) + " page");
  }
  plan.ExtraAlpha = hasAlpha;

  // Differencing helps LZW and Deflate on continuous tone; palette indexes
  // and bits gain nothing from it.
  const bool dictionary = plan.Compression == 5 || plan.Compression == 8 || plan.Compression == 32946;
  if (dictionary && plan.Layout != trlIndex8 && plan.BitsPerSample >= 8) plan.Predictor = 2;

  plan.RowBytes = SizeRowBytes(plan.Width, int64_t(plan.BitsPerSample) * plan.SamplesPerPixel);
  if (plan.RowBytes <= 0) throw EOXWriteError("a page is too large for TIFF");
  const int64_t target = plan.BitsPerSample == 1 ? kTIFFBilevelStripBytes : kTIFFStripBytes;
  plan.RowsPerStrip = int32_t(std::clamp<int64_t>(target / plan.RowBytes, 1, plan.Height));
  return plan;
}

}  // namespace ox
