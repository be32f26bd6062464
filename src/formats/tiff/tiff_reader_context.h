// TTIFFReaderContext: the state of one TIFF read. It holds the page's tag
// values, the four directory readers (page, EXIF, GPS, interoperability)
// and the bitmap being filled; the strip and tile walks and the block
// decoders are its private operations, spread over the tiff_*.cpp files by
// job (tags, EXIF, page set-up, strips, tiles, block decoding, sample
// conversion, JPEG blocks).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "image/mask.h"
#include "image/settings.h"
#include "image/stream.h"
#include "io/io_params.h"
#include "io/progress_rec.h"
#include "io/tiff_ifd_reader.h"

namespace ox {

struct TOJPEGTables;
class TTIFFYCbCrToRGB;

// Limits that keep a damaged or hostile file from asking for absurd work.
// A real page never comes near them.
constexpr int32_t kTIFFMaxSamplesPerPixel = 64;
constexpr int32_t kTIFFMaxBitsPerSample = 32;
constexpr int32_t kTIFFMaxPlanes = 10;

class TTIFFReaderContext {
 public:
  TTIFFReaderContext() = default;
  TTIFFReaderContext(const TTIFFReaderContext&) = delete;
  TTIFFReaderContext& operator=(const TTIFFReaderContext&) = delete;

  void ReadStream(TOXBitmap& Bitmap, TOXStream& Stream, int32_t& numi, const TTIFFHeader* ProvidedHeader,
                  bool IsEXIFData, bool IsExifThumb, bool IgnoreAlpha, bool TranslateBase,
                  std::unique_ptr<TOXMask>& AlphaChannel, bool Preview, TProgressRec& Progress,
                  TIOParams& IOParams);

  // --- The page's tag values ---
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;
  int32_t SamplesPerPixel = 1;
  int32_t BitsPerSample = 1;
  int32_t RowsPerStrip = 0;
  int32_t TileWidth = -1;
  int32_t TileLength = -1;
  uint16_t PhotometricInterpretation = 2;
  uint16_t PlanarConfiguration = 1;
  uint16_t Orientation = 1;
  uint16_t Compression = 1;
  int16_t SampleFormat = 1;
  std::vector<int64_t> StripOffsets, StripByteCounts, TileOffsets, TileByteCounts;
  std::vector<TRGB> ColorMap;
  std::vector<uint16_t> TransferFunction;
  uint32_t Predictor = 1;
  std::vector<uint8_t> JPEGTables;
  uint32_t T4Options = 0;
  uint32_t T6Options = 0;
  int32_t FillOrder = 1;
  std::string Software;
  int32_t YCbCrSubSampling[2] = {2, 2};
  int32_t JPEGProc = 0;
  int64_t JPEGInterchangeFormat = 0;
  int64_t JPEGInterchangeFormatLength = 0;
  int32_t JPEGRestartInterval = 0;
  int32_t JPEGLosslessPredictors[7] = {};
  int32_t JPEGPointTransforms[7] = {};
  int32_t JPEGQTables[7] = {};
  int32_t JPEGDCTables[7] = {};
  int32_t JPEGACTables[7] = {};
  TTIFFLZWDecompFunc LZWDecompFunc = nullptr;
  bool LittleEndian = true;
  TIOParams* RefParams = nullptr;
  TOXMask* AlphaChannel = nullptr;  // the mask being filled, or none
  bool IgnoreAlpha = false;
  uint32_t ExtraSamples = 0;
  int32_t ExtraSamplesCount = 0;
  int32_t ExtraSamplesVal[10] = {};

  TOXTIFFIFDReader MainIFD, ExifIFD, GpsIFD, InteropIFD;

 private:
  // The decoded bytes of one row of a block, or why there are none.
  enum class TRowResult { Ok, NoData, Failed };
  struct TRowDecodeState;

  // --- tiff_reader.cpp ---
  bool ReadTIFFHeader(const TTIFFHeader* ProvidedHeader, int64_t& FirstIFD);
  void DecodePage(bool IsExifThumb);

  // --- tiff_tags.cpp ---
  bool ReadPageTags();
  void ReadMetadataBlocks();
  void FillPageParams(int32_t numi);
  void ReadColorMap();

  // --- tiff_exif.cpp ---
  void OpenEXIFDirectories(bool IsEXIFData);
  void FillEXIFParams();

  // --- tiff_page_plan.cpp ---
  // The conversions of interleaved samples into the bitmap's format.
  enum TChunkyConversion {
    ccNone, ccRGB8, ccRGBExtra8, ccRGBAlpha16, ccRGB16, ccRGB15, ccPalette1, ccPaletteAlpha8, ccPalette8,
    ccGrey8, ccGreyAlpha8, ccGrey16, ccGrey12, ccCMYK, ccCIELab, ccYCbCr
  };
  TChunkyConversion ChunkyConversion() const;
  // Pixels of a row that Bytes bytes of decoded (and widened) samples hold.
  int64_t ChunkyPixelsHeld(TChunkyConversion Kind, int64_t Bytes) const;
  bool PlanarConversionKnown() const;
  // True when a row decoder and a conversion exist for the page; otherwise
  // fails the read with a sentence naming what the page asks for.
  bool CheckPagePlan();

  // --- tiff_page_setup.cpp ---
  // The page's plan against the load's limits and what its data can
  // plausibly fill; a refusal fails the load with the reason.
  bool AcceptPagePlan();
  int64_t LeastPageData() const;
  TOXPixelFormat PageFormat() const;
  void DecideAlpha(std::unique_ptr<TOXMask>& AlphaChannelArg);
  bool AllocatePage(bool IsExifThumb);
  bool AlphaInUse() const { return AlphaChannel && !IgnoreAlpha; }

  // --- tiff_strips.cpp, tiff_tiles.cpp ---
  void DecodeTIFFStrips();
  void DecodeTIFFTiles();
  // Reads Count bytes at StreamBase + Offset (fewer when the stream ends).
  std::vector<uint8_t> ReadBlock(int64_t Offset, int64_t Count);
  // Pages with separate planes: block k of plane j is entry k + j * PerPlane
  // of the offsets. Reads the blocks of every kept plane for block k.
  std::vector<std::vector<uint8_t>> ReadPlaneGroup(const std::vector<int64_t>& Offsets,
                                                   const std::vector<int64_t>& Counts, int64_t K, int64_t PerPlane);
  int32_t KeptPlanes() const { return std::min(SamplesPerPixel, kTIFFMaxPlanes); }

  // --- tiff_block_decode.cpp ---
  int64_t RowBytesFor(int32_t Width, bool PerPlane) const;
  // The block's bytes are the caller's buffer and are changed in place
  // (bit order, predictor) as rows are decoded.
  void DecodeChunkyBlock(int32_t FirstRow, int32_t Rows, int32_t BlockWidth, uint8_t* Data, int64_t ByteCount,
                         int32_t X);
  void DecodePlanarBlock(int32_t FirstRow, int32_t Rows, int32_t Width, std::vector<std::vector<uint8_t>>& Planes,
                         int32_t X);
  // Produces the row's samples in Out, OutBytes long (samples narrower
  // than a byte widened to a byte each).
  TRowResult DecodeTIFFRow(int32_t Row, TRowDecodeState& State, int64_t RowBytes, int32_t Width, bool PerPlane,
                           const uint8_t*& Out, int64_t& OutBytes);
  void WidenSamples(TRowDecodeState& State, int64_t RowBytes, int32_t Width, const uint8_t*& Row, int64_t& Bytes);
  void UndoPredictor(uint8_t* Row, int64_t RowBytes, int32_t Width, bool PerPlane) const;
  void ReportRow();
  void ReportBlock();

  // --- tiff_sample_convert.cpp ---
  bool IsBilevel() const;
  bool BilevelComplemented() const;
  // Converts one decoded row of Width pixels, RowBytes long, into Pixels
  // (the bitmap's format) and Alpha (one byte per pixel, preset to 255);
  // pixels the row does not hold come out blank. False when the page's
  // samples are of a kind no conversion knows.
  bool ConvertChunkyRow(const uint8_t* Row, int64_t RowBytes, int32_t Width, uint8_t* Pixels, uint8_t* Alpha);
  // The same for one row of each plane, PlaneBytes long each.
  bool ConvertPlanarRow(const std::vector<const uint8_t*>& Planes, const std::vector<int64_t>& PlaneBytes,
                        int32_t Width, uint8_t* Pixels);
  // Copies a converted row into the bitmap (and its alpha into the mask)
  // at (X, Y), clipped to the page.
  void StoreRow(int32_t X, int32_t Y, int32_t Width, const uint8_t* Pixels, const uint8_t* Alpha);

  // --- tiff_jpeg_blocks.cpp ---
  void DecodeJPEGBlock(int32_t FirstRow, int32_t Rows, int32_t BlockWidth, const uint8_t* Data,
                       int64_t ByteCount, int32_t X);
  bool IsOldJPEG() const;
  void DecodeOldJPEGImage();

  // --- tiff_ojpeg_pieces.cpp ---
  bool HasOldJPEGTablePieces() const;
  bool OldJPEGLayout(TOJPEGTables& Tables) const;
  void DecodeOldJPEGPieces();
  // Decodes one strip or tile of Width x Rows pixels into the page at
  // (X, Y), converting YCbCr samples with Convert when given; false when it
  // could not be decoded whole.
  bool DecodeOldJPEGPiece(const TOJPEGTables& Tables, const TTIFFYCbCrToRGB* Convert, const std::vector<uint8_t>& Data,
                          int32_t Width, int32_t Rows, int32_t X, int32_t Y);

  // --- The read in progress ---
  TOXStream* fStream = nullptr;
  TOXBitmap* fBitmap = nullptr;
  TProgressRec* fProgress = nullptr;
  int64_t fStreamBase = 0;
  bool fIsBigTIFF = false;
  TOXPixelFormat fFormat = oxnull;
  bool fConverted = true;  // false once a row could not be converted
  // A strip or tile the file promised ends past the end of the stream:
  // what could be read is shown, but the load must say it failed.
  bool fBlocksCutShort = false;
  int64_t fRowCounter = 0;
  int64_t fBlockCounter = 0;
  int32_t fLastPercent = -1;
  double fPerRow = 0;
  double fPerBlock = 0;
  int32_t fBlockCount = 0;
  std::unique_ptr<TOXMask> fOwnMask;
};

}  // namespace ox
