// Parameters of JPEG images: what the JPEG reader reports about the file it
// read (colour space, scale used, markers, warnings), the options that steer
// it (scale, inverse DCT, orientation). The metadata a JPEG carries goes to
// the EXIF and metadata parameter structs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>


namespace ox {

// JPEG_ColorSpace. The ordinals are shared with the file-type description
// (" Gray level", " YCbCr", " CMYK", " YCbCrK" for 1 to 4): keep them.
enum TIOJPEGColorspace : int32_t {
  ioJPEG_RGB = 0,
  ioJPEG_GRAYLEV = 1,
  ioJPEG_YCbCr = 2,
  ioJPEG_CMYK = 3,
  ioJPEG_YCbCrK = 4,
};

// JPEG_DCTMethod: the inverse DCT the decoder uses.
enum TIOJPEGDctMethod : int32_t {
  ioJPEG_ISLOW = 0,  // slow, accurate integer
  ioJPEG_IFAST = 1,  // fast integer
  ioJPEG_FLOAT = 2,  // floating point
};

// JPEG_Scale: the decoding scale; AUTOCALC picks the largest reduction that
// keeps the image at least Width x Height of the parameters.
enum TIOJPEGScale : int32_t {
  ioJPEG_AUTOCALC = 0,
  ioJPEG_FULLSIZE = 1,
  ioJPEG_HALF = 2,
  ioJPEG_QUARTER = 3,
  ioJPEG_EIGHTH = 4,
};

// JPEG_CromaSubsampling (writing only).
enum TIOJPEGCromaSubsampling : int32_t {
  ioJPEG_LOW = 0,     // 4:1:1
  ioJPEG_MEDIUM = 1,  // 4:2:2
  ioJPEG_HIGH = 2,    // 4:4:4
};

// The application and comment markers of a JPEG file, in file order, each
// with its type byte (E0..EF, FE) and its data (at most 65535 bytes).
class TOXMarkerList {
 public:
  struct Marker {
    uint8_t Type = 0;
    std::vector<uint8_t> Data;
  };

  void Clear() { fMarkers.clear(); }
  // Appends a copy of the data and answers its index.
  int32_t AddMarker(uint8_t MarkerType, const uint8_t* MarkerData, uint16_t MarkerLength) {
    Marker m;
    m.Type = MarkerType;
    if (MarkerData && MarkerLength) m.Data.assign(MarkerData, MarkerData + MarkerLength);
    fMarkers.push_back(std::move(m));
    return int32_t(fMarkers.size()) - 1;
  }
  int32_t Count() const { return int32_t(fMarkers.size()); }
  // Out-of-range indexes answer 0 / null rather than reading outside.
  uint8_t GetMarkerType(int32_t idx) const { return Valid(idx) ? fMarkers[size_t(idx)].Type : 0; }
  const uint8_t* GetMarkerData(int32_t idx) const {
    return Valid(idx) && !fMarkers[size_t(idx)].Data.empty() ? fMarkers[size_t(idx)].Data.data() : nullptr;
  }
  uint16_t GetMarkerLength(int32_t idx) const {
    return Valid(idx) ? uint16_t(fMarkers[size_t(idx)].Data.size()) : 0;
  }
  // Removes every marker of that type.
  void DeleteMarkerInstances(uint8_t MarkerType) {
    std::erase_if(fMarkers, [MarkerType](const Marker& m) { return m.Type == MarkerType; });
  }
  // Removes every marker whose type is not in `keep`.
  void DeleteMarkersExcept(std::initializer_list<uint8_t> keep) {
    std::erase_if(fMarkers, [keep](const Marker& m) { return std::find(keep.begin(), keep.end(), m.Type) == keep.end(); });
  }

 private:
  bool Valid(int32_t idx) const { return idx >= 0 && size_t(idx) < fMarkers.size(); }
  std::vector<Marker> fMarkers;
};

// Marker type bytes the reader and the reset rule name.
constexpr uint8_t kJPEGMarkerAPP0 = 0xE0;
constexpr uint8_t kJPEGMarkerAPP1 = 0xE1;
constexpr uint8_t kJPEGMarkerAPP2 = 0xE2;
constexpr uint8_t kJPEGMarkerAPP13 = 0xED;
constexpr uint8_t kJPEGMarkerCOM = 0xFE;

struct TJPEGParams {
  // Read by the reader.
  int32_t JPEG_DCTMethod = ioJPEG_ISLOW;  // TIOJPEGDctMethod
  int32_t JPEG_Scale = ioJPEG_FULLSIZE;   // TIOJPEGScale
  bool JPEG_EnableAdjustOrientation = false;
  // Load the EXIF thumbnail instead of the image. The reader also honours
  // the common GetThumbnail, the same request under its general name.
  bool JPEG_GetExifThumbnail = false;
  // Written by the reader.
  int32_t JPEG_ColorSpace = ioJPEG_YCbCr;  // TIOJPEGColorspace
  int32_t JPEG_Scale_Used = 1;
  bool JPEG_Progressive = false;
  int32_t JPEG_WarningTot = 0;
  int32_t JPEG_WarningCode = 0;
  TOXMarkerList JPEG_MarkerList;
  // Writing only; the reader leaves them alone.
  int32_t JPEG_Quality = 80;
  int32_t JPEG_CromaSubsampling = ioJPEG_HIGH;  // TIOJPEGCromaSubsampling
  bool JPEG_OptimalHuffman = false;
  int32_t JPEG_Smooth = 0;

  void SetJPEGDefaults() { *this = TJPEGParams(); }

  // The reset of the marker list (ResetInfo's JPEG marker group). With the
  // colour-profile group the list is cleared; without it the ICC profile
  // markers (APP2) stay, because they belong to the profile being kept.
  void ResetJPEGInfo(bool ColorProfileToo) {
    if (ColorProfileToo)
      JPEG_MarkerList.Clear();
    else
      JPEG_MarkerList.DeleteMarkersExcept({kJPEGMarkerAPP2});
  }
};

}  // namespace ox
