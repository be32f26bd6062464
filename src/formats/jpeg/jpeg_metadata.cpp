/*
 * Reads the metadata blocks out of the markers already collected in the parameters'
 * JPEG_MarkerList. Each reader walks the list in file order, takes the first marker that matches
 * and stops there, so later duplicates are ignored. Only the EXIF reader affects the answer, and
 * it also settles the resolution.
 */
#include "formats/jpeg/jpeg_metadata.h"

#include <cmath>
#include <cstring>

#include "formats/jpeg/iptc_info_list.h"
#include "formats/tiff/tiff_exif.h"

namespace ox {

namespace {

// Copies only the record bytes, RecordsBegin to RecordsEnd, of the first APP13 that parses. An
// APP13 that fails to parse is passed over.
void ReadIPTC(TIOParams& p) {
  const TOXMarkerList& list = p.JPEG_MarkerList;
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (list.GetMarkerType(i) != kJPEGMarkerAPP13) continue;
    TOXIPTCInfoList iptc;
    const uint8_t* data = list.GetMarkerData(i);
    if (iptc.LoadFromStandardBuffer(data, list.GetMarkerLength(i))) {
      p.IPTC_Info.assign(data + iptc.RecordsBegin(), data + iptc.RecordsEnd());
      return;
    }
  }
}

// Gives 0 for NaN, infinity or a magnitude of 2147483647 or more. Otherwise it truncates toward
// zero: 299.9 gives 299 and -72.5 gives -72.
int32_t TruncDpi(double v) { return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? int32_t(std::trunc(v)) : 0; }

bool ReadEXIF(TIOParams& p) {
  // Read before any EXIF block is loaded, so the JFIF values can be put back afterwards.
  const int32_t jx = p.DpiX(), jy = p.DpiY();
  const TOXMarkerList& list = p.JPEG_MarkerList;
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (list.GetMarkerType(i) != kJPEGMarkerAPP1) continue;
    if (!LoadEXIFBlock(list.GetMarkerData(i), list.GetMarkerLength(i), p)) continue;
    if (jx == 1 && jy == 1) {
      // No JFIF resolution: the EXIF one, in dots per inch.
      p.SetDpiX(TruncDpi(p.EXIF_XResolution()));
      p.SetDpiY(TruncDpi(p.EXIF_YResolution()));
    } else {
      p.SetDpiX(jx);
      p.SetDpiY(jy);
    }
    return p.JPEG_EnableAdjustOrientation;
  }
  return false;
}

void ReadXMP(TIOParams& p) {
  const TOXMarkerList& list = p.JPEG_MarkerList;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const uint8_t* d = list.GetMarkerData(i);
    const size_t n = list.GetMarkerLength(i);
    // The length test of 30 needs the 29-byte identifier plus one packet byte, though only 24
    // bytes are compared.
    if (list.GetMarkerType(i) != kJPEGMarkerAPP1 || n < 30 || std::memcmp(d, kXMPNamespaceJPEG, 24) != 0) continue;
    // The packet starts after the identifier's terminating zero.
    const void* zero = std::memchr(d + 24, 0, n - 24);
    // With the zero at offset 28 the packet starts at 29; with no zero at all it is empty.
    const size_t from = zero ? size_t(static_cast<const uint8_t*>(zero) - d) + 1 : n;
    p.XMP_Info.assign(reinterpret_cast<const char*>(d) + from, n - from);
    return;
  }
}

void ReadAnnotation(TIOParams& p) {
  // The signature's size includes its zero byte, so 11 bytes are skipped.
  const size_t sig = sizeof kOrvexAnnotJPEGSignature;
  const TOXMarkerList& list = p.JPEG_MarkerList;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const uint8_t* d = list.GetMarkerData(i);
    const size_t n = list.GetMarkerLength(i);
    if (list.GetMarkerType(i) != kJPEGMarkerAPP1 || n < sig || std::memcmp(d, kOrvexAnnotJPEGSignature, sig) != 0)
      continue;
    p.OrvexAnnot.assign(d + sig, d + n);
    return;
  }
}

}  // namespace

bool ReadJPEGMetadataBlocks(TIOParams& IOParams) {
  ReadIPTC(IOParams);
  const bool turn = ReadEXIF(IOParams);
  ReadXMP(IOParams);
  ReadAnnotation(IOParams);
  return turn;
}

}  // namespace ox
