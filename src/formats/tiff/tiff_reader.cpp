/*
 * Entry points that read one TIFF page into a bitmap, plus the context's header reading and page
 * pipeline. TIFFReadStream runs a fresh TTIFFReaderContext for each call, and TIFFReadBuiltin also
 * turns the decoded mask into an ox8g alpha bitmap. ReadStream binds the stream, bitmap, progress
 * and params to the context. It then reads the header, walks to the requested IFD (and optionally
 * a SubIFD), reads tags and metadata, checks the page plan and load limits, and decodes. A refusal
 * ends the read early through Progress.Abort or a Fail message from the checks. Orientation is
 * applied to pixels and alpha after decoding when the params ask for it.
 */
#include "formats/tiff/tiff_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "formats/tiff/orientation.h"
#include "formats/tiff/tiff_reader_context.h"

namespace ox {

void TIFFReadStream(TOXBitmap& Bitmap, TOXStream& Stream, int32_t& numi, const TTIFFHeader* ProvidedHeader,
                    bool IsEXIFData, bool IsExifThumb, bool IgnoreAlpha, bool TranslateBase,
                    std::unique_ptr<TOXMask>& AlphaChannel, bool Preview, TProgressRec& Progress,
                    TIOParams& IOParams) {
  // A new context for each call, so no state from an earlier read carries over.
  TTIFFReaderContext context;
  context.ReadStream(Bitmap, Stream, numi, ProvidedHeader, IsEXIFData, IsExifThumb, IgnoreAlpha, TranslateBase,
                     AlphaChannel, Preview, Progress, IOParams);
}

void TIFFReadBuiltin(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                     bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask) {
  // A full read drops any alpha the bitmap already has before decoding; a header-only read leaves
  // the bitmap untouched.
  if (!HeaderOnly) Bitmap.RemoveAlphaChannel(false);
  std::unique_ptr<TOXMask> mask;
  int32_t numi = 0;
  // No provided header, not EXIF data, not a thumbnail, alpha honoured, offsets counted from the
  // stream's current position, and HeaderOnly passed as Preview.
  TIFFReadStream(Bitmap, Stream, numi, nullptr, false, false, false, true, mask, HeaderOnly, Progress, IOParams);
  // The component copies an ox8g mask of the bitmap's size into the alpha
  // channel; the mask may be larger or smaller when decoding stopped early.
  if (mask && !HeaderOnly && !Bitmap.IsEmpty()) {
    auto alpha = std::make_unique<TOXBitmap>();
    if (alpha->Allocate(Bitmap.Width(), Bitmap.Height(), ox8g)) {
      // Pixels outside the area copied from the mask stay fully opaque.
      alpha->Fill(255);
      const int32_t w = std::min(alpha->Width(), mask->Width());
      const int32_t h = std::min(alpha->Height(), mask->Height());
      for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = mask->ScanLine(y);
        if (src) std::memcpy(alpha->ScanLine(y), src, size_t(w));
      }
      AlphaMask = std::move(alpha);
    }
  }
  IOParams.FileType = 1;
}

bool TTIFFReaderContext::ReadTIFFHeader(const TTIFFHeader* ProvidedHeader, int64_t& FirstIFD) {
  const int64_t size = fStream->Size();
  // A provided header gives only the byte order and a classic 32-bit first-IFD offset, swapped
  // when the order is big-endian; it is never BigTIFF.
  if (ProvidedHeader) {
    LittleEndian = ProvidedHeader->Id == kTIFFLittleEndianId;
    uint32_t pos = ProvidedHeader->PosIFD;
    if (!LittleEndian) pos = __builtin_bswap32(pos);
    fIsBigTIFF = false;
    FirstIFD = pos;
    const bool knownOrder = ProvidedHeader->Id == kTIFFLittleEndianId || ProvidedHeader->Id == kTIFFBigEndianId;
    // An id that is neither byte-order marker fails, as does a first IFD at or beyond the stream's
    // end.
    return knownOrder && fStreamBase + FirstIFD < size;
  }
  uint8_t h[16];
  if (fStream->Seek(fStreamBase, soBeginning) != fStreamBase || !fStream->ReadExact(h, 8)) return false;
  const uint16_t id = uint16_t(h[0] | h[1] << 8);
  if (id != kTIFFLittleEndianId && id != kTIFFBigEndianId) return false;
  LittleEndian = id == kTIFFLittleEndianId;
  // Both helpers assemble values in the file's byte order: bytes 2A 00 give 42 little-endian and
  // 0x2A00 big-endian.
  auto v16 = [&](int at) { return LittleEndian ? uint16_t(h[at] | h[at + 1] << 8) : uint16_t(h[at] << 8 | h[at + 1]); };
  auto v32 = [&](int at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(h[at + (LittleEndian ? i : 3 - i)]) << (8 * i);
    return v;
  };
  if (v16(2) == kTIFFBigVersion) {
    // A BigTIFF header needs offset size 8 and a zero reserved word, then an 8-byte first-IFD
    // offset in bytes 8 to 15.
    if (v16(4) != 8 || v16(6) != 0 || !fStream->ReadExact(h + 8, 8)) return false;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(h[8 + (LittleEndian ? i : 7 - i)]) << (8 * i);
    // An offset above INT64_MAX cannot be held in FirstIFD, so the header fails.
    if (v > uint64_t(INT64_MAX)) return false;
    fIsBigTIFF = true;
    FirstIFD = int64_t(v);
  } else {
    // Any other version is read as classic TIFF: some writers put other
    // numbers than 42 there.
    fIsBigTIFF = false;
    FirstIFD = v32(4);
  }
  // Offset 0 means no directory; the first IFD must also start inside the data after the base.
  return FirstIFD != 0 && FirstIFD < size - fStreamBase;
}

void TTIFFReaderContext::ReadStream(TOXBitmap& Bitmap, TOXStream& Stream, int32_t& numi,
                                    const TTIFFHeader* ProvidedHeader, bool IsEXIFData, bool IsExifThumb,
                                    bool IgnoreAlphaArg, bool TranslateBase,
                                    std::unique_ptr<TOXMask>& AlphaChannelArg, bool Preview,
                                    TProgressRec& Progress, TIOParams& IOParams) {
  numi = 0;
  RefParams = &IOParams;
  fStream = &Stream;
  fBitmap = &Bitmap;
  fProgress = &Progress;
  IgnoreAlpha = IgnoreAlphaArg;
  // With TranslateBase, every file offset counts from where the stream stands now, so TIFF data
  // inside a larger stream reads correctly; a negative position is taken as 0.
  fStreamBase = TranslateBase ? Stream.Position() : 0;
  if (fStreamBase < 0) fStreamBase = 0;

  int64_t firstIFD = 0;
  if (!ReadTIFFHeader(ProvidedHeader, firstIFD)) {
    Progress.Abort();
    return;
  }
  // The directory reader gets the header's byte order, offset width and base before any IFD is
  // read.
  MainIFD.Stream = &Stream;
  MainIFD.LittleEndian = LittleEndian;
  MainIFD.SetBigTIFF(fIsBigTIFF);
  MainIFD.StreamBase = fStreamBase;
  int32_t count = 0;
  // The page count that ReadIFD yields is reported as numi even when the requested page is not
  // found.
  const bool found = MainIFD.ReadIFD(IOParams.ImageIndex(), firstIFD, count);
  numi = count;
  if (!found) {
    IOParams.SetImageCount(numi);
    Progress.Abort();
    return;
  }

  // Tag 330 lists SubIFD offsets; a nonzero entry at TIFF_SubIndex is read into MainIFD, while a
  // zero entry keeps the main page.
  if (IOParams.TIFF_SubIndex >= 0) {
    const int64_t sub = MainIFD.GetItem(MainIFD.FindTAG(330), IOParams.TIFF_SubIndex);
    if (sub != 0) {
      int32_t subCount = 0;
      if (!MainIFD.ReadIFD(0, sub, subCount)) {
        IOParams.SetImageCount(numi);
        Progress.Abort();
        return;
      }
    }
  }

  OpenEXIFDirectories(IsEXIFData);
  if (!ReadPageTags()) {
    IOParams.SetImageCount(numi);
    Progress.Abort();
    return;
  }
  ReadMetadataBlocks();
  FillPageParams(numi);
  FillEXIFParams();

  if ((ImageWidth <= 0 || ImageHeight <= 0) && !IsExifThumb) {
    Progress.Abort();
    return;
  }
  // LZW pages need a decompression function from the params or the global default; without one
  // nothing can be decoded.
  if (Compression == 5) {
    LZWDecompFunc = IOParams.TIFF_LZWDecompFunc ? IOParams.TIFF_LZWDecompFunc
                                                 : OXGlobalSettings().DefTIFF_LZWDECOMPFUNC();
    if (!LZWDecompFunc) {
      Progress.Abort();
      return;
    }
  }
  // A page whose sample layout no decoder could walk is refused here, also
  // for a parameters-only read, so that both agree on what the file is.
  if (SamplesPerPixel < 1 || SamplesPerPixel > kTIFFMaxSamplesPerPixel || BitsPerSample < 1 ||
      BitsPerSample > kTIFFMaxBitsPerSample) {
    Progress.Abort();
    return;
  }
  // An EXIF thumbnail without a size skips the plan check.
  if (!IsExifThumb || (ImageWidth > 0 && ImageHeight > 0)) {
    if (!CheckPagePlan()) return;
  }
  // A preview stops here, with parameters filled but nothing allocated or decoded.
  if (Preview) return;
  if (!AcceptPagePlan()) return;

  DecideAlpha(AlphaChannelArg);
  DecodePage(IsExifThumb);
  if (IOParams.TIFF_EnableAdjustOrientation && !Bitmap.IsEmpty()) {
    AdjustTIFFOrientation(Bitmap, Orientation);
    if (AlphaChannel) AdjustTIFFOrientation(*AlphaChannel, Orientation);
    // The pixels are now upright, so the orientation is reset to keep it from being applied twice.
    Orientation = 1;
  }
}

void TTIFFReaderContext::DecodePage(bool IsExifThumb) {
  // Thumbnails wider or taller than 400 pixels are refused.
  if (IsExifThumb && (ImageWidth > 400 || ImageHeight > 400)) {
    fProgress->Abort();
    return;
  }
  // Old-style JPEG takes its own path, before AllocatePage.
  if (IsOldJPEG()) {
    DecodeOldJPEGImage();
    return;
  }
  if (!AllocatePage(IsExifThumb)) {
    fProgress->Abort();
    return;
  }
  // A compression without a decoder here: the page shows blank and the
  // load says so.
  switch (Compression) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 8: case 32773: case 32946:
      break;
    default:
      fProgress->Abort();
      return;
  }
  // For a thumbnail, even a bilevel page starts at 0 rather than the white that AllocatePage gives
  // it.
  if (IsExifThumb) fBitmap->Fill(0);
  // A nonzero size for either tile dimension selects tiled decoding; a strip page without strip
  // offsets has no data to read.
  if (TileWidth > 0 || TileLength > 0) {
    DecodeTIFFTiles();
  } else if (StripOffsets.empty()) {
    fProgress->Abort();
  } else {
    DecodeTIFFStrips();
  }
  // Samples no conversion knows leave the page as allocated: the load must
  // not claim success for a picture it never decoded.
  if (!fConverted) fProgress->Abort();
  // A block cut short adds its own failure message, whether or not the conversion succeeded.
  if (fBlocksCutShort) fProgress->Fail("the file ends inside the image data");
}

}  // namespace ox
