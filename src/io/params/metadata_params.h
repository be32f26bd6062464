// Metadata blocks an image may carry besides EXIF: the embedded ICC colour
// profile, XMP text, IPTC records and annotation blocks. Readers store them
// as found; nothing here interprets them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ox {

struct TMetadataParams {
  // The embedded ICC profile (TIFF tag 34675, JPEG APP2 chunks), raw.
  // TIOParams hands it to the row colour converter (InputICCProfile).
  std::vector<uint8_t> InputICCProfileData;
  // XMP packet as 8-bit text.
  std::string XMP_Info;
  // IPTC records in their standard byte layout (TIFF tag 33723), raw.
  std::vector<uint8_t> IPTC_Info;
  // Imaging annotations (TIFF tag 32932) and the library's own annotation
  // block (TIFF tag kOrvexAnnotTIFFTag), raw.
  std::vector<uint8_t> ImagingAnnot;
  std::vector<uint8_t> OrvexAnnot;

  void SetMetadataDefaults() { *this = TMetadataParams(); }
  void ResetAnnotations() {
    ImagingAnnot.clear();
    OrvexAnnot.clear();
  }
  void ResetIPTC() { IPTC_Info.clear(); }
  void ResetXMP() { XMP_Info.clear(); }
  void ResetColorProfile() { InputICCProfileData.clear(); }
};

// The tag of the library's own annotation block in TIFF files (the
// settings' ObjectsTIFFTag of the original, which this library fixes).
constexpr int32_t kOrvexAnnotTIFFTag = 40101;

}  // namespace ox
