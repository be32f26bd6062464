// TOXBitmap: allocation, the storage locations and row access.
#include <algorithm>
#include <cstring>

#include "image/bitmap.h"
#include "image/settings.h"

namespace ox {

namespace {

// Under oxmaAuto, requests below this size come from the heap and larger ones from the system
// allocator.
constexpr int64_t kHeapLimit = 1048576;          // oxmaAuto: heap below 1 MiB
// Once there are more than 4 fragments, a fragment smaller than this ends the search.
constexpr int64_t kMinFragmentBytes = 10485760;  // beyond 4 fragments, each keeps 10 MiB
// Alignment of the first row in memory. The block is over-allocated by twice this amount to leave
// room for rounding.
constexpr int64_t kAlignment = 64;

// Bit depth of the platform bitmap for each format. 16-bit grey maps to 8 because it is stored as
// 8-bit grey there; 0 means the format cannot be stored.
int DibBitsFor(TOXPixelFormat f) {
  switch (f) {
    case ox1g: return 1;
    case ox8p:
    case ox8g:
    case ox16g: return 8;
    case ox24RGB: return 24;
    case ox32RGB: return 32;
    default: return 0;
  }
}

}  // namespace

// Row length in bytes, padded to the alignment in bits. Width 10 at 24 bits is 240 bits: 32-bit
// alignment gives 32 bytes, 8-bit alignment gives 30.
void TOXBitmap::ComputeRowLen() {
  const int64_t bits = int64_t(fWidth) * fBitCount;
  if (fBitAlignment == 32 || fBitAlignment <= 0) {
    fRowLen = ((bits + 31) / 32) * 4;
  } else {
    const int64_t a = fBitAlignment;
    fRowLen = ((bits + a - 1) / a) * (a / 8);
  }
}

// ---------------------------------------------------------------- Allocate

bool TOXBitmap::Allocate(int32_t ImageWidth, int32_t ImageHeight, TOXPixelFormat ImagePixelFormat) {
  // New storage is built only when forced or when size or format change, but Changed fires either
  // way. A wrapped platform bitmap belongs to someone else, so only its mappings and the alpha
  // channel are dropped. On failure, the zeroed sizes make IsEmpty true.
  bool result = true;
  if (fFullReallocate || ImageWidth != fWidth || ImageHeight != fHeight || ImagePixelFormat != fPixelFormat) {
    if (fEncapsulatedFromTBitmap) {
      fAlphaChannel.reset();
      UnMapAllRows();
    } else {
      FreeImage(true);
    }
    fWidth = ImageWidth;
    fHeight = ImageHeight;
    fPixelFormat = ImagePixelFormat;
    result = AllocateStorage();
    if (!result) {
      fWidth = 0;
      fHeight = 0;
      fRowLen = 0;
      fBitCount = 0;
    }
    fFullReallocate = false;
  }
  Changed();
  return result;
}

bool TOXBitmap::AllocateStorage() {
  // Runs in this order: palette, row geometry, choice of location by size, then allocation with
  // fallbacks.
  if (fWidth <= 0 || fHeight <= 0 || fPixelFormat == oxnull || fPixelFormat >= kPixelFormatCount) return false;
  if (fPixelFormat == ox8p && !fRGBPalette) {
    try {
      fRGBPalette.reset(new TRGB[256]());
    } catch (const std::bad_alloc&) {
      return false;
    }
    fRGBPaletteLen = 256;
  }
  fBitCount = kPixelFormatBits[fPixelFormat];
  fChannelCount = kPixelFormatChannels[fPixelFormat];
  ComputeRowLen();
  const int64_t size = fRowLen * int64_t(fHeight);

  // The location follows the size. Images up to fMinFileSize leave file storage, and larger ones
  // leave memory.
  if (fLocation == oxFile && size <= fMinFileSize) fLocation = oxMemory;
  if (fLocation == oxMemory && size > fMinFileSize) fLocation = oxFile;

  bool ok = false;
  if (fLocation == oxFile) {
    ok = AllocateFileStorage(size);
    // A failed file allocation falls back to memory.
    if (!ok) fLocation = oxMemory;
  }
  if (fLocation == oxMemory) {
    // Memory is tried first as one block, then as fragments. Disk is used only when the settings
    // allow it.
    ok = AllocateMemoryBlock(size) || AllocateFragments();
    if (!ok && OXGlobalSettings().AutoLocateOnDisk()) {
      fLocation = oxFile;
      ok = AllocateFileStorage(size);
    }
  } else if (fLocation == oxTBitmap) {
    ok = AllocateTBitmapStorage();
  }
  // New storage is never taken to be full.
  if (ok) fFull = false;
  return ok;
}

// The block is over-allocated, then its start is rounded up to 64 bytes, e.g. 0x1010 becomes
// 0x1040. fRealMemory keeps the unrounded block for freeing.
bool TOXBitmap::AllocateMemoryBlock(int64_t size) {
  const int64_t request = size + 2 * kAlignment;
  bool fromSystem = fMemoryAllocator == oxmaSystem;
  if (fMemoryAllocator == oxmaAuto) fromSystem = request >= kHeapLimit;
  fRealMemory = ox::AllocateMemoryBlock(request, fromSystem);
  // Under oxmaAuto a failed heap request is retried from the system.
  if (!fRealMemory.data && fMemoryAllocator == oxmaAuto && !fromSystem)
    fRealMemory = ox::AllocateMemoryBlock(request, true);
  if (!fRealMemory.data) return false;
  const uintptr_t start = reinterpret_cast<uintptr_t>(fRealMemory.data);
  fMemory = reinterpret_cast<uint8_t*>((start + kAlignment - 1) & ~uintptr_t(kAlignment - 1));
  return true;
}

// Tries 4, 8, 16 and so on pieces, each holding rowsPerFragment consecutive rows. The search ends
// when the pieces get too small or when doubling would reach the height.
bool TOXBitmap::AllocateFragments() {
  if (!OXGlobalSettings().AutoFragmentBitmap()) return false;
  for (int64_t n = 4;; n *= 2) {
    const int64_t rowsPerFragment = (int64_t(fHeight) + n - 1) / n;
    const int64_t fragmentBytes = rowsPerFragment * fRowLen;
    if (fragmentBytes < kMinFragmentBytes && n > 4) return false;
    // Only as many fragments as the rows need (fewer than n when the height
    // does not divide evenly).
    const int64_t needed = (int64_t(fHeight) + rowsPerFragment - 1) / rowsPerFragment;
    bool failed = false;
    for (int64_t i = 0; i < needed; ++i) {
      TOXMemoryBlock block = ox::AllocateMemoryBlock(fragmentBytes, true);
      if (!block.data) {
        failed = true;
        break;
      }
      fFragments.push_back(block);
    }
    if (!failed) {
      fFragmentsCount = int32_t(needed);
      fRowsPerFragment = int32_t(rowsPerFragment);
      return true;
    }
    // Fragments already obtained are released before retrying with smaller pieces.
    FreeFragments();
    if (n * 2 >= fHeight) return false;
  }
}

bool TOXBitmap::AllocateFileStorage(int64_t size) {
  return fmemmap->AllocateFile(size, "IMG", true);
}

bool TOXBitmap::AllocateTBitmapStorage() {
  // Refuses an image larger than physical memory, when that size is known.
  const int64_t physical = TOXOrvexGlobalSettings::PhysicalMemorySize();
  if (physical > 0 && physical < int64_t(fHeight) * fRowLen) return false;
  const int bits = DibBitsFor(fPixelFormat);
  if (bits == 0) return false;
  if (fPixelFormat == ox16g) {
    // Our platform bitmap has no 16-bit grey: such images live as 8-bit grey.
    fPixelFormat = ox8g;
    fBitCount = 8;
    fChannelCount = 1;
    ComputeRowLen();
  }
  if (!fBitmap) {
    if (!fOwnedBitmap) fOwnedBitmap = std::make_unique<TOXDib>();
    fBitmap = fOwnedBitmap.get();
  }
  if (!fBitmap->Create(fWidth, fHeight, bits)) return false;
  // Fails unless the platform bitmap's own row padding gives the same row length.
  if (fBitmap->RowLen() != fRowLen) {
    // A row alignment other than our bitmap's own cannot live there.
    fBitmap->Clear();
    return false;
  }
  if (fPixelFormat == ox8g) {
    fBitmap->SetGreyColorTable();
  } else if (fPixelFormat == ox8p && fRGBPalette) {
    for (int i = 0; i < fRGBPaletteLen && i < 256; ++i) fBitmap->SetColor(i, fRGBPalette[i]);
  }
  // Caches the row pointers that DirectRow indexes.
  RefreshTBitmapRows();
  return true;
}

// Keeps one pointer per platform-bitmap row. It must be rebuilt whenever that bitmap is created,
// resized or reallocated.
void TOXBitmap::RefreshTBitmapRows() {
  fBitmapScanlines.clear();
  if (!fBitmap) return;
  const int32_t h = fBitmap->Height();
  fBitmapScanlines.resize(size_t(std::max(h, 0)));
  for (int32_t r = 0; r < h; ++r) fBitmapScanlines[size_t(r)] = fBitmap->ScanLine(r);
}

// ---------------------------------------------------------------- Release

void TOXBitmap::UnMapAllRows() {
  // Releases the working row and every row handed out by GetRow; pointers to them become invalid.
  if (fWorkingMap) {
    fmemmap->UnMap(fWorkingMap);
    fWorkingMap = nullptr;
  }
  for (uint8_t* p : fScanlinesToUnMapPtr) fmemmap->UnMap(p);
  fScanlinesToUnMapPtr.clear();
  fScanlinesToUnMapRow.clear();
}

void TOXBitmap::FreeMemoryBlock() {
  // Wrapped memory belongs to the caller, so only the flag is cleared.
  if (fEncapsulatedFromMemory) {
    fEncapsulatedFromMemory = false;
  } else {
    ox::FreeMemoryBlock(fRealMemory);
  }
  fRealMemory = TOXMemoryBlock{};
  fMemory = nullptr;
}

void TOXBitmap::FreeFragments() {
  for (TOXMemoryBlock& b : fFragments) ox::FreeMemoryBlock(b);
  fFragments.clear();
  fFragmentsCount = 0;
  fRowsPerFragment = 0;
}

// Releases every kind of storage. A wrapped platform bitmap is just forgotten; an owned one is
// cleared but kept for reuse.
void TOXBitmap::ReleaseStorage() {
  UnMapAllRows();
  FreeMemoryBlock();
  FreeFragments();
  if (fmemmap->IsAllocated()) fmemmap->DeAllocate();
  if (fEncapsulatedFromTBitmap) {
    fBitmap = nullptr;
    fEncapsulatedFromTBitmap = false;
  } else if (fOwnedBitmap) {
    fOwnedBitmap->Clear();
    fBitmap = fOwnedBitmap.get();
  }
  fBitmapScanlines.clear();
}

// Also frees the palette and zeroes the sizes. The alpha channel goes only when freeAlpha is set.
void TOXBitmap::FreeImage(bool freeAlpha) {
  ReleaseStorage();
  if (freeAlpha) fAlphaChannel.reset();
  FreePalette();
  fWidth = 0;
  fHeight = 0;
  fRowLen = 0;
  fBitCount = 0;
  fFull = false;
}

void TOXBitmap::Clear() {
  SetWidth(0);
  SetHeight(0);
}

bool TOXBitmap::IsEmpty() {
  return Width() == 0 || Height() == 0 || RowLen() == 0 || BitCount() == 0;
}

// ---------------------------------------------------------------- Rows

uint8_t* TOXBitmap::DirectRow(int32_t Row) {
  if (fLocation == oxTBitmap) return fBitmapScanlines[size_t(StorageRow(Row))];
  if (fMemory) {
    // With a bottom-left origin, row 0 is last in memory. For height 100 it starts at 99*fRowLen.
    const int64_t r = fOrigin == oxboBOTTOMLEFT ? int64_t(fHeight) - 1 - Row : Row;
    return fMemory + r * fRowLen;
  }
  if (!fFragments.empty()) {
    const int32_t r = StorageRow(Row);
    // With 250 rows per fragment, row 600 is row 100 of fragment 2.
    return static_cast<uint8_t*>(fFragments[size_t(r / fRowsPerFragment)].data) +
           int64_t(r % fRowsPerFragment) * fRowLen;
  }
  return nullptr;
}

uint8_t* TOXBitmap::GetScanLine(int32_t Row) {
  // For file storage only one working mapping exists. Each call unmaps the previous one, so its
  // pointer becomes invalid.
  if (fLocation != oxFile) return DirectRow(Row);
  if (fWorkingMap) {
    fmemmap->UnMap(fWorkingMap);
    fWorkingMap = nullptr;
  }
  fWorkingMap = fmemmap->Map(int64_t(StorageRow(Row)) * fRowLen, fRowLen, fAccess);
  return fWorkingMap;
}

// Unlike GetScanLine, each file row returned here stays mapped until FreeRow or UnMapAllRows, so
// several can be held at once.
uint8_t* TOXBitmap::GetRow(int32_t Row) {
  if (fLocation != oxFile) return GetScanLine(Row);
  // The working row may hold changes not yet in the file: write them back
  // before another copy of a row is read.
  if (fWorkingMap) {
    fmemmap->UnMap(fWorkingMap);
    fWorkingMap = nullptr;
  }
  uint8_t* p = fmemmap->Map(int64_t(StorageRow(Row)) * fRowLen, fRowLen, fAccess);
  if (p) {
    fScanlinesToUnMapPtr.push_back(p);
    fScanlinesToUnMapRow.push_back(Row);
  }
  return p;
}

void TOXBitmap::FreeRow(int32_t Row) {
  if (fLocation != oxFile) return;
  // Unmaps the first recorded mapping of that row. Nothing happens off file storage or for a row
  // that was never mapped.
  for (size_t i = 0; i < fScanlinesToUnMapRow.size(); ++i) {
    if (fScanlinesToUnMapRow[i] == Row) {
      fmemmap->UnMap(fScanlinesToUnMapPtr[i]);
      fScanlinesToUnMapPtr.erase(fScanlinesToUnMapPtr.begin() + ptrdiff_t(i));
      fScanlinesToUnMapRow.erase(fScanlinesToUnMapRow.begin() + ptrdiff_t(i));
      return;
    }
  }
}

uint8_t* TOXBitmap::GetSegment(int32_t Row, int32_t Col, int32_t Width) {
  (void)Width;
  // Offsets by whole bytes per pixel. For 1-bit pixels fBitCount/8 is 0, so the row start is
  // returned.
  return ScanLine(Row) + int64_t(Col) * (fBitCount / 8);
}

uint8_t* TOXBitmap::Memory() {
  // Gives a single contiguous block only for memory and platform-bitmap storage; file storage
  // returns null.
  if (fLocation == oxTBitmap) return fBitmap && !fBitmap->IsEmpty() ? fBitmap->Bits() : nullptr;
  if (fLocation == oxMemory) return fMemory;
  return nullptr;
}

// ---------------------------------------------------------------- Moving storage

void TOXBitmap::SwitchTo(TOXBitmap& Target) {
  // Moves all storage, palette, alpha channel and geometry into Target, whose own storage is freed
  // first. This bitmap is left empty, with a fresh file buffer, ready to allocate anew. Target
  // also takes the change handler.
  if (&Target == this) return;
  Target.FreeImage(true);
  Target.ReleaseStorage();
  UnMapAllRows();

  Target.fmemmap = std::move(fmemmap);
  fmemmap = std::make_unique<TOXFileBuffer>();
  Target.fRGBPalette = std::move(fRGBPalette);
  Target.fRGBPaletteLen = fRGBPaletteLen;
  Target.fPaletteUsed = fPaletteUsed;
  Target.fAlphaChannel = std::move(fAlphaChannel);
  Target.fMemory = fMemory;
  Target.fRealMemory = fRealMemory;
  Target.fEncapsulatedFromMemory = fEncapsulatedFromMemory;
  Target.fFragments = std::move(fFragments);
  Target.fFragmentsCount = fFragmentsCount;
  Target.fRowsPerFragment = fRowsPerFragment;
  Target.fOwnedBitmap = std::move(fOwnedBitmap);
  Target.fBitmap = fBitmap;
  Target.fEncapsulatedFromTBitmap = fEncapsulatedFromTBitmap;
  Target.fBitmapScanlines = std::move(fBitmapScanlines);
  Target.fLocation = fLocation;
  Target.fWidth = fWidth;
  Target.fHeight = fHeight;
  Target.fBitCount = fBitCount;
  Target.fChannelCount = fChannelCount;
  Target.fRowLen = fRowLen;
  Target.fPixelFormat = fPixelFormat;
  Target.fFull = fFull;
  Target.fOrigin = fOrigin;
  Target.fBitAlignment = fBitAlignment;
  Target.fDefaultDitherMethod = fDefaultDitherMethod;
  Target.fMemoryAllocator = fMemoryAllocator;
  Target.fOnChanged = fOnChanged;
  Target.fModified = fModified;
  Target.fFullReallocate = false;

  fRGBPaletteLen = 0;
  fPaletteUsed = 256;
  fMemory = nullptr;
  fRealMemory = TOXMemoryBlock{};
  fEncapsulatedFromMemory = false;
  fFragments.clear();
  fFragmentsCount = 0;
  fRowsPerFragment = 0;
  fBitmap = nullptr;
  fEncapsulatedFromTBitmap = false;
  fBitmapScanlines.clear();
  fWidth = 0;
  fHeight = 0;
  fBitCount = 0;
  fRowLen = 0;
  fFull = false;
  // Forces the next Allocate to build new storage.
  fFullReallocate = true;
}

// Moves the storage onto the stack, then copies it back, so this bitmap keeps an equal image.
void TOXBitmap::SaveState() {
  auto saved = std::make_unique<TOXBitmap>();
  SwitchTo(*saved);
  Assign(*saved);
  fSavedBitmaps.push_back(std::move(saved));
}

void TOXBitmap::RestoreState() {
  if (fSavedBitmaps.empty()) return;
  std::unique_ptr<TOXBitmap> saved = std::move(fSavedBitmaps.back());
  fSavedBitmaps.pop_back();
  // SwitchTo copies the saved bitmap's handler over this one's, so the current handler is kept and
  // restored afterwards.
  TNotifyEvent onChanged = fOnChanged;
  saved->SwitchTo(*this);
  fOnChanged = std::move(onChanged);
  Changed();
}

void TOXBitmap::SetLocation(TOXLocation Value) {
  // An empty bitmap only records the new location; storage is built there on the next Allocate.
  if (Value == fLocation || IsVirtual()) return;
  if (IsEmpty()) {
    ReleaseStorage();
    fLocation = Value;
    fFullReallocate = true;
    return;
  }
  TOXBitmap old;
  SwitchTo(old);
  fOrigin = old.fOrigin;
  fBitAlignment = old.fBitAlignment;
  fLocation = Value;
  fFullReallocate = true;
  // If allocation fails, the old storage is moved back.
  if (!Allocate(old.fWidth, old.fHeight, old.fPixelFormat)) {
    // Nowhere to go: keep the pixels where they were.
    const TOXLocation failed = fLocation;
    old.SwitchTo(*this);
    (void)failed;
    return;
  }
  // AllocateStorage can move the location by size; if it ends where the pixels already were, the
  // old storage is moved back instead of copied.
  if (fLocation == old.fLocation) {
    old.SwitchTo(*this);
    return;
  }
  CopyRowsFrom(old);
  old.CopyPaletteTo(*this);
  // The palette also goes into the platform bitmap's colour table.
  if (fLocation == oxTBitmap && fPixelFormat == ox8p && fBitmap)
    for (int i = 0; i < fRGBPaletteLen && i < 256; ++i) fBitmap->SetColor(i, fRGBPalette[i]);
  fAlphaChannel = std::move(old.fAlphaChannel);
  fFull = old.fFull;
}

// ---------------------------------------------------------------- Resizing

void TOXBitmap::SetWidth(int32_t Value) {
  // Takes the platform bitmap's current size first, so the comparison below sees it.
  if (fLocation == oxTBitmap) UpdateFromTBitmap();
  if (Value == fWidth) return;
  ResizeTo(Value, fHeight);
}

void TOXBitmap::SetHeight(int32_t Value) {
  if (fLocation == oxTBitmap) UpdateFromTBitmap();
  if (Value == fHeight) return;
  ResizeTo(fWidth, Value);
}

void TOXBitmap::ResizeTo(int32_t NewWidth, int32_t NewHeight) {
  // The alpha channel is resized first to the same size.
  if (fAlphaChannel) fAlphaChannel->ResizeTo(NewWidth, NewHeight);
  // False when either the old or the new size is zero; pixels are then neither kept nor copied.
  const bool hasStorage = fPixelFormat != oxnull && NewWidth > 0 && NewHeight > 0 && fWidth > 0 && fHeight > 0;
  if (fLocation == oxTBitmap && fBitmap && hasStorage) {
    UnMapAllRows();
    // The platform bitmap is resized in place; if that fails, the size is unchanged.
    if (fBitmap->Resize(NewWidth, NewHeight)) {
      fWidth = NewWidth;
      fHeight = NewHeight;
      ComputeRowLen();
      RefreshTBitmapRows();
      fFull = false;
    }
    Changed();
    return;
  }
  if (!hasStorage) {
    if (NewWidth <= 0 || NewHeight <= 0) {
      // A zero dimension leaves no pixels to keep.
      if (fWidth > 0 && fHeight > 0 && fPixelFormat != oxnull) {
        std::unique_ptr<TOXBitmap> alpha = std::move(fAlphaChannel);
        FreeImage(false);
        fAlphaChannel = std::move(alpha);
      }
    }
    fWidth = NewWidth;
    fHeight = NewHeight;
    if (fPixelFormat != oxnull && fWidth > 0 && fHeight > 0) {
      // The other dimension just became positive: give it storage.
      fFullReallocate = true;
      // The alpha channel is set aside so that Allocate's FreeImage cannot free it.
      std::unique_ptr<TOXBitmap> alpha = std::move(fAlphaChannel);
      Allocate(fWidth, fHeight, fPixelFormat);
      fAlphaChannel = std::move(alpha);
    }
    return;
  }
  TOXBitmap old;
  SwitchTo(old);
  fOrigin = old.fOrigin;
  fBitAlignment = old.fBitAlignment;
  fLocation = old.fLocation;
  if (Allocate(NewWidth, NewHeight, old.fPixelFormat)) {
    // Keeps the top-left overlap. Going from 100x50 to 80x60 copies 50 rows, each cut to the new
    // row length.
    const int32_t rows = std::min(old.fHeight, NewHeight);
    const int64_t bytes = std::min(old.fRowLen, fRowLen);
    const TOXDataAccess keepSrc = old.fAccess, keepDst = fAccess;
    // Read-only access keeps the old rows from being written back.
    old.fAccess = TOXDataAccess{oxdRead};
    for (int32_t r = 0; r < rows; ++r) std::memcpy(ScanLine(r), old.ScanLine(r), size_t(bytes));
    old.fAccess = keepSrc;
    fAccess = keepDst;
    old.CopyPaletteTo(*this);
  }
  fAlphaChannel = std::move(old.fAlphaChannel);
  fFull = false;
}

// Rebuilds the storage with the new row padding and copies the rows; an empty bitmap only records
// the value.
void TOXBitmap::SetBitAlignment(int32_t Value) {
  if (Value == fBitAlignment) return;
  if (IsEmpty()) {
    fBitAlignment = Value;
    fFullReallocate = true;
    return;
  }
  TOXBitmap old;
  SwitchTo(old);
  fOrigin = old.fOrigin;
  fLocation = old.fLocation;
  fBitAlignment = Value;
  if (Allocate(old.fWidth, old.fHeight, old.fPixelFormat)) {
    CopyRowsFrom(old);
    old.CopyPaletteTo(*this);
    fFull = old.fFull;
  }
  fAlphaChannel = std::move(old.fAlphaChannel);
  fFullReallocate = true;
}

// ---------------------------------------------------------------- Encapsulation

void TOXBitmap::EncapsulateMemory(uint8_t* mem, int32_t bmpWidth, int32_t bmpHeight, TOXPixelFormat bmpPixelFormat,
                                  bool DoFreeImage, TOXBitmapOrigin Origin) {
  // Our own storage is always released (never leaked); DoFreeImage decides
  // whether the alpha channel goes with it.
  std::unique_ptr<TOXBitmap> alpha = std::move(fAlphaChannel);
  // The palette and its lengths are kept across FreeImage and restored afterwards.
  std::unique_ptr<TRGB[]> palette = std::move(fRGBPalette);
  const int32_t paletteLen = fRGBPaletteLen, paletteUsed = fPaletteUsed;
  FreeImage(true);
  if (!DoFreeImage) fAlphaChannel = std::move(alpha);
  fRGBPalette = std::move(palette);
  fRGBPaletteLen = fRGBPalette ? paletteLen : 0;
  fPaletteUsed = paletteUsed;
  fLocation = oxMemory;
  fMemory = mem;
  // Marks the memory as the caller's, so FreeMemoryBlock will not free it.
  fEncapsulatedFromMemory = true;
  fWidth = bmpWidth;
  fHeight = bmpHeight;
  fPixelFormat = bmpPixelFormat;
  fOrigin = Origin;
  // An out-of-range format uses entry 0 of the tables.
  fBitCount = kPixelFormatBits[bmpPixelFormat < kPixelFormatCount ? bmpPixelFormat : 0];
  fChannelCount = kPixelFormatChannels[bmpPixelFormat < kPixelFormatCount ? bmpPixelFormat : 0];
  ComputeRowLen();
  if (bmpPixelFormat == ox8p && !fRGBPalette) {
    fRGBPalette.reset(new TRGB[256]());
    fRGBPaletteLen = 256;
  }
  fFullReallocate = false;
  fFull = false;
  Changed();
}

void TOXBitmap::EncapsulateTBitmap(TOXDib* obj, bool DoFreeImage) {
  if (!obj) return;
  // Wrapping the same bitmap again with unchanged geometry does nothing.
  if (obj == fBitmap && fLocation == oxTBitmap && obj->Width() == fWidth && obj->Height() == fHeight &&
      obj->BitCount() == fBitCount)
    return;
  std::unique_ptr<TOXBitmap> alpha = std::move(fAlphaChannel);
  FreeImage(true);
  if (!DoFreeImage) fAlphaChannel = std::move(alpha);
  fLocation = oxTBitmap;
  fBitmap = obj;
  // The wrapped bitmap is not owned; ReleaseStorage only forgets it.
  fEncapsulatedFromTBitmap = true;
  fWidth = -1;  // forces UpdateFromTBitmap to take everything over
  UpdateFromTBitmap();
  fFullReallocate = false;
  Changed();
}

TOXDib* TOXBitmap::VclBitmap() {
  // Moves the pixels into platform-bitmap storage, creating an owned bitmap when none exists.
  if (fLocation != oxTBitmap) SetLocation(oxTBitmap);
  if (!fBitmap) {
    if (!fOwnedBitmap) fOwnedBitmap = std::make_unique<TOXDib>();
    fBitmap = fOwnedBitmap.get();
  }
  return fBitmap;
}

void TOXBitmap::UpdateFromTBitmap() {
  if (fLocation != oxTBitmap || !fBitmap) return;
  TOXPixelFormat f;
  // 8-bit becomes grey for alpha channels or a grey colour table, and palette otherwise. Any count
  // other than 1, 8 or 32 is treated as 24-bit.
  switch (fBitmap->BitCount()) {
    case 1: f = ox1g; break;
    case 8: f = (fIsAlpha || fBitmap->IsGreyColorTable()) ? ox8g : ox8p; break;
    case 32: f = ox32RGB; break;
    default: f = ox24RGB; break;
  }
  if (fBitmap->IsEmpty() && fPixelFormat == oxnull) f = oxnull;
  // Detects that the platform bitmap's pixels were reallocated with the size unchanged, by
  // comparing the cached first row pointer.
  const bool rowsMoved = fBitmapScanlines.empty() ? !fBitmap->IsEmpty()
                                                  : fBitmapScanlines[0] != fBitmap->ScanLine(0);
  if (fBitmap->Width() != fWidth || fBitmap->Height() != fHeight || f != fPixelFormat) {
    fWidth = fBitmap->Width();
    fHeight = fBitmap->Height();
    fPixelFormat = f;
    fBitCount = kPixelFormatBits[f];
    fChannelCount = kPixelFormatChannels[f];
    ComputeRowLen();
    RefreshTBitmapRows();
    // Allocate gives the alpha channel new storage when its size or format differs.
    if (fAlphaChannel) fAlphaChannel->Allocate(fWidth, fHeight, ox8g);
    if (f == ox8p) {
      if (!fRGBPalette) {
        fRGBPalette.reset(new TRGB[256]());
        fRGBPaletteLen = 256;
      }
      // The palette is refreshed from the platform bitmap's colour table, up to 256 entries.
      for (int i = 0; i < 256 && i < fBitmap->ColorCount(); ++i) fRGBPalette[i] = fBitmap->Color(i);
    }
  } else if (rowsMoved) {
    RefreshTBitmapRows();
  }
}

}  // namespace ox
