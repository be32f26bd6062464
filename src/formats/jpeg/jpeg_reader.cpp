#include "formats/jpeg/jpeg_reader.h"

#include <lcms2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "formats/common/limits.h"
#include "formats/jpeg/adobe_rgb_profile.h"
#include "formats/jpeg/exif_interop_usage.h"
#include "formats/jpeg/jpeg_icc_chunks.h"
#include "formats/jpeg/jpeg_library_glue.h"
#include "formats/jpeg/jpeg_metadata.h"
#include "formats/tiff/orientation.h"
#include "formats/jpeg/jpeg_scale.h"
#include "image/color_convert_function.h"
#include "image/settings.h"
#include "io/format_detection.h"

namespace ox {

namespace {

// A header can claim up to 65500 x 65500 pixels in a few hundred bytes,
// and libjpeg completes truncated data with flat blocks. A large image needs
// data that could hold it: Huffman coding spends at least one bit per 8x8
// block, so one byte cannot describe more than 512 pixels (1024 leaves room
// for odd tables).
constexpr int64_t kMaxPixelsPerByte = 1024;

// The library state, freed on every path out of the reader, exceptions
// included.
struct SessionHolder {
  TJPEGSession s{};
  bool used = false;
  ~SessionHolder() {
    if (used) JPEGSessionDestroy(s);
  }
};

enum class OutSpace { Grey, RGB, YCbCr, CMYK, Unknown };

// Whether LittleCMS takes the profile for rows of that kind (what the row
// converter will then apply to them).
bool ProfileFits(const std::vector<uint8_t>& icc, bool cmyk) {
  if (icc.empty()) return false;
  cmsContext ctx = cmsCreateContext(nullptr, nullptr);
  if (!ctx) return false;
  bool ok = false;
  if (cmsHPROFILE p = cmsOpenProfileFromMemTHR(ctx, icc.data(), cmsUInt32Number(icc.size()))) {
    ok = cmsGetColorSpace(p) == (cmyk ? cmsSigCmykData : cmsSigRgbData);
    cmsCloseProfile(p);
  }
  cmsDeleteContext(ctx);
  return ok;
}

void SetResolution(TIOParams& p, const jpeg_decompress_struct& c) {
  if (c.density_unit == 0 || c.density_unit == 1) {
    p.SetDpiX(c.X_density);
    p.SetDpiY(c.Y_density);
  } else if (c.density_unit == 2) {  // dots per centimetre
    p.SetDpiX(int32_t(std::trunc(c.X_density * 2.54)));
    p.SetDpiY(int32_t(std::trunc(c.Y_density * 2.54)));
  }
}

void CollectMarkers(TIOParams& p, const jpeg_decompress_struct& c) {
  p.JPEG_MarkerList.Clear();
  bool firstAPP0 = true;
  for (jpeg_saved_marker_ptr m = c.marker_list; m; m = m->next) {
    // The JFIF header is the reader's and the writer's own business; later
    // APP0 markers (JFIF extensions) are the file's.
    if (m->marker == JPEG_APP0 && firstAPP0) {
      firstAPP0 = false;
      continue;
    }
    p.JPEG_MarkerList.AddMarker(uint8_t(m->marker), m->data, uint16_t(std::min<unsigned>(m->data_length, 0xFFFF)));
  }
}

// Picks the colour space the decoder hands us for the file's colour space,
// records it in the parameter fields, and chooses the bitmap's pixel format.
OutSpace ChooseColorSpace(TIOParams& p, jpeg_decompress_struct& c, bool RawRGB, bool Native, TOXPixelFormat& fmt) {
  fmt = ox24RGB;
  switch (c.jpeg_color_space) {
    case JCS_GRAYSCALE:
      p.JPEG_ColorSpace = ioJPEG_GRAYLEV;
      p.SamplesPerPixel = 1;
      c.out_color_space = JCS_GRAYSCALE;
      if (Native) fmt = ox8g;
      return OutSpace::Grey;
    case JCS_RGB:
      p.JPEG_ColorSpace = ioJPEG_RGB;
      p.SamplesPerPixel = 3;
      c.out_color_space = JCS_RGB;
      return OutSpace::RGB;
    case JCS_YCbCr:
      p.JPEG_ColorSpace = ioJPEG_YCbCr;
      p.SamplesPerPixel = 3;
      if (RawRGB) {
        c.out_color_space = JCS_YCbCr;
        return OutSpace::YCbCr;
      }
      // Straight into ox24RGB rows: blue, green, red.
      c.out_color_space = JCS_EXT_BGR;
      return OutSpace::RGB;
    case JCS_CMYK:
    case JCS_YCCK:
      p.JPEG_ColorSpace = c.jpeg_color_space == JCS_CMYK ? ioJPEG_CMYK : ioJPEG_YCbCrK;
      p.SamplesPerPixel = 4;
      c.out_color_space = JCS_CMYK;
      if (Native) fmt = oxCMYK;
      return OutSpace::CMYK;
    default:
      if (Native) fmt = oxnull;
      return OutSpace::Unknown;
  }
}

J_DCT_METHOD DctMethod(int32_t m, J_DCT_METHOD def) {
  switch (m) {
    case ioJPEG_ISLOW: return JDCT_ISLOW;
    case ioJPEG_IFAST: return JDCT_IFAST;
    case ioJPEG_FLOAT: return JDCT_FLOAT;
    default: return def;
  }
}

struct ReadArgs {
  TOXStream& Stream;
  TOXStream* TableStream;
  TOXBitmap& Bitmap;
  TIOParams& P;
  TProgressRec& Progress;
  bool Preview, RawRGB, ReadMetadata, InvertCMYK, ReleaseICCTransform, ReadICCProfile;
  int32_t LinesToRead;
  bool Native;
};

// What the decoding steps leave for the closing ones.
struct ReadState {
  bool turn = false;           // orientation requested by the EXIF block
  bool cmsActive = false;      // a profile exists and EnableCMS is on
  bool rowsConverted = false;  // rows went through the row converter
  bool cmykRows = false;
  bool started = false;        // jpeg_start_decompress succeeded
  int32_t rows = 0;            // rows stored
};

// The read after the stream checks: tables, header and markers, resolution
// and metadata, colour space and scale, then the rows; returns early where
// the read stops (header-only loads, aborts, bad data).
void DecodeSteps(ReadArgs& a, TJPEGSession& s, ReadState& st, int64_t start) {
  TIOParams& p = a.P;
  jpeg_decompress_struct& c = s.cinfo;
  if (a.Progress.IsAborting()) return;
  if (a.TableStream && a.TableStream != &a.Stream && !a.Preview) {
    // Bad tables are bad data like any other: the read fails cleanly.
    if (!JPEGAttachSource(s, *a.TableStream) || !JPEGReadHeader(s, false)) {
      a.Progress.Abort();
      return;
    }
  }
  if (!JPEGAttachSource(s, a.Stream)) {
    a.Progress.Abort();
    return;
  }
  if (a.Progress.IsAborting()) return;
  if (!JPEGSaveMarkers(s) || !JPEGReadHeader(s, true)) {
    a.Progress.Abort();
    return;
  }
  SetResolution(p, c);
  CollectMarkers(p, c);
  if (a.ReadMetadata) st.turn = ReadJPEGMetadataBlocks(p);

  const TOXEXIFInteropUsage usage = EXIFInteroperabilityIndexUsage();
  if (p.EXIF_InteropIndex == "R03" && p.InputICCProfileData.empty() &&
      (usage == oxiiApplyOnly || usage == oxiiApplyAndReset))
    p.InputICCProfileData = AdobeRGB1998Profile();
  st.cmsActive = !p.InputICCProfileData.empty() && OXGlobalSettings().EnableCMS();
  if (a.Progress.IsAborting()) return;

  p.SetImageCount(1);
  p.BitsPerSample = 8;
  TOXPixelFormat fmt = ox24RGB;
  const OutSpace space = ChooseColorSpace(p, c, a.RawRGB, a.Native, fmt);
  c.dct_method = DctMethod(p.JPEG_DCTMethod, c.dct_method);
  p.FreeColorMap();
  p.JPEG_Progressive = c.progressive_mode != 0;
  p.OriginalWidth = int32_t(c.image_width);
  p.OriginalHeight = int32_t(c.image_height);

  const int32_t d = JPEGScaleDenominator(p.JPEG_Scale, c.image_width, c.image_height, p.Width, p.Height);
  c.scale_num = 1;
  c.scale_denom = unsigned(d);
  p.JPEG_Scale_Used = d;
  if (a.Preview) {
    p.Width = int32_t(c.image_width);
    p.Height = int32_t(c.image_height);
    return;
  }

  // Refuse sizes the limits or the data cannot hold before the library
  // commits memory. A progressive image keeps every coefficient (two bytes
  // a sample) while it is decoded.
  {
    const int64_t w = int64_t(c.image_width), h = int64_t(c.image_height);
    const int64_t coefficients =
        c.progressive_mode || c.buffered_image ? SizeMul(SizeMul(SizeMul(w, h), c.num_components), 2) : 0;
    const int64_t rowBuffer = SizeMul(w, std::max(4, c.num_components));
    const int64_t available = a.Stream.Size() < 0 ? -1 : std::max<int64_t>(a.Stream.Size() - start, 0);
    if (!AcceptImageData(p, a.Progress, (w + d - 1) / d, (h + d - 1) / d, fmt == oxnull ? ox1g : fmt,
                         SizeAdd(coefficients, rowBuffer), SizeCodedAtLeast(SizeMul(w, h), kMaxPixelsPerByte),
                         available, "the JPEG image"))
      return;
    // The library's own working memory answers to the same budget.
    c.mem->max_memory_to_use = long(std::min<int64_t>(LoadLimits(p).MemoryBudget, LONG_MAX));
  }

  if (!JPEGStartDecompress(s)) {
    a.Progress.Abort();
    return;
  }
  st.started = true;
  if (a.Progress.IsAborting()) return;
  const int32_t ow = int32_t(c.output_width), oh = int32_t(c.output_height);
  p.Width = ow;
  p.Height = oh;
  std::vector<uint8_t> buffer(size_t(ow) * size_t(std::max(4, c.output_components)));
  if (fmt != oxnull && !a.Bitmap.Allocate(ow, oh, fmt)) {
    a.Progress.Abort();
    return;
  }
  // Native reading of a colour space we cannot store allocates nothing:
  // there are no rows to fill (and the old image is left alone).
  if (fmt == oxnull) return;
  const int32_t R = a.LinesToRead < 0 ? a.Bitmap.Height() : a.LinesToRead;
  a.Progress.per1 = 100.0 / oh;
  a.Progress.val = 0;
  int32_t lastPer = -1;
  const TOXConvertColorFunction convert = ConvertColorFunction();
  const TOXPixelFormat bmpFormat = a.Bitmap.PixelFormat();
  st.cmykRows = space == OutSpace::CMYK;

  int32_t n = 0, k = 1;
  while (c.output_scanline < c.output_height && n < R) {
    uint8_t* row = a.Bitmap.ScanLine(n);
    if (!row) break;
    switch (space) {
      case OutSpace::Grey:
        if (bmpFormat == ox8g) {
          k = JPEGReadScanline(s, row);
        } else {
          k = JPEGReadScanline(s, buffer.data());
          for (int32_t x = ow - 1; k > 0 && x >= 0; --x) row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = buffer[size_t(x)];
        }
        break;
      case OutSpace::RGB:
        if (st.cmsActive) {
          k = JPEGReadScanline(s, buffer.data());
          if (k > 0) {
            convert(buffer.data(), c.jpeg_color_space == JCS_RGB ? oxcmsRGB : oxcmsBGR, row, oxcmsBGR, ow, &p);
            st.rowsConverted = true;
          }
        } else {
          k = JPEGReadScanline(s, row);
          if (k > 0 && !a.RawRGB && c.jpeg_color_space == JCS_RGB)
            for (int32_t x = 0; x < a.Bitmap.Width(); ++x) std::swap(row[x * 3], row[x * 3 + 2]);
        }
        break;
      case OutSpace::YCbCr:
        k = JPEGReadScanline(s, row);
        break;
      case OutSpace::CMYK:
        if (bmpFormat == oxCMYK) {
          k = JPEGReadScanline(s, row);
        } else {
          k = JPEGReadScanline(s, buffer.data());
          if (k > 0) {
            if (a.InvertCMYK)
              for (size_t i = 0; i < size_t(ow) * 4; ++i) buffer[i] = uint8_t(255 - buffer[i]);
            convert(buffer.data(), oxcmsCMYK, row, oxcmsBGR, ow, &p);
            st.rowsConverted = true;
          }
        }
        break;
      case OutSpace::Unknown:
        break;  // nothing is read; the rows are counted as they are
    }
    if (k < 0) {  // a library error: the rows so far stay
      a.Progress.Abort();
      st.rows = n;
      return;
    }
    n += k;
    a.Progress.val += k;
    if (a.Progress.fOnProgress) {
      const int32_t per = int32_t(std::trunc(a.Progress.val * a.Progress.per1));
      if (per != lastPer) {
        lastPer = per;
        a.Progress.Report(per);
      }
    }
    if (a.Progress.IsAborting()) break;
    // A library that produces no row (suspension cannot happen with our
    // source, but a zero must never spin) ends the loop.
    if (k == 0 && space != OutSpace::Unknown) break;
  }
  st.rows = n;
  if (n < R) a.Progress.Abort();
}

int32_t ReadMain(ReadArgs& a);

// The EXIF thumbnail mode; answers true when it ended the call.
bool ThumbnailMode(ReadArgs& a) {
  TIOParams& p = a.P;
  p.EXIF_Bitmap.reset();
  p.JPEG_GetExifThumbnail = false;
  p.GetThumbnail = false;
  const int32_t W0 = p.Width, H0 = p.Height;
  // The JPEG may sit anywhere in the stream (after a stream header, inside
  // a container): go back to where the call started, not to byte 0.
  const int64_t entry = a.Stream.Position();
  auto restoreFlags = [&p] {
    p.JPEG_GetExifThumbnail = true;
    p.GetThumbnail = true;
  };
  {
    ReadArgs pre = a;
    pre.Preview = true;
    pre.ReadMetadata = true;
    pre.ReadICCProfile = false;
    pre.LinesToRead = -1;
    pre.Native = p.IsNativePixelFormat;
    ReadMain(pre);
  }
  a.Stream.Seek(entry, soBeginning);
  restoreFlags();
  if (p.EXIF_Bitmap && !p.EXIF_Bitmap->IsEmpty()) {
    a.Bitmap.Assign(*p.EXIF_Bitmap);
    return true;
  }
  if (p.JPEG_Scale == ioJPEG_FULLSIZE) {
    p.Width = 300;
    p.Height = 300;
    p.JPEG_Scale = ioJPEG_AUTOCALC;
    p.JPEG_GetExifThumbnail = false;
    p.GetThumbnail = false;
    ReadArgs full = a;
    full.Preview = false;
    full.ReadMetadata = true;
    full.ReadICCProfile = false;
    full.LinesToRead = -1;
    full.Native = p.IsNativePixelFormat;
    ReadMain(full);
    p.JPEG_Scale = ioJPEG_FULLSIZE;
    p.Width = W0;
    p.Height = H0;
    restoreFlags();
    return true;
  }
  p.Width = p.OriginalWidth = W0;
  p.Height = p.OriginalHeight = H0;
  return false;
}

int32_t ReadMain(ReadArgs& a) {
  TIOParams& p = a.P;
  if (p.JPEG_GetExifThumbnail || p.GetThumbnail) {
    if (ThumbnailMode(a)) return 0;
  }
  p.JPEG_WarningTot = 0;
  p.JPEG_WarningCode = 0;
  const int64_t start = FindJpegStart(a.Stream, 150);
  if (start < 0) {
    a.Progress.Abort();
    return 0;
  }
  a.Stream.Seek(start, soBeginning);
  if (a.ReadICCProfile)
    if (auto icc = CollectJPEGICCProfile(a.Stream)) p.InputICCProfileData = std::move(*icc);

  SessionHolder holder;
  holder.used = true;
  TJPEGSession& s = holder.s;
  ReadState st;
  if (!JPEGSessionCreate(s, a.Progress.Aborting))
    a.Progress.Abort();
  else
    DecodeSteps(a, s, st, start);

  // The closing steps run however the decoding ended.
  const bool transforming = st.cmsActive && st.rowsConverted && ProfileFits(p.InputICCProfileData, st.cmykRows);
  if (a.ReleaseICCTransform && transforming) {
    // Applied to the pixels: the profile must not travel with them again.
    p.JPEG_MarkerList.DeleteMarkerInstances(kJPEGMarkerAPP2);
    if (EXIFInteroperabilityIndexUsage() == oxiiApplyAndReset) {
      p.EXIF_InteropIndex.clear();
      p.EXIF_InteropVersion.clear();
    }
  } else if (!p.InputICCProfileData.empty() && a.Bitmap.ParamsEnabled()) {
    // The bitmap carries its own copy of the profile.
    if (auto* bp = dynamic_cast<TIOParams*>(a.Bitmap.Params())) bp->InputICCProfileData = p.InputICCProfileData;
  }
  if (s.created && st.started && !a.Progress.IsAborting() && !a.Preview) {
    // Detached: what fails while finishing no longer fails the read by
    // itself; only a real error below does.
    s.err.Aborting = nullptr;
    s.src.Aborting = nullptr;
    if (s.cinfo.output_scanline < s.cinfo.output_height) {
      // A row-limited read (or rows that were only counted): finishing
      // would only complain about the rows left; skip them.
      JPEGAbortDecompress(s);
    } else if (!JPEGFinishDecompress(s)) {
      a.Progress.Abort();
    }
  }
  const int32_t warnings = int32_t(s.err.pub.num_warnings);
  const int32_t code = s.err.pub.msg_code;
  JPEGSessionDestroy(s);
  holder.used = false;
  if (warnings > 0) {
    p.JPEG_WarningTot = warnings;
    p.JPEG_WarningCode = code;
  }
  if (st.turn && !a.Preview) {
    AdjustTIFFOrientation(a.Bitmap, p.EXIF_Orientation);
    p.EXIF_Orientation = 1;
    p.TIFF_Orientation = 1;
  }
  return st.rows;
}

}  // namespace

int32_t ReadJPEGStream(TOXStream& Stream, TOXStream* TableStream, TOXBitmap& Bitmap, TIOParams& IOParams,
                       TProgressRec& Progress, bool Preview, bool RawRGB, bool ReadMetadata, bool InvertCMYK,
                       bool ReleaseICCTransform, bool ReadICCProfile, int32_t LinesToRead, bool NativePixelFormat) {
  ReadArgs a{Stream,       TableStream,         Bitmap,         IOParams,    Progress,        Preview, RawRGB,
             ReadMetadata, InvertCMYK,          ReleaseICCTransform, ReadICCProfile, LinesToRead, NativePixelFormat};
  return ReadMain(a);
}

void ReadJPEGStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                    bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask) {
  (void)AlphaMask;  // JPEG has no transparency
  ReadJPEGStream(Stream, nullptr, Bitmap, IOParams, Progress, HeaderOnly, false, true, false, true, true, -1,
                 IOParams.IsNativePixelFormat);
}

}  // namespace ox
