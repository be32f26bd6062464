// The page's tags: from the directory into the context, and from the
// context into TIOParams.
#include <algorithm>
#include <cmath>
#include <limits>

#include "formats/tiff/tiff_reader_context.h"
#include "image/settings.h"

namespace ox {

namespace {

// A directory value as a size or count: anything negative or beyond int32
// counts as absent, which the callers treat as invalid.
int32_t AsInt32(int64_t v) {
  return v < 0 || v > std::numeric_limits<int32_t>::max() ? 0 : int32_t(v);
}

// Non-finite values give 0; anything else is truncated toward zero and clamped in double, so the
// cast cannot overflow: 3.9 gives 3, -3.9 gives -3 and 1e12 gives 2147483647.
int32_t TruncToInt32(double v) {
  if (!std::isfinite(v)) return 0;
  return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// Maps the compression value to the ioTIFF_ constants. Value 3 splits on bit 0 of T4Options (set
// means 2-D coding), and unlisted values give ioTIFF_UNKNOWN.
int32_t CompressionParam(uint16_t compression, uint32_t t4Options) {
  switch (compression) {
    case 1: return ioTIFF_UNCOMPRESSED;
    case 2: return ioTIFF_CCITT1D;
    case 3: return (t4Options & 1) ? ioTIFF_G3FAX2D : ioTIFF_G3FAX1D;
    case 4: return ioTIFF_G4FAX;
    case 5: return ioTIFF_LZW;
    case 6: return ioTIFF_OLDJPEG;
    case 7: return ioTIFF_JPEG;
    case 8: return ioTIFF_DEFLATE;
    case 32773: return ioTIFF_PACKBITS;
    case 32946: return ioTIFF_ZIP;
    default: return ioTIFF_UNKNOWN;
  }
}

}  // namespace

bool TTIFFReaderContext::ReadPageTags() {
  const TOXTIFFIFDReader& d = MainIFD;
  // A missing tile size reads as -1; the clamp keeps a huge value from wrapping negative. The page
  // counts as tiled when either size is positive.
  TileWidth = int32_t(std::clamp<int64_t>(d.ReadInteger(322, 0, -1), -1, std::numeric_limits<int32_t>::max()));
  TileLength = int32_t(std::clamp<int64_t>(d.ReadInteger(323, 0, -1), -1, std::numeric_limits<int32_t>::max()));
  const bool tiled = TileWidth > 0 || TileLength > 0;
  // When TIFF_GetTile is not -1 on a tiled page, the page takes one tile's size; otherwise it
  // takes the width and height tags, where a missing or out-of-range value gives 0.
  if (RefParams->TIFF_GetTile == -1 || !tiled) {
    ImageWidth = AsInt32(d.ReadInteger(256, 0, 0));
    ImageHeight = AsInt32(d.ReadInteger(257, 0, 0));
  } else {
    ImageWidth = std::max(TileWidth, 0);
    ImageHeight = std::max(TileLength, 0);
  }

  SamplesPerPixel = AsInt32(d.ReadInteger(277, 0, 1));
  const int32_t bpsTag = d.FindTAG(258);
  if (bpsTag < 0) {
    BitsPerSample = 1;
  } else {
    const int64_t n = d.GetDataNum(bpsTag);
    BitsPerSample = AsInt32(d.GetItem(bpsTag, 0));
    // Every sample must have the same depth. A real page has a handful of
    // items; a hostile count is not walked beyond a sane number.
    const int64_t check = std::min<int64_t>(n, 1024);
    for (int64_t i = 1; i < check; ++i)
      if (AsInt32(d.GetItem(bpsTag, int32_t(i))) != BitsPerSample) return false;
  }

  // A missing, zero, negative or too-large RowsPerStrip means one strip of the whole height:
  // height 100 with 200 rows per strip gives 100.
  const int64_t rps = d.ReadInteger(278, 0, ImageHeight);
  RowsPerStrip = rps <= 0 || rps > ImageHeight ? ImageHeight : int32_t(rps);
  // A missing photometric interpretation is read as 2 (RGB); a missing planar configuration,
  // orientation, compression, sample format or predictor is read as 1.
  PhotometricInterpretation = uint16_t(d.ReadInteger(262, 0, 2));
  PlanarConfiguration = uint16_t(d.ReadInteger(284, 0, 1));
  Orientation = uint16_t(d.ReadInteger(274, 0, 1));
  Compression = uint16_t(d.ReadInteger(259, 0, 1));
  SampleFormat = int16_t(d.ReadInteger(339, 0, 1));
  Predictor = uint32_t(d.ReadInteger(317, 0, 1));
  T4Options = uint32_t(d.ReadInteger(292, 0, 0));
  T6Options = uint32_t(d.ReadInteger(293, 0, 0));
  FillOrder = int32_t(d.ReadInteger(266, 0, 1));
  // Any fill order other than 1 or 2 is treated as 1.
  if (FillOrder != 1 && FillOrder != 2) FillOrder = 1;
  d.ReadString(305, true, Software);
  // A missing or zero subsampling item is read as 2.
  for (int i = 0; i < 2; ++i) {
    YCbCrSubSampling[i] = AsInt32(d.ReadInteger(530, i, 0));
    if (YCbCrSubSampling[i] == 0) YCbCrSubSampling[i] = 2;
  }
  JPEGProc = int32_t(d.ReadInteger(512, 0, 0));
  JPEGInterchangeFormat = std::max<int64_t>(0, d.ReadInteger(513, 0, 0));
  JPEGInterchangeFormatLength = std::max<int64_t>(0, d.ReadInteger(514, 0, 0));
  JPEGRestartInterval = int32_t(d.ReadInteger(515, 0, 0));
  // Only the first seven samples get JPEG table entries, because the arrays hold seven.
  const int32_t perSample = std::clamp(SamplesPerPixel, 0, 7);
  for (int32_t i = 0; i < perSample; ++i) {
    JPEGLosslessPredictors[i] = int32_t(d.ReadInteger(517, i, 0));
    JPEGPointTransforms[i] = int32_t(d.ReadInteger(518, i, 0));
    JPEGQTables[i] = int32_t(d.ReadInteger(519, i, 0));
    JPEGDCTables[i] = int32_t(d.ReadInteger(520, i, 0));
    JPEGACTables[i] = int32_t(d.ReadInteger(521, i, 0));
  }

  // ExtraSamples keeps the first value; the count is capped at 10 so the values fit
  // ExtraSamplesVal.
  const int32_t extraTag = d.FindTAG(338);
  ExtraSamples = uint32_t(d.ReadInteger(338, 0, 0));
  ExtraSamplesCount = extraTag < 0 ? 0 : int32_t(std::min<int64_t>(d.GetDataNum(extraTag), 10));
  for (int32_t i = 0; i < ExtraSamplesCount; ++i) ExtraSamplesVal[i] = int32_t(d.GetItem(extraTag, i));

  d.ReadArrayIntegers(StripOffsets, 273);
  d.ReadArrayIntegers(StripByteCounts, 279);
  d.ReadArrayIntegers(TileOffsets, 324);
  d.ReadArrayIntegers(TileByteCounts, 325);

  // A bilevel page that claims RGB: fax codings are white-is-zero by
  // nature, everything else is read as black-is-zero.
  if (SamplesPerPixel == 1 && BitsPerSample == 1 && PhotometricInterpretation == 2)
    PhotometricInterpretation = (Compression >= 2 && Compression <= 4) ? 0 : 1;
  // The only refusal is a page with mixed sample depths.
  return true;
}

// Both are cleared first, so a page without these tags keeps no map from a previous page.
void TTIFFReaderContext::ReadColorMap() {
  ColorMap.clear();
  TransferFunction.clear();
  // Only depths a palette can index (a 2^32-entry map is no map).
  if (BitsPerSample < 1 || BitsPerSample > 16) return;
  // The map has 2^bps entries, stored as three blocks (red, green, blue): 8 bits gives 256 entries
  // and 768 values.
  const int64_t num = int64_t(1) << BitsPerSample;
  std::vector<int64_t> items;
  if (MainIFD.FindTAG(320) >= 0) {
    MainIFD.ReadArrayIntegers(items, 320);
    items.resize(size_t(3 * num), 0);  // items beyond the tag's count read as 0
    const int64_t largest = *std::max_element(items.begin(), items.end());
    // When every value is below 256 the map is taken as 8-bit; otherwise each value's high byte is
    // used, so 0xFF00 becomes 255.
    const bool eightBit = largest < 256;
    auto value = [&](int64_t i) { return uint8_t(eightBit ? items[size_t(i)] : (items[size_t(i)] >> 8) & 0xFF); };
    ColorMap.resize(size_t(num));
    // The fields of TRGB receive the blue, green and red blocks in that order.
    for (int64_t i = 0; i < num; ++i) ColorMap[size_t(i)] = TRGB{value(2 * num + i), value(num + i), value(i)};
  }
  if (MainIFD.FindTAG(301) >= 0) {
    MainIFD.ReadArrayIntegers(items, 301);
    // The transfer function keeps at most 3 * 2^bps values.
    items.resize(size_t(std::min<int64_t>(int64_t(items.size()), 3 * num)));
    TransferFunction.assign(items.begin(), items.end());
  }
}

// Must follow ReadPageTags, because ReadColorMap sizes the map from BitsPerSample.
void TTIFFReaderContext::ReadMetadataBlocks() {
  TIOParams& p = *RefParams;
  MainIFD.ReadRawDataAsArrayOfByte(347, JPEGTables);
  ReadColorMap();
  MainIFD.ReadRawDataAsArrayOfByte(33723, p.IPTC_Info);
  p.XMP_Info.clear();
  const int32_t xmp = MainIFD.FindTAG(700);
  // XMP is kept only when stored as bytes (type 1 or 7); otherwise XMP_Info stays empty.
  if (xmp >= 0 && (MainIFD.GetDataType(xmp) == 1 || MainIFD.GetDataType(xmp) == 7)) {
    std::vector<uint8_t> bytes;
    MainIFD.ReadRawDataAsArrayOfByte(700, bytes);
    p.XMP_Info.assign(bytes.begin(), bytes.end());
  }
  MainIFD.ReadRawDataAsArrayOfByte(34377, p.TIFF_PhotoshopImageResources);
  MainIFD.ReadRawDataAsArrayOfByte(37724, p.TIFF_PhotoshopImageSourceData);
  MainIFD.ReadRawDataAsArrayOfByte(32932, p.ImagingAnnot);
  MainIFD.ReadRawDataAsArrayOfByte(kOrvexAnnotTIFFTag, p.OrvexAnnot);
  MainIFD.ReadRawDataAsArrayOfByte(34675, p.InputICCProfileData);
}

void TTIFFReaderContext::FillPageParams(int32_t numi) {
  TIOParams& p = *RefParams;
  p.BitsPerSample = BitsPerSample;
  p.SamplesPerPixel = SamplesPerPixel;
  p.Width = ImageWidth;
  p.Height = ImageHeight;
  p.OriginalWidth = ImageWidth;
  p.OriginalHeight = ImageHeight;
  p.TIFF_BigTIFF = fIsBigTIFF;
  p.TIFF_ByteOrder = LittleEndian ? ioLittleEndian : ioBigEndian;
  p.SetImageCount(numi);
  p.TIFF_Orientation = Orientation;
  p.TIFF_Compression = CompressionParam(Compression, T4Options);
  // A photometric value outside this list leaves TIFF_PhotometInterpret as it was.
  switch (PhotometricInterpretation) {
    case 0: p.TIFF_PhotometInterpret = ioTIFF_WHITEISZERO; break;
    case 1: p.TIFF_PhotometInterpret = ioTIFF_BLACKISZERO; break;
    case 2: p.TIFF_PhotometInterpret = ioTIFF_RGB; break;
    case 3: p.TIFF_PhotometInterpret = ioTIFF_RGBPALETTE; break;
    case 4: p.TIFF_PhotometInterpret = ioTIFF_TRANSPMASK; break;
    case 5: p.TIFF_PhotometInterpret = ioTIFF_CMYK; break;
    case 6: p.TIFF_PhotometInterpret = ioTIFF_YCBCR; break;
    case 8: p.TIFF_PhotometInterpret = ioTIFF_CIELAB; break;
    default: break;
  }
  p.TIFF_PlanarConf = PlanarConfiguration;
  MainIFD.ReadString(269, true, p.TIFF_DocumentName);
  MainIFD.ReadString(270, true, p.TIFF_ImageDescription);
  MainIFD.ReadString(285, true, p.TIFF_PageName);
  // Both values come from the same tag: item 0 is the page number and item 1 the page count.
  p.TIFF_PageNumber = int32_t(MainIFD.ReadInteger(297, 0, 0));
  p.TIFF_PageCount = int32_t(MainIFD.ReadInteger(297, 1, 0));
  p.TIFF_FillOrder = FillOrder;
  p.TIFF_NewSubfileType = int32_t(MainIFD.ReadInteger(254, 0, 0));

  p.SetColorMap(ColorMap);

  p.EXIF_ResolutionUnit = int32_t(MainIFD.ReadInteger(296, 0, 2));
  // Unit 3 means centimetres; multiplying by 2.54 gives per-inch values (118.11 per cm becomes
  // 300), and the same factor scales the page position.
  const double factor = p.EXIF_ResolutionUnit == 3 ? 2.54 : 1.0;
  p.SetEXIF_XResolution(MainIFD.ReadRational(282, 0, OXGlobalSettings().DefaultDPIX()) * factor);
  p.SetEXIF_YResolution(MainIFD.ReadRational(283, 0, OXGlobalSettings().DefaultDPIY()) * factor);
  p.TIFF_XPos = TruncToInt32(MainIFD.ReadRational(286, 0, 0) * factor);
  p.TIFF_YPos = TruncToInt32(MainIFD.ReadRational(287, 0, 0) * factor);
}

}  // namespace ox
