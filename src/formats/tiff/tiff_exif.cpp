// EXIF, GPS and interoperability directories: opening them from the page
// directory and reading their fields into TIOParams; and the EXIF-block
// entry used for JPEG files.
#include "formats/tiff/tiff_exif.h"

#include <string>

#include "formats/tiff/orientation.h"
#include "formats/tiff/tiff_reader.h"
#include "formats/tiff/tiff_reader_context.h"

namespace ox {

namespace {

// Encodes one code point as UTF-8 in one to three bytes, which covers every value below 0x10000,
// the range of the 16-bit units the user comment passes in; for example 0xE9 gives 0xC3 (0xC0 | 3)
// then 0xA9 (0x80 | 0x29).
void AppendUTF8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | cp >> 6);
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | cp >> 12);
    out += char(0x80 | (cp >> 6 & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Each byte of the version (up to its first zero) as a number, joined by
// dots: 2, 2, 0, 0 reads "2.2" because the text ends at the first zero.
std::string FormatGPSVersion(const TOXTIFFIFDReader& d) {
  if (d.FindTAG(0) < 0) return "2.2.0.0";
  std::string raw;
  d.ReadString(0, true, raw);
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (i) out += '.';
    // Each byte goes through uint8_t first, so a byte above 127 prints as 128 to 255 rather than
    // as a negative number.
    out += std::to_string(unsigned(uint8_t(raw[i])));
  }
  return out;
}

// Opens a sub-directory of the same file at the offset held by a tag.
void OpenSubDirectory(const TOXTIFFIFDReader& parent, int32_t tag, TOXTIFFIFDReader& sub) {
  // Cleared first, so a missing or zero offset leaves an empty directory behind instead of the one
  // read before; the GPS block below relies on that through NumTags.
  sub.Clear();
  const int64_t offset = parent.ReadInteger(tag, 0, 0);
  // A pointer tag that is absent reads as the default 0 and opens nothing.
  if (offset <= 0) return;
  // The sub-directory shares the parent's stream, byte order, BigTIFF layout and base, so its
  // offsets and values are read the same way.
  sub.Stream = parent.Stream;
  sub.LittleEndian = parent.LittleEndian;
  sub.SetBigTIFF(parent.IsBigTIFF);
  sub.StreamBase = parent.StreamBase;
  int32_t count = 0;
  sub.ReadIFD(0, offset, count);
}

}  // namespace

void TTIFFReaderContext::OpenEXIFDirectories(bool IsEXIFData) {
  // The sub-directories' offsets count from the same base as the page's,
  // and they use the page's layout: a TIFF embedded in a larger stream, and
  // BigTIFF files, point to them that way.
  if (MainIFD.ReadInteger(34665, 0, 0) != 0) {
    // Tag 34665 is the EXIF directory's pointer.
    OpenSubDirectory(MainIFD, 34665, ExifIFD);
    RefParams->EXIF_HasEXIFData = true;
  } else if (IsEXIFData) {
    // An EXIF block with no EXIF pointer keeps its camera tags in the main directory, so that
    // directory is copied in to serve as the EXIF directory.
    ExifIFD.Assign(MainIFD);
  }
  // Tag 34853 points to the GPS directory.
  OpenSubDirectory(MainIFD, 34853, GpsIFD);
  // The interoperability pointer (40965) is read from the EXIF directory, not the page's, so this
  // must run after ExifIFD is set above.
  OpenSubDirectory(ExifIFD, 40965, InteropIFD);
}

// Each field is read from the directory that holds it; a missing tag or item gives the default
// passed here (mostly -1 or 0) as the "not present" value.
void TTIFFReaderContext::FillEXIFParams() {
  TIOParams& p = *RefParams;
  const TOXTIFFIFDReader& m = MainIFD;
  const TOXTIFFIFDReader& e = ExifIFD;
  auto text = [](const TOXTIFFIFDReader& d, int32_t tag, std::string& out) { d.ReadString(tag, true, out); };
  auto integer = [](const TOXTIFFIFDReader& d, int32_t tag, int32_t idx, int32_t def) {
    return int32_t(d.ReadInteger(tag, idx, def));
  };
  auto rational = [](const TOXTIFFIFDReader& d, int32_t tag, int32_t idx, double def) {
    return d.ReadRational(tag, idx, def);
  };

  // Main directory (the resolution was set with the page's parameters).
  text(m, 270, p.EXIF_ImageDescription);
  text(m, 271, p.EXIF_Make);
  text(m, 272, p.EXIF_Model);
  text(m, 306, p.EXIF_DateTime);
  // A missing orientation reads as 1.
  p.EXIF_Orientation = integer(m, 274, 0, 1);
  text(m, 305, p.EXIF_Software);
  p.EXIF_XPRating = integer(m, 18246, 0, -1);
  m.ReadWideString(40091, p.EXIF_XPTitle);
  m.ReadWideString(40092, p.EXIF_XPComment);
  m.ReadWideString(40093, p.EXIF_XPAuthor);
  m.ReadWideString(40094, p.EXIF_XPKeywords);
  m.ReadWideString(40095, p.EXIF_XPSubject);
  text(m, 315, p.EXIF_Artist);
  // Tags with several items are read item by item, and each missing item falls back to its own
  // default.
  for (int i = 0; i < 2; ++i) p.EXIF_WhitePoint[i] = rational(m, 318, i, -1);
  p.EXIF_YCbCrPositioning = integer(m, 531, 0, -1);
  for (int i = 0; i < 6; ++i) p.EXIF_PrimaryChromaticities[i] = rational(m, 319, i, -1);
  for (int i = 0; i < 3; ++i) p.EXIF_YCbCrCoefficients[i] = rational(m, 529, i, -1);
  for (int i = 0; i < 6; ++i) p.EXIF_ReferenceBlackWhite[i] = rational(m, 532, i, -1);
  text(m, 33432, p.EXIF_Copyright);
  for (int i = 0; i < 4; ++i) p.EXIF_SubjectArea[i] = integer(m, 37396, i, -1);

  // EXIF directory.
  p.EXIF_ExposureTime = rational(e, 33434, 0, -1);
  p.EXIF_FNumber = rational(e, 33437, 0, -1);
  p.EXIF_ExposureProgram = integer(e, 34850, 0, -1);
  for (int i = 0; i < 2; ++i) p.EXIF_ISOSpeedRatings[i] = integer(e, 34855, i, 0);
  text(e, 36864, p.EXIF_ExifVersion);
  text(e, 36867, p.EXIF_DateTimeOriginal);
  text(e, 36868, p.EXIF_DateTimeDigitized);
  p.EXIF_CompressedBitsPerPixel = rational(e, 37122, 0, 0);
  p.EXIF_ShutterSpeedValue = rational(e, 37377, 0, -1);
  p.EXIF_ApertureValue = rational(e, 37378, 0, -1);
  // For these three fields -1000 rather than -1 marks a missing tag, since brightness and exposure
  // bias can be negative.
  p.EXIF_BrightnessValue = rational(e, 37379, 0, -1000);
  p.EXIF_ExposureBiasValue = rational(e, 37380, 0, -1000);
  p.EXIF_MaxApertureValue = rational(e, 37381, 0, -1000);
  p.EXIF_SubjectDistance = rational(e, 37382, 0, -1);
  p.EXIF_MeteringMode = integer(e, 37383, 0, -1);
  p.EXIF_LightSource = integer(e, 37384, 0, -1);
  p.EXIF_Flash = integer(e, 37385, 0, -1);
  p.EXIF_FocalLength = rational(e, 37386, 0, -1);
  text(e, 37520, p.EXIF_SubsecTime);
  text(e, 37521, p.EXIF_SubsecTimeOriginal);
  text(e, 37522, p.EXIF_SubsecTimeDigitized);
  text(e, 40960, p.EXIF_FlashPixVersion);
  p.EXIF_ColorSpace = integer(e, 40961, 0, -1);
  p.EXIF_ExifImageWidth = integer(e, 40962, 0, 0);
  p.EXIF_ExifImageHeight = integer(e, 40963, 0, 0);
  text(e, 40964, p.EXIF_RelatedSoundFile);
  p.EXIF_FocalPlaneXResolution = rational(e, 41486, 0, -1);
  p.EXIF_FocalPlaneYResolution = rational(e, 41487, 0, -1);
  p.EXIF_FocalPlaneResolutionUnit = integer(e, 41488, 0, -1);
  // Tag 41492 holds both coordinates: item 0 is X and item 1 is Y.
  p.EXIF_SubjectLocationX = integer(e, 41492, 0, -1);
  p.EXIF_SubjectLocationY = integer(e, 41492, 1, -1);
  p.EXIF_ExposureIndex = rational(e, 41493, 0, -1);
  p.EXIF_SensingMethod = integer(e, 41495, 0, -1);
  p.EXIF_FileSource = integer(e, 41728, 0, -1);
  p.EXIF_SceneType = integer(e, 41729, 0, -1);
  p.EXIF_ExposureMode = integer(e, 41986, 0, -1);
  p.EXIF_WhiteBalance = integer(e, 41987, 0, -1);
  p.EXIF_DigitalZoomRatio = rational(e, 41988, 0, -1);
  p.EXIF_FocalLengthIn35mmFilm = integer(e, 41989, 0, -1);
  p.EXIF_SceneCaptureType = integer(e, 41990, 0, -1);
  p.EXIF_GainControl = integer(e, 41991, 0, -1);
  p.EXIF_Contrast = integer(e, 41992, 0, -1);
  p.EXIF_Saturation = integer(e, 41993, 0, -1);
  p.EXIF_Sharpness = integer(e, 41994, 0, -1);
  p.EXIF_SubjectDistanceRange = integer(e, 41996, 0, -1);
  text(e, 42016, p.EXIF_ImageUniqueID);
  text(e, 42032, p.EXIF_CameraOwnerName);
  text(e, 42033, p.EXIF_BodySerialNumber);
  text(e, 42035, p.EXIF_LensMake);
  text(e, 42036, p.EXIF_LensModel);
  text(e, 42037, p.EXIF_LensSerialNumber);
  p.EXIF_Gamma = rational(e, 42240, 0, -1);

  // User comment: an 8-byte character code, then the text.
  std::vector<uint8_t> comment;
  e.ReadRawDataAsArrayOfByte(37510, comment);
  p.EXIF_UserComment.clear();
  // Built with an explicit length so the trailing zero byte is part of the 8-byte code.
  static const std::string kUnicode("UNICODE\0", 8);
  // With fewer than 9 bytes there is no text after the code: the code reads as UNICODE and the
  // comment stays empty.
  if (comment.size() < 9) {
    p.EXIF_UserCommentCode = kUnicode;
  } else {
    p.EXIF_UserCommentCode.assign(comment.begin(), comment.begin() + 8);
    if (p.EXIF_UserCommentCode == kUnicode) {
      // Reads two bytes at a time from byte 8; an odd last byte is dropped by the i + 1 test.
      for (size_t i = 8; i + 1 < comment.size(); i += 2) {
        // The units follow the directory's byte order: bytes 0x41 0x00 give 0x0041 ("A") when
        // little-endian and 0x4100 when big-endian.
        const uint32_t unit = e.LittleEndian ? uint32_t(comment[i] | comment[i + 1] << 8)
                                             : uint32_t(comment[i] << 8 | comment[i + 1]);
        // Each surrogate half on its own becomes U+FFFD (EF BF BD), so a character outside the
        // basic plane turns into two of them.
        AppendUTF8(p.EXIF_UserComment, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
      }
    } else {
      // Any other code has its bytes copied unchanged.
      p.EXIF_UserComment.assign(comment.begin() + 8, comment.end());
    }
  }

  // Maker note: kept raw with what its own offsets need.
  p.EXIF_MakerNote.Clear();
  const int32_t maker = e.FindTAG(37500);
  if (maker >= 0) {
    e.ReadRawDataAsArrayOfByte(37500, p.EXIF_MakerNote.Data);
    if (!p.EXIF_MakerNote.Data.empty()) {
      p.EXIF_MakerNote.LittleEndian = e.LittleEndian;
      // Data longer than the slot inside the entry lives at an offset, so its place in the stream
      // is the base plus that offset; data held inside the entry has no place of its own and gets
      // -1.
      p.EXIF_MakerNote.StreamPosition =
          e.GetDataLengthInBytes(maker) > e.DataPosSize ? e.StreamBase + e.GetDataPos(maker) : -1;
    }
  }

  // GPS directory, only when there is one.
  const TOXTIFFIFDReader& g = GpsIFD;
  // A missing GPS pointer leaves GpsIFD cleared with no tags, so every GPS field keeps its
  // previous value.
  if (g.NumTags > 0) {
    p.EXIF_GPSVersionID = FormatGPSVersion(g);
    text(g, 1, p.EXIF_GPSLatitudeRef);
    p.EXIF_GPSLatitudeDegrees = rational(g, 2, 0, 0);
    p.EXIF_GPSLatitudeMinutes = rational(g, 2, 1, 0);
    p.EXIF_GPSLatitudeSeconds = rational(g, 2, 2, 0);
    text(g, 3, p.EXIF_GPSLongitudeRef);
    p.EXIF_GPSLongitudeDegrees = rational(g, 4, 0, 0);
    p.EXIF_GPSLongitudeMinutes = rational(g, 4, 1, 0);
    p.EXIF_GPSLongitudeSeconds = rational(g, 4, 2, 0);
    // The altitude reference is stored as a number and kept as its decimal text ("0" or "1"), or
    // empty when the tag is absent.
    p.EXIF_GPSAltitudeRef = g.FindTAG(5) >= 0 ? std::to_string(g.ReadInteger(5, 0, 0)) : std::string();
    p.EXIF_GPSAltitude = rational(g, 6, 0, 0);
    p.EXIF_GPSTimeStampHour = rational(g, 7, 0, 0);
    p.EXIF_GPSTimeStampMinute = rational(g, 7, 1, 0);
    p.EXIF_GPSTimeStampSecond = rational(g, 7, 2, 0);
    text(g, 8, p.EXIF_GPSSatellites);
    text(g, 9, p.EXIF_GPSStatus);
    text(g, 10, p.EXIF_GPSMeasureMode);
    p.EXIF_GPSDOP = rational(g, 11, 0, 0);
    text(g, 12, p.EXIF_GPSSpeedRef);
    p.EXIF_GPSSpeed = rational(g, 13, 0, 0);
    text(g, 14, p.EXIF_GPSTrackRef);
    p.EXIF_GPSTrack = rational(g, 15, 0, 0);
    text(g, 16, p.EXIF_GPSImgDirectionRef);
    p.EXIF_GPSImgDirection = rational(g, 17, 0, 0);
    text(g, 18, p.EXIF_GPSMapDatum);
    text(g, 19, p.EXIF_GPSDestLatitudeRef);
    p.EXIF_GPSDestLatitudeDegrees = rational(g, 20, 0, 0);
    p.EXIF_GPSDestLatitudeMinutes = rational(g, 20, 1, 0);
    p.EXIF_GPSDestLatitudeSeconds = rational(g, 20, 2, 0);
    text(g, 21, p.EXIF_GPSDestLongitudeRef);
    p.EXIF_GPSDestLongitudeDegrees = rational(g, 22, 0, 0);
    p.EXIF_GPSDestLongitudeMinutes = rational(g, 22, 1, 0);
    p.EXIF_GPSDestLongitudeSeconds = rational(g, 22, 2, 0);
    text(g, 23, p.EXIF_GPSDestBearingRef);
    p.EXIF_GPSDestBearing = rational(g, 24, 0, 0);
    text(g, 25, p.EXIF_GPSDestDistanceRef);
    p.EXIF_GPSDestDistance = rational(g, 26, 0, 0);
    text(g, 29, p.EXIF_GPSDateStamp);
    p.AdjustGPSCoordinates();
  }

  // Interoperability directory.
  text(InteropIFD, 1, p.EXIF_InteropIndex);
  text(InteropIFD, 2, p.EXIF_InteropVersion);
}

bool LoadEXIFBlock(const uint8_t* Data, int64_t Length, TIOParams& IOParams) {
  static const uint8_t kExif[5] = {'E', 'x', 'i', 'f', 0};
  // The TIFF structure begins at byte 6, after "Exif", its zero byte and one padding byte, so
  // fewer than 6 bytes cannot be a block.
  if (!Data || Length < 6 || std::memcmp(Data, kExif, 5) != 0) return false;
  TIOParams temp;
  // The stream holds a copy of the bytes from offset 6 on, so offsets inside it count from the
  // TIFF header.
  TOXMemoryStream stream(std::vector<uint8_t>(Data + 6, Data + Length));
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = &aborting;
  TOXBitmap scratch;
  std::unique_ptr<TOXMask> mask;
  int32_t numi = 0;
  // The first pass reads the first directory into a scratch bitmap; only the parameters it leaves
  // in temp are used.
  TIFFReadStream(scratch, stream, numi, nullptr, true, false, true, true, mask, true, progress, temp);

  // Every EXIF field, the resolution through the setters so that the dpi
  // follow; the thumbnail pointer is the caller's and is replaced below.
  static_cast<TEXIFParams&>(IOParams) = static_cast<const TEXIFParams&>(temp);
  IOParams.SetEXIF_XResolution(temp.EXIF_XResolution());
  IOParams.SetEXIF_YResolution(temp.EXIF_YResolution());
  IOParams.TIFF_Orientation = IOParams.EXIF_Orientation;
  IOParams.EXIF_HasEXIFData = true;

  // A new bitmap replaces the pointer rather than writing into the old one, so a thumbnail the
  // caller still holds is not changed.
  auto thumb = std::make_shared<TOXBitmap>();
  // Image index 1 selects the second directory, the thumbnail.
  temp.SetImageIndex(1);
  stream.SetPosition(0);
  // The flag is reset so that a failure in the first pass does not count against the thumbnail.
  aborting = false;
  mask.reset();
  TIFFReadStream(*thumb, stream, numi, nullptr, false, true, true, true, mask, false, progress, temp);
  // An aborted thumbnail is freed, so EXIF_Bitmap ends up empty rather than half decoded.
  if (aborting) thumb->FreeImage(true);
  if (!thumb->IsEmpty()) AdjustTIFFOrientation(*thumb, IOParams.TIFF_Orientation);
  IOParams.EXIF_Bitmap = std::move(thumb);
  return true;
}

}  // namespace ox
