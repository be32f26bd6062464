// TOXBitmap: the one raster image container. Width, height, pixel format,
// rows padded by BitAlignment, optional palette and alpha channel, and the
// pixels in memory (one block or fragments), in a temporary file, or in our
// device-independent bitmap (oxTBitmap). ScanLine(Row) counts rows from the
// top in every location.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap_params.h"
#include "image/dib.h"
#include "image/events.h"
#include "image/file_buffer.h"
#include "image/memory_block.h"
#include "image/types.h"

namespace ox {

class TOXMask;

// Abstract base of the containers.
class TOXBaseBitmap : public TOXObject {
 public:
  ~TOXBaseBitmap() override = default;

  virtual uint8_t* GetScanLine(int32_t Row) = 0;
  uint8_t* ScanLine(int32_t Row) { return GetScanLine(Row); }
  virtual int32_t BitCount() = 0;
  virtual int32_t Height() = 0;
  virtual int32_t Width() = 0;
  virtual void SetWidth(int32_t Value) = 0;
  virtual void SetHeight(int32_t Value) = 0;
  virtual TOXPixelFormat PixelFormat() = 0;
  virtual int64_t RowLen() = 0;
  virtual TRGB* PaletteBuffer() = 0;
  virtual TRGB GetPalette(int32_t index) = 0;
  virtual void SetPalette(int32_t index, TRGB Value) = 0;
  TRGB Palette(int32_t index) { return GetPalette(index); }
  virtual int32_t PaletteLength() = 0;
  virtual int32_t PaletteUsed() = 0;
  virtual void SetPaletteUsed(int32_t Value) = 0;
  virtual bool Allocate(int32_t ImageWidth, int32_t ImageHeight, TOXPixelFormat ImagePixelFormat) = 0;
  virtual void Assign(TOXBaseBitmap& Source) = 0;
  virtual void AssignImage(TOXBaseBitmap& Source) = 0;
  virtual void CopyPaletteTo(TOXBaseBitmap& Dest) = 0;
  // Hands the palette over to a destination (used by CopyPaletteTo).
  virtual void ReplacePalette(const TRGB* entries, int32_t count, int32_t used) = 0;
  virtual void FreePalette() = 0;

  TOXDataAccess Access() const { return fAccess; }
  void SetAccess(TOXDataAccess v) { fAccess = v; }

 protected:
  TOXDataAccess fAccess{oxdRead, oxdWrite};
};

class TOXBitmap : public TOXBaseBitmap {
 public:
  TOXBitmap();
  TOXBitmap(int32_t ImageWidth, int32_t ImageHeight, TOXPixelFormat ImagePixelFormat);
  explicit TOXBitmap(TOXBitmap& image);
  // Copies the rectangle (right and bottom inclusive) with its alpha.
  TOXBitmap(TOXBitmap& image, const TRect& Rect);
  ~TOXBitmap() override;
  TOXBitmap(const TOXBitmap&) = delete;
  TOXBitmap& operator=(const TOXBitmap&) = delete;

  // An ox8g bitmap marked as alpha channel, filled with 255 (Full).
  static std::unique_ptr<TOXBitmap> CreateAsAlphaChannel(int32_t ImageWidth, int32_t ImageHeight,
                                                         TOXLocation ImageLocation);

  // --- Base interface ---
  uint8_t* GetScanLine(int32_t Row) override;
  int32_t BitCount() override;
  int32_t Height() override;
  int32_t Width() override;
  void SetWidth(int32_t Value) override;
  void SetHeight(int32_t Value) override;
  TOXPixelFormat PixelFormat() override;
  int64_t RowLen() override;
  TRGB* PaletteBuffer() override { return fRGBPalette.get(); }
  TRGB GetPalette(int32_t index) override;
  void SetPalette(int32_t index, TRGB Value) override;
  int32_t PaletteLength() override { return fRGBPaletteLen; }
  int32_t PaletteUsed() override { return fPaletteUsed; }
  void SetPaletteUsed(int32_t Value) override { fPaletteUsed = Value; }
  bool Allocate(int32_t ImageWidth, int32_t ImageHeight, TOXPixelFormat ImagePixelFormat) override;
  void Assign(TOXBaseBitmap& Source) override;
  void AssignImage(TOXBaseBitmap& Source) override;
  void CopyPaletteTo(TOXBaseBitmap& Dest) override;
  void ReplacePalette(const TRGB* entries, int32_t count, int32_t used) override;
  void FreePalette() override;

  // --- Shape and storage ---
  int32_t ChannelCount();
  bool IsEmpty();
  void FreeImage(bool freeAlpha);
  void Clear();
  // Pixel-format assignment converts the image (handled by the conversion
  // module, which installs itself; without it only an empty bitmap changes).
  void SetPixelFormat(TOXPixelFormat Value);
  // True when the format is in Allowed (empty = any), or, with
  // AutoConvert, after converting the image to the preferred allowed format.
  bool CheckFormat(TOXPixelFormatSet Allowed, bool AutoConvert);
  // Fills this bitmap (allocated with Source's size in the target format)
  // with Source's pixels converted, and copies Source's alpha channel.
  void CopyAndConvertFormat(TOXBitmap& Source);
  TOXLocation Location() const { return fLocation; }
  void SetLocation(TOXLocation Value);
  int64_t MinFileSize() const { return fMinFileSize; }
  void SetMinFileSize(int64_t v) { fMinFileSize = v; }
  TOXMemoryAllocator MemoryAllocator() const { return fMemoryAllocator; }
  void SetMemoryAllocator(TOXMemoryAllocator v) { fMemoryAllocator = v; }
  int32_t BitAlignment() const { return fBitAlignment; }
  void SetBitAlignment(int32_t Value);
  TOXBitmapOrigin Origin() const { return fOrigin; }
  void SetOrigin(TOXBitmapOrigin v) { fOrigin = v; }
  bool Full() const { return fFull; }
  void SetFull(bool v) { fFull = v; }
  bool IsAlpha() const { return fIsAlpha; }
  void SetIsAlpha(bool v) { fIsAlpha = v; }
  bool IsVirtual() const { return false; }
  // Lowest-addressed byte of the pixel data: the contiguous buffer (its
  // bottom row with the default origin) or our bitmap's buffer; null for
  // fragmented and file storage.
  uint8_t* Memory();
  int32_t FragmentsCount() const { return fFragmentsCount; }
  int32_t RowsPerFragment() const { return fRowsPerFragment; }
  TOXDitherMethod DefaultDitherMethod() const { return fDefaultDitherMethod; }
  void SetDefaultDitherMethod(TOXDitherMethod v) { fDefaultDitherMethod = v; }
  double BlackValue() const { return fBlackValue; }
  void SetBlackValue(double v) { fBlackValue = v; }
  double WhiteValue() const { return fWhiteValue; }
  void SetWhiteValue(double v) { fWhiteValue = v; }
  int32_t ChannelOffset(int i) const { return fChannelOffset[i]; }
  void SetChannelOffset(int i, int32_t v) { fChannelOffset[i] = v; }
  bool EnableChannelOffset() const { return fEnableChannelOffset; }
  void SetEnableChannelOffset(bool v) { fEnableChannelOffset = v; }
  int32_t Contrast() const { return fContrast; }
  void SetContrast(int32_t v) { fContrast = v; }
  const std::string& Filename() const { return fFilename; }
  void SetFilename(const std::string& v) { fFilename = v; }
  int32_t FileType() const { return fFileType; }
  void SetFileType(int32_t v) { fFileType = v; }
  TOXFileBuffer& FileBuffer() { return *fmemmap; }

  // Moves the whole storage into Target and leaves this bitmap empty.
  void SwitchTo(TOXBitmap& Target);
  void SaveState();
  void RestoreState();
  int SavedStatesCount() const { return int(fSavedBitmaps.size()); }

  // Uses a caller-owned buffer (not freed by the bitmap).
  void EncapsulateMemory(uint8_t* mem, int32_t bmpWidth, int32_t bmpHeight, TOXPixelFormat bmpPixelFormat,
                         bool DoFreeImage, TOXBitmapOrigin Origin);
  // Uses a caller-owned platform bitmap (location oxTBitmap).
  void EncapsulateTBitmap(TOXDib* obj, bool DoFreeImage);
  // Moves the pixels into our platform bitmap and returns it.
  TOXDib* VclBitmap();
  // Re-reads shape and format from the platform bitmap (it may have been
  // changed behind our back).
  void UpdateFromTBitmap();

  // --- Rows ---
  uint8_t* GetRow(int32_t Row);
  void FreeRow(int32_t Row);
  uint8_t* GetSegment(int32_t Row, int32_t Col, int32_t Width);

  // --- Pixels (no bounds checks) ---
  bool Pixels_ox1g(int32_t x, int32_t y) { return (ScanLine(y)[x >> 3] & (0x80 >> (x & 7))) != 0; }
  void SetPixels_ox1g(int32_t x, int32_t y, bool v) {
    uint8_t* p = ScanLine(y) + (x >> 3);
    if (v) {
      *p |= uint8_t(0x80 >> (x & 7));
    } else {
      *p &= uint8_t(~(0x80 >> (x & 7)));
      fFull = false;
    }
  }
  uint8_t Pixels_ox8(int32_t x, int32_t y) { return ScanLine(y)[x]; }
  void SetPixels_ox8(int32_t x, int32_t y, uint8_t v) {
    ScanLine(y)[x] = v;
    if (v != 255) fFull = false;
  }
  uint16_t Pixels_ox16g(int32_t x, int32_t y) { return Get<uint16_t>(x, y); }
  void SetPixels_ox16g(int32_t x, int32_t y, uint16_t v) {
    Put(x, y, v);
    if (v != 65535) fFull = false;
  }
  TRGB Pixels_ox24RGB(int32_t x, int32_t y) { return Get<TRGB>(x, y); }
  void SetPixels_ox24RGB(int32_t x, int32_t y, TRGB v) { Put(x, y, v); }
  TRGBA Pixels_ox32RGB(int32_t x, int32_t y) { return Get<TRGBA>(x, y); }
  void SetPixels_ox32RGB(int32_t x, int32_t y, TRGBA v) { Put(x, y, v); }
  float Pixels_ox32f(int32_t x, int32_t y) { return Get<float>(x, y); }
  void SetPixels_ox32f(int32_t x, int32_t y, float v) {
    Put(x, y, v);
    if (v < 1.0f) fFull = false;
  }
  TCMYK Pixels_oxCMYK(int32_t x, int32_t y) { return Get<TCMYK>(x, y); }
  void SetPixels_oxCMYK(int32_t x, int32_t y, TCMYK v) { Put(x, y, v); }
  TCIELab Pixels_oxCIELab(int32_t x, int32_t y) { return Get<TCIELab>(x, y); }
  void SetPixels_oxCIELab(int32_t x, int32_t y, TCIELab v) { Put(x, y, v); }
  TRGB48 Pixels_ox48RGB(int32_t x, int32_t y) { return Get<TRGB48>(x, y); }
  void SetPixels_ox48RGB(int32_t x, int32_t y, TRGB48 v) { Put(x, y, v); }
  // Pointer forms: valid only until the next ScanLine in file storage.
  TRGB* PPixels_ox24RGB(int32_t x, int32_t y) { return reinterpret_cast<TRGB*>(ScanLine(y) + x * 3); }
  TRGBA* PPixels_ox32RGB(int32_t x, int32_t y) { return reinterpret_cast<TRGBA*>(ScanLine(y) + x * 4); }
  TRGB48* PPixels_ox48RGB(int32_t x, int32_t y) { return reinterpret_cast<TRGB48*>(ScanLine(y) + x * 6); }
  // Format-independent pixel as TRGB, converting as the format requires.
  TRGB Pixels(int32_t x, int32_t y);
  void SetPixels(int32_t x, int32_t y, TRGB Value);
  uint8_t Alpha(int32_t x, int32_t y) { return AlphaChannel()->Pixels_ox8(x, y); }
  void SetAlpha(int32_t x, int32_t y, uint8_t v) { AlphaChannel()->SetPixels_ox8(x, y, v); }

  // --- Alpha channel ---
  TOXBitmap* AlphaChannel();
  TOXBitmap* AlphaChannelOpt() { return fAlphaChannel.get(); }
  bool HasAlphaChannel() const { return fAlphaChannel != nullptr; }
  void RemoveAlphaChannel(bool Merge = false, TColor BackgroundColor = 0xFFFFFF);
  void ReplaceAlphaChannel(std::unique_ptr<TOXBitmap> Value);
  std::unique_ptr<TOXBitmap> DetachAlphaChannel(bool CreateIfNotExists);
  void SyncAlphaChannel(bool AntiAlias = false);
  void SyncFull();

  // --- Copies and fills ---
  void AssignRect(TOXBitmap& Source, const TRect& SourceRect);
  void CopyRectTo(TOXBitmap& Dest, int32_t SrcX, int32_t SrcY, int32_t DstX, int32_t DstY, int32_t RectWidth,
                  int32_t RectHeight, bool CopyAlpha = false);
  void Fill(double Value);
  void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double Value);

  // --- Change notification ---
  void Changed();
  bool Modified() const { return fModified; }
  void SetModified(bool v) { fModified = v; }
  TNotifyEvent& OnChanged() { return fOnChanged; }
  void SetOnChanged(TNotifyEvent e) { fOnChanged = std::move(e); }

  // --- Parameters ---
  bool ParamsEnabled() const { return fIOParams != nullptr; }
  void SetParamsEnabled(bool v);
  TOXBitmapParams* Params() { return fIOParams.get(); }

 private:
  template <typename T>
  T Get(int32_t x, int32_t y) {
    T v;
    std::memcpy(&v, ScanLine(y) + int64_t(x) * int64_t(sizeof(T)), sizeof(T));
    return v;
  }
  template <typename T>
  void Put(int32_t x, int32_t y, const T& v) {
    std::memcpy(ScanLine(y) + int64_t(x) * int64_t(sizeof(T)), &v, sizeof(T));
  }

  friend class TOXBitmapStorage;

  // Storage steps (bitmap_storage.cpp).
  bool AllocateStorage();
  bool AllocateMemoryBlock(int64_t size);
  bool AllocateFragments();
  bool AllocateFileStorage(int64_t size);
  bool AllocateTBitmapStorage();
  void ReleaseStorage();
  void UnMapAllRows();
  void FreeMemoryBlock();
  void FreeFragments();
  void RefreshTBitmapRows();
  void ComputeRowLen();
  // Row r (0 = top) of non-file storage.
  uint8_t* DirectRow(int32_t Row);
  int32_t StorageRow(int32_t Row) const { return fOrigin == oxboTOPLEFT ? fHeight - 1 - Row : Row; }
  // Copies all rows of Source into this bitmap (both allocated, same height).
  void CopyRowsFrom(TOXBitmap& Source);
  void CopyAttributesFrom(TOXBitmap& Source, bool withParams);
  void ResizeTo(int32_t NewWidth, int32_t NewHeight);
  void SetPixelFormatNoConvert(TOXPixelFormat f);

  std::unique_ptr<TOXFileBuffer> fmemmap;
  uint8_t* fWorkingMap = nullptr;
  std::unique_ptr<TRGB[]> fRGBPalette;
  int32_t fRGBPaletteLen = 0;
  int32_t fPaletteUsed = 256;
  std::unique_ptr<TOXBitmap> fAlphaChannel;
  uint8_t* fMemory = nullptr;
  TOXMemoryBlock fRealMemory;
  std::unique_ptr<TOXDib> fOwnedBitmap;
  TOXDib* fBitmap = nullptr;
  std::vector<uint8_t*> fBitmapScanlines;
  std::vector<uint8_t*> fScanlinesToUnMapPtr;
  std::vector<int32_t> fScanlinesToUnMapRow;
  TOXBitmapOrigin fOrigin = oxboBOTTOMLEFT;
  std::string fFilename;
  int32_t fFileType = 0;
  int32_t fWidth = 0;
  int32_t fHeight = 0;
  int32_t fBitCount = 0;
  int32_t fChannelCount = 0;
  int64_t fRowLen = 0;
  TOXPixelFormat fPixelFormat = oxnull;
  bool fIsAlpha = false;
  TOXLocation fLocation = oxFile;
  bool fFull = false;
  bool fEncapsulatedFromTBitmap = false;
  bool fEncapsulatedFromMemory = false;
  int64_t fMinFileSize = 0;
  TOXDitherMethod fDefaultDitherMethod = oxThreshold;
  double fBlackValue = 0;
  double fWhiteValue = 0;
  int32_t fChannelOffset[4] = {0, 0, 0, 0};
  bool fEnableChannelOffset = false;
  int32_t fContrast = 0;
  int32_t fBitAlignment = 32;
  TOXMemoryAllocator fMemoryAllocator = oxmaAuto;
  bool fFullReallocate = true;
  int32_t fCanvasCurrentAlpha = -1;
  TNotifyEvent fOnChanged;
  bool fModified = false;
  int32_t fFragmentsCount = 0;
  int32_t fRowsPerFragment = 0;
  std::vector<TOXMemoryBlock> fFragments;
  bool fIsResource = false;
  std::vector<std::unique_ptr<TOXBitmap>> fSavedBitmaps;
  std::unique_ptr<TOXBitmapParams> fIOParams;
};

// Plumbing for the pixel-format conversion module: it installs the routine
// that PixelFormat assignment runs.
using TOXPixelFormatConverter = void (*)(TOXBitmap& bitmap, TOXPixelFormat target);
void SetPixelFormatConverter(TOXPixelFormatConverter converter);

}  // namespace ox
