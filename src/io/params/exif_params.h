// EXIF, GPS and interoperability fields of an image: filled by the TIFF
// reader from a TIFF page's directories, and by the JPEG reader from an
// APP1 EXIF block (which is a small TIFF structure read by the same code).
//
// EXIF_XResolution and EXIF_YResolution are not here: they are linked to
// DpiX and DpiY and live in TIOParams with their setters.
//
// EXIF_Bitmap, the EXIF thumbnail, is a shared_ptr because TIOParams is
// copied as a whole (Assign): copies share the thumbnail. Readers therefore
// never change a thumbnail in place; they put a new bitmap in the pointer.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ox {

class TOXBitmap;

// The maker note (tag 37500) as found: its raw bytes, the byte order of the
// block it came from and its stream position there (maker notes often hold
// offsets relative to the EXIF block). Empty when the image has none.
struct TEXIFMakerNote {
  std::vector<uint8_t> Data;
  bool LittleEndian = true;
  int64_t StreamPosition = 0;

  void Clear() { *this = TEXIFMakerNote(); }
};

struct TEXIFParams {
  bool EXIF_HasEXIFData = false;

  // Main (page) directory.
  std::string EXIF_ImageDescription;
  std::string EXIF_Make;
  std::string EXIF_Model;
  std::string EXIF_DateTime;
  int32_t EXIF_Orientation = 1;
  int32_t EXIF_ResolutionUnit = 2;
  std::string EXIF_Software;
  int32_t EXIF_XPRating = -1;
  std::string EXIF_XPTitle;  // the Windows XP texts, as UTF-8
  std::string EXIF_XPComment;
  std::string EXIF_XPAuthor;
  std::string EXIF_XPKeywords;
  std::string EXIF_XPSubject;
  std::string EXIF_Artist;
  double EXIF_WhitePoint[2] = {-1, -1};
  int32_t EXIF_YCbCrPositioning = -1;
  double EXIF_PrimaryChromaticities[6] = {-1, -1, -1, -1, -1, -1};
  double EXIF_YCbCrCoefficients[3] = {-1, -1, -1};
  double EXIF_ReferenceBlackWhite[6] = {-1, -1, -1, -1, -1, -1};
  std::string EXIF_Copyright;
  int32_t EXIF_SubjectArea[4] = {-1, -1, -1, -1};

  // EXIF directory.
  double EXIF_ExposureTime = -1;
  double EXIF_FNumber = -1;
  int32_t EXIF_ExposureProgram = -1;
  int32_t EXIF_ISOSpeedRatings[2] = {0, 0};
  std::string EXIF_ExifVersion;
  std::string EXIF_DateTimeOriginal;
  std::string EXIF_DateTimeDigitized;
  double EXIF_CompressedBitsPerPixel = 0;
  double EXIF_ShutterSpeedValue = -1;
  double EXIF_ApertureValue = -1;
  double EXIF_BrightnessValue = -1000;
  double EXIF_ExposureBiasValue = -1000;
  double EXIF_MaxApertureValue = -1000;
  double EXIF_SubjectDistance = -1;
  int32_t EXIF_MeteringMode = -1;
  int32_t EXIF_LightSource = -1;
  int32_t EXIF_Flash = -1;
  double EXIF_FocalLength = -1;
  std::string EXIF_SubsecTime;
  std::string EXIF_SubsecTimeOriginal;
  std::string EXIF_SubsecTimeDigitized;
  std::string EXIF_FlashPixVersion;
  int32_t EXIF_ColorSpace = -1;
  int32_t EXIF_ExifImageWidth = 0;
  int32_t EXIF_ExifImageHeight = 0;
  std::string EXIF_RelatedSoundFile;
  double EXIF_FocalPlaneXResolution = -1;
  double EXIF_FocalPlaneYResolution = -1;
  int32_t EXIF_FocalPlaneResolutionUnit = -1;
  int32_t EXIF_SubjectLocationX = -1;
  int32_t EXIF_SubjectLocationY = -1;
  double EXIF_ExposureIndex = -1;
  int32_t EXIF_SensingMethod = -1;
  int32_t EXIF_FileSource = -1;
  int32_t EXIF_SceneType = -1;
  int32_t EXIF_ExposureMode = -1;
  int32_t EXIF_WhiteBalance = -1;
  double EXIF_DigitalZoomRatio = -1;
  int32_t EXIF_FocalLengthIn35mmFilm = -1;
  int32_t EXIF_SceneCaptureType = -1;
  int32_t EXIF_GainControl = -1;
  int32_t EXIF_Contrast = -1;
  int32_t EXIF_Saturation = -1;
  int32_t EXIF_Sharpness = -1;
  int32_t EXIF_SubjectDistanceRange = -1;
  std::string EXIF_ImageUniqueID;
  std::string EXIF_CameraOwnerName;
  std::string EXIF_BodySerialNumber;
  std::string EXIF_LensMake;
  std::string EXIF_LensModel;
  std::string EXIF_LensSerialNumber;
  double EXIF_Gamma = -1;
  // The user comment's 8-byte character code ("UNICODE" and a zero byte,
  // "ASCII" and three zero bytes, ...) and the comment as UTF-8.
  std::string EXIF_UserCommentCode;
  std::string EXIF_UserComment;
  TEXIFMakerNote EXIF_MakerNote;

  // GPS directory.
  std::string EXIF_GPSVersionID = "2.2.0.0";
  std::string EXIF_GPSLatitudeRef;
  double EXIF_GPSLatitudeDegrees = 0;
  double EXIF_GPSLatitudeMinutes = 0;
  double EXIF_GPSLatitudeSeconds = 0;
  std::string EXIF_GPSLongitudeRef;
  double EXIF_GPSLongitudeDegrees = 0;
  double EXIF_GPSLongitudeMinutes = 0;
  double EXIF_GPSLongitudeSeconds = 0;
  std::string EXIF_GPSAltitudeRef;
  double EXIF_GPSAltitude = 0;
  double EXIF_GPSTimeStampHour = 0;
  double EXIF_GPSTimeStampMinute = 0;
  double EXIF_GPSTimeStampSecond = 0;
  std::string EXIF_GPSSatellites;
  std::string EXIF_GPSStatus;
  std::string EXIF_GPSMeasureMode;
  double EXIF_GPSDOP = 0;
  std::string EXIF_GPSSpeedRef;
  double EXIF_GPSSpeed = 0;
  std::string EXIF_GPSTrackRef;
  double EXIF_GPSTrack = 0;
  std::string EXIF_GPSImgDirectionRef;
  double EXIF_GPSImgDirection = 0;
  std::string EXIF_GPSMapDatum;
  std::string EXIF_GPSDestLatitudeRef;
  double EXIF_GPSDestLatitudeDegrees = 0;
  double EXIF_GPSDestLatitudeMinutes = 0;
  double EXIF_GPSDestLatitudeSeconds = 0;
  std::string EXIF_GPSDestLongitudeRef;
  double EXIF_GPSDestLongitudeDegrees = 0;
  double EXIF_GPSDestLongitudeMinutes = 0;
  double EXIF_GPSDestLongitudeSeconds = 0;
  std::string EXIF_GPSDestBearingRef;
  double EXIF_GPSDestBearing = 0;
  std::string EXIF_GPSDestDistanceRef;
  double EXIF_GPSDestDistance = 0;
  std::string EXIF_GPSDateStamp;

  // Interoperability directory.
  std::string EXIF_InteropIndex;
  std::string EXIF_InteropVersion;

  // The EXIF thumbnail (see the note at the top of this file).
  std::shared_ptr<TOXBitmap> EXIF_Bitmap;

  void SetEXIFDefaults() { *this = TEXIFParams(); }
  void ResetEXIFInfo() { SetEXIFDefaults(); }

  // Writers store a coordinate as degrees, minutes and seconds, but some put
  // the whole angle in the degrees (12.5, 0, 0) or the minutes: carries the
  // fractions down so that every coordinate reads degrees, minutes, seconds
  // with whole degrees and minutes.
  void AdjustGPSCoordinates() {
    Normalise(EXIF_GPSLatitudeDegrees, EXIF_GPSLatitudeMinutes, EXIF_GPSLatitudeSeconds);
    Normalise(EXIF_GPSLongitudeDegrees, EXIF_GPSLongitudeMinutes, EXIF_GPSLongitudeSeconds);
    Normalise(EXIF_GPSDestLatitudeDegrees, EXIF_GPSDestLatitudeMinutes, EXIF_GPSDestLatitudeSeconds);
    Normalise(EXIF_GPSDestLongitudeDegrees, EXIF_GPSDestLongitudeMinutes, EXIF_GPSDestLongitudeSeconds);
  }

 private:
  static void Normalise(double& deg, double& min, double& sec) {
    if (!std::isfinite(deg) || !std::isfinite(min) || !std::isfinite(sec)) return;
    const double d = std::trunc(deg);
    min += (deg - d) * 60;
    deg = d;
    const double m = std::trunc(min);
    sec += (min - m) * 60;
    min = m;
  }
};

}  // namespace ox
