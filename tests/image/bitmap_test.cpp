/*
 * Tests TOXBitmap's row layout, storage locations, allocation, resizing, moving of storage, alpha
 * channel, filling, rectangle copies and assignment. Storage and AllocateIn let the parameterised
 * BitmapStorage tests repeat each check in memory, in fragments, in a file and in a platform
 * bitmap, each with both origins. MemoryLimit forces fragment or file storage through a testing
 * hook for one scope, and TempDirGuard gives file-backed bitmaps a temporary directory. Some tests
 * change global settings (the default file threshold, locating on disk) and set them back before
 * they end.
 */
#include "image/bitmap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "image/memory_block.h"
#include "image/settings.h"
#include "support/temp_dir_guard.h"

namespace ox {
namespace {

// Every storage form a bitmap can take, for tests that must hold in all.
enum class Storage { Memory, Fragments, File, PlatformBitmap };

// Gives the test-name prefix for each storage form; "?" is returned only for a value outside the
// enum.
const char* Name(Storage s) {
  switch (s) {
    case Storage::Memory: return "Memory";
    case Storage::Fragments: return "Fragments";
    case Storage::File: return "File";
    case Storage::PlatformBitmap: return "PlatformBitmap";
  }
  return "?";
}

// Makes the next contiguous allocation fail (so fragments are used) while
// the guard lives.
class MemoryLimit {
 public:
  // The limit reaches SetMemoryBlockLimitForTesting on construction, and the destructor passes -1,
  // so the limit lasts only for the guard's scope.
  explicit MemoryLimit(int64_t limit) { SetMemoryBlockLimitForTesting(limit); }
  ~MemoryLimit() { SetMemoryBlockLimitForTesting(-1); }
};

// Picks the storage form by setting the bitmap up before an ordinary Allocate, and returns what
// Allocate returns.
bool AllocateIn(TOXBitmap& bmp, Storage s, int32_t w, int32_t h, TOXPixelFormat f) {
  switch (s) {
    case Storage::Memory:
      return bmp.Allocate(w, h, f);
    case Storage::Fragments: {
      // Rows are rounded up to 32 bits. For example, 37 pixels of ox24RGB take 888 bits, rounded
      // to 896, which is 112 bytes. With 23 rows the limit is 112 × 6 + 1 = 673: below the whole
      // 2576 bytes, but above a quarter of the rows.
      const int64_t rowLen = ((int64_t(w) * kPixelFormatBits[f] + 31) / 32) * 4;
      // The whole block is refused, a quarter of it is granted.
      MemoryLimit limit(rowLen * ((h + 3) / 4) + 1);
      // The guard is destroyed when this case returns, so only this Allocate sees the limit.
      return bmp.Allocate(w, h, f);
    }
    case Storage::File:
      // A threshold of 0 sends any non-empty image to a file, since the threshold test shows a
      // size above the threshold goes to disk.
      bmp.SetMinFileSize(0);
      return bmp.Allocate(w, h, f);
    case Storage::PlatformBitmap:
      // Choosing the location before Allocate makes the pixels live in a platform bitmap.
      bmp.SetLocation(oxTBitmap);
      return bmp.Allocate(w, h, f);
  }
  return false;
}

// Fragmented storage still reports oxMemory.
TOXLocation ExpectedLocation(Storage s) {
  switch (s) {
    case Storage::File: return oxFile;
    case Storage::PlatformBitmap: return oxTBitmap;
    default: return oxMemory;
  }
}

// ------------------------------------------------------------------ Rows

TEST(BitmapRows, RowLengthFollowsWidthBitsAndAlignment) {
  struct Case {
    TOXPixelFormat f;
    int32_t width;
    int32_t alignment;
    int64_t rowLen;
  } cases[] = {
      {ox1g, 1, 32, 4},      {ox1g, 32, 32, 4},     {ox1g, 33, 32, 8},   {ox24RGB, 5, 32, 16},
      {ox24RGB, 4, 32, 12},  {ox8g, 5, 32, 8},      {ox16g, 3, 32, 8},   {ox48RGB, 1, 32, 8},
      {ox32RGB, 3, 32, 12},  {oxCIELab, 3, 32, 12}, {ox1g, 9, 8, 2},     {ox24RGB, 5, 8, 15},
      {ox8g, 5, 16, 6},      {ox1g, 17, 16, 4},     {ox32f, 2, 64, 8},   {ox1g, 65, 64, 16},
  };
  // Each expected RowLen is width × bits rounded up to the alignment. For ox24RGB at width 5, 120
  // bits round to 128 at 32-bit alignment (16 bytes) but stay 120 at 8-bit alignment (15 bytes).
  // For ox1g at width 17 with 16-bit alignment, 17 bits round to 32 (4 bytes).
  for (const Case& c : cases) {
    TOXBitmap bmp;
    bmp.SetBitAlignment(c.alignment);
    ASSERT_TRUE(bmp.Allocate(c.width, 2, c.f));
    EXPECT_EQ(bmp.RowLen(), c.rowLen) << int(c.f) << " w=" << c.width << " a=" << c.alignment;
    EXPECT_EQ(bmp.BitCount(), kPixelFormatBits[c.f]);
    EXPECT_EQ(bmp.ChannelCount(), kPixelFormatChannels[c.f]);
  }
}

// With the default bottom-left origin, the last row sits at Memory() and row 0 sits four rows
// above it. The block starts on a 64-byte boundary. A top-left origin puts row 0 at Memory()
// instead.
TEST(BitmapRows, DefaultOriginKeepsTheTopRowHighestInMemory) {
  TOXBitmap bmp(7, 5, ox8g);
  ASSERT_EQ(bmp.Location(), oxMemory);
  EXPECT_EQ(bmp.ScanLine(4), bmp.Memory());
  EXPECT_EQ(bmp.ScanLine(0), bmp.Memory() + 4 * bmp.RowLen());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bmp.Memory()) % 64, 0u);

  TOXBitmap top;
  top.SetOrigin(oxboTOPLEFT);
  ASSERT_TRUE(top.Allocate(7, 5, ox8g));
  EXPECT_EQ(top.ScanLine(0), top.Memory());
  EXPECT_EQ(top.ScanLine(4), top.Memory() + 4 * top.RowLen());
}

TEST(BitmapRows, OneBitPixelsUseMostSignificantBitFirst) {
  TOXBitmap bmp(16, 2, ox1g);
  bmp.Fill(0);
  bmp.SetPixels_ox1g(0, 1, true);
  bmp.SetPixels_ox1g(9, 1, true);
  // Pixel 0 is bit 0x80 of byte 0; pixel 9 is the second bit of byte 1, which is 0x40.
  EXPECT_EQ(bmp.ScanLine(1)[0], 0x80);
  EXPECT_EQ(bmp.ScanLine(1)[1], 0x40);
  EXPECT_EQ(bmp.ScanLine(0)[0], 0x00);
  EXPECT_TRUE(bmp.Pixels_ox1g(9, 1));
  EXPECT_FALSE(bmp.Pixels_ox1g(8, 1));
  bmp.SetPixels_ox1g(9, 1, false);
  EXPECT_EQ(bmp.ScanLine(1)[1], 0x00);
}

TEST(BitmapRows, GetSegmentPointsAtTheColumn) {
  TOXBitmap rgb(10, 3, ox24RGB);
  // Column 4 of 24-bit pixels starts 4 × 3 = 12 bytes into row 2.
  EXPECT_EQ(rgb.GetSegment(2, 4, 1), rgb.ScanLine(2) + 12);
  TOXBitmap bits(40, 3, ox1g);
  EXPECT_EQ(bits.GetSegment(1, 17, 1), bits.ScanLine(1));  // the row start for 1 bit
}

// ------------------------------------------------------------------ Storage forms

class BitmapStorage : public ::testing::TestWithParam<std::tuple<Storage, TOXBitmapOrigin>> {
 protected:
  // Every parameter gets a temporary directory, which the File form needs for its backing file.
  oxtest::TempDirGuard temp_;
};

TEST_P(BitmapStorage, PixelsSurviveWritesAndReadsInEveryLocation) {
  const auto [storage, origin] = GetParam();
  TOXBitmap bmp;
  bmp.SetOrigin(origin);
  ASSERT_TRUE(AllocateIn(bmp, storage, 37, 23, ox24RGB));
  EXPECT_EQ(bmp.Location(), ExpectedLocation(storage));
  // The fragment count is checked only for the Fragments form, where AllocateIn's limit refuses
  // the single block.
  if (storage == Storage::Fragments) {
    EXPECT_GE(bmp.FragmentsCount(), 2);
  }
  // Each pixel gets a value built from its coordinates, so a row or column mix-up in any location
  // shows up in the read loop.
  for (int32_t y = 0; y < 23; ++y)
    for (int32_t x = 0; x < 37; ++x) bmp.SetPixels_ox24RGB(x, y, TRGB{uint8_t(x), uint8_t(y), uint8_t(x ^ y)});
  for (int32_t y = 0; y < 23; ++y)
    for (int32_t x = 0; x < 37; ++x)
      ASSERT_EQ(bmp.Pixels_ox24RGB(x, y), (TRGB{uint8_t(x), uint8_t(y), uint8_t(x ^ y)})) << x << "," << y;
}

TEST_P(BitmapStorage, CopyToMemoryGivesTheSamePicture) {
  const auto [storage, origin] = GetParam();
  TOXBitmap bmp;
  bmp.SetOrigin(origin);
  ASSERT_TRUE(AllocateIn(bmp, storage, 50, 9, ox1g));
  std::mt19937 rng(7);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 50; ++x) bmp.SetPixels_ox1g(x, y, rng() & 1);
  TOXBitmap copy;
  // Whatever the source storage, the copy made by Assign lives in memory.
  copy.Assign(bmp);
  ASSERT_EQ(copy.Location(), oxMemory);
  // Reseeding with 7 replays the same bit sequence that wrote the source.
  rng.seed(7);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 50; ++x) ASSERT_EQ(copy.Pixels_ox1g(x, y), bool(rng() & 1));
}

TEST_P(BitmapStorage, RelocatingKeepsPixelsPaletteAndAlpha) {
  const auto [storage, origin] = GetParam();
  TOXBitmap bmp;
  bmp.SetOrigin(origin);
  ASSERT_TRUE(AllocateIn(bmp, storage, 19, 11, ox8p));
  for (int32_t y = 0; y < 11; ++y)
    for (int32_t x = 0; x < 19; ++x) bmp.SetPixels_ox8(x, y, uint8_t(x * 11 + y));
  bmp.SetPalette(3, TRGB{1, 2, 3});
  bmp.AlphaChannel()->SetPixels_ox8(4, 5, 77);
  // The bitmap moves from memory to a file, to a platform bitmap and back to memory. The threshold
  // is set to 0 before the file move and to 1 << 30 before a memory move, matching each target.
  // Pixels, palette entry 3 and the alpha at (4, 5) must survive every move.
  for (TOXLocation target : {oxMemory, oxFile, oxTBitmap, oxMemory}) {
    if (target == oxFile) bmp.SetMinFileSize(0);
    if (target == oxMemory) bmp.SetMinFileSize(1 << 30);
    bmp.SetLocation(target);
    EXPECT_EQ(bmp.Location(), target);
    EXPECT_EQ(bmp.Width(), 19);
    EXPECT_EQ(bmp.PixelFormat(), ox8p);
    for (int32_t y = 0; y < 11; ++y)
      for (int32_t x = 0; x < 19; ++x) ASSERT_EQ(bmp.Pixels_ox8(x, y), uint8_t(x * 11 + y)) << int(target);
    EXPECT_EQ(bmp.Palette(3), (TRGB{1, 2, 3}));
    ASSERT_TRUE(bmp.HasAlphaChannel());
    EXPECT_EQ(bmp.AlphaChannel()->Pixels_ox8(4, 5), 77);
  }
}

TEST_P(BitmapStorage, GetRowHoldsSeveralRowsAtOnce) {
  const auto [storage, origin] = GetParam();
  TOXBitmap bmp;
  bmp.SetOrigin(origin);
  ASSERT_TRUE(AllocateIn(bmp, storage, 8, 4, ox8g));
  bmp.Fill(0);
  // Two rows are held at once. Writes through their pointers are visible after FreeRow, and row 0
  // stays as filled.
  uint8_t* a = bmp.GetRow(1);
  uint8_t* b = bmp.GetRow(2);
  a[0] = 10;
  b[0] = 20;
  bmp.FreeRow(1);
  bmp.FreeRow(2);
  EXPECT_EQ(bmp.Pixels_ox8(0, 1), 10);
  EXPECT_EQ(bmp.Pixels_ox8(0, 2), 20);
  EXPECT_EQ(bmp.Pixels_ox8(0, 0), 0);
  // A row written through ScanLine is seen by a later GetRow.
  bmp.SetPixels_ox8(3, 3, 33);
  // Every GetRow in this test is paired with a FreeRow for the same row.
  EXPECT_EQ(bmp.GetRow(3)[3], 33);
  bmp.FreeRow(3);
}

// Four storage forms times two origins give eight instances, with names such as File_TopLeft.
INSTANTIATE_TEST_SUITE_P(AllLocations, BitmapStorage,
                         ::testing::Combine(::testing::Values(Storage::Memory, Storage::Fragments, Storage::File,
                                                              Storage::PlatformBitmap),
                                            ::testing::Values(oxboBOTTOMLEFT, oxboTOPLEFT)),
                         [](const auto& info) {
                           return std::string(Name(std::get<0>(info.param))) +
                                  (std::get<1>(info.param) == oxboTOPLEFT ? "_TopLeft" : "_BottomLeft");
                         });

TEST(BitmapLocation, SizeEqualToTheThresholdStaysInMemoryOneByteMoreGoesToFile) {
  oxtest::TempDirGuard temp;
  TOXBitmap exact;
  // A row of 100 grey pixels is already a multiple of 4 bytes, so four rows take exactly 400
  // bytes. A size equal to the threshold stays in memory, and one byte over it does not.
  exact.SetMinFileSize(400);  // 100 x 4 grey = 400 bytes
  ASSERT_TRUE(exact.Allocate(100, 4, ox8g));
  EXPECT_EQ(exact.Location(), oxMemory);
  TOXBitmap over;
  over.SetMinFileSize(399);
  ASSERT_TRUE(over.Allocate(100, 4, ox8g));
  EXPECT_EQ(over.Location(), oxFile);
  // A file-backed bitmap has no memory block.
  EXPECT_EQ(over.Memory(), nullptr);
  EXPECT_EQ(temp.EntryCount(), 0) << "temporary files are unlinked at once";
}

TEST(BitmapLocation, DefaultThresholdComesFromPhysicalMemory) {
  TOXBitmap bmp;
  const int64_t physical = TOXOrvexGlobalSettings::PhysicalMemorySize();
  // The default threshold is physical memory divided by 1.1 and truncated; for example, 1100 bytes
  // would give 1000.
  EXPECT_EQ(bmp.MinFileSize(), int64_t(double(physical) / 1.1));
  const int64_t old = OXGlobalSettings().DefMinFileSize();
  // The global default applies to bitmaps created afterwards; the old value is put back at the
  // end.
  OXGlobalSettings().SetDefMinFileSize(12345);
  TOXBitmap set;
  EXPECT_EQ(set.MinFileSize(), 12345);
  OXGlobalSettings().SetDefMinFileSize(old);
}

TEST(BitmapLocation, WithoutMemoryNorFragmentsTheImageGoesToDiskOrFails) {
  oxtest::TempDirGuard temp;
  {
    // 16 bytes can hold neither the 4096 pixel bytes nor a quarter of them, so the image goes to a
    // file and still reads back what was written.
    MemoryLimit limit(16);
    TOXBitmap bmp;
    ASSERT_TRUE(bmp.Allocate(64, 64, ox8g));
    EXPECT_EQ(bmp.Location(), oxFile);
    bmp.SetPixels_ox8(63, 63, 9);
    EXPECT_EQ(bmp.Pixels_ox8(63, 63), 9);
  }
  {
    MemoryLimit limit(16);
    // With locating on disk turned off, the same allocation fails and leaves an empty bitmap. The
    // setting is restored before the scope ends.
    OXGlobalSettings().SetAutoLocateOnDisk(false);
    TOXBitmap bmp;
    EXPECT_FALSE(bmp.Allocate(64, 64, ox8g));
    EXPECT_EQ(bmp.Width(), 0);
    EXPECT_EQ(bmp.Height(), 0);
    EXPECT_TRUE(bmp.IsEmpty());
    OXGlobalSettings().SetAutoLocateOnDisk(true);
  }
}

TEST(BitmapLocation, FragmentsDoubleUntilTheyFit) {
  // 64 rows of 64 bytes: 4 fragments of 1024 bytes are refused, 8 of 512
  // would be under 10 MiB each, so no fragments: the file takes the image.
  oxtest::TempDirGuard temp;
  MemoryLimit limit(1000);
  TOXBitmap bmp;
  ASSERT_TRUE(bmp.Allocate(64, 64, ox8g));
  // A file-backed image reports no fragments.
  EXPECT_EQ(bmp.FragmentsCount(), 0);
  EXPECT_EQ(bmp.Location(), oxFile);
}

TEST(BitmapLocation, PlatformBitmapHoldsOnlyItsFormats) {
  struct Case {
    TOXPixelFormat asked;
    bool ok;
    TOXPixelFormat got;
  } cases[] = {
      {ox1g, true, ox1g},       {ox8p, true, ox8p},     {ox8g, true, ox8g},     {ox16g, true, ox8g},
      {ox24RGB, true, ox24RGB}, {ox32RGB, true, ox32RGB}, {ox32f, false, ox32f}, {oxCMYK, false, oxCMYK},
      {ox48RGB, false, ox48RGB}, {oxCIELab, false, oxCIELab},
  };
  // ox16g is accepted but stored as ox8g, while ox32f, oxCMYK, ox48RGB and oxCIELab are refused
  // with width and height 0. For accepted formats, RowLen and row pointers are those of the
  // VclBitmap itself, so both views share the pixels.
  for (const Case& c : cases) {
    TOXBitmap bmp;
    bmp.SetLocation(oxTBitmap);
    EXPECT_EQ(bmp.Allocate(9, 4, c.asked), c.ok) << int(c.asked);
    if (c.ok) {
      EXPECT_EQ(bmp.PixelFormat(), c.got);
      EXPECT_EQ(bmp.RowLen(), bmp.VclBitmap()->RowLen());
      EXPECT_EQ(bmp.ScanLine(0), bmp.VclBitmap()->ScanLine(0));
    } else {
      EXPECT_EQ(bmp.Width(), 0);
      EXPECT_EQ(bmp.Height(), 0);
    }
  }
}

TEST(BitmapLocation, PlatformBitmapPaletteAndGreyTable) {
  TOXBitmap grey;
  grey.SetLocation(oxTBitmap);
  ASSERT_TRUE(grey.Allocate(4, 4, ox8g));
  // A grey page gets a grey colour table in the platform bitmap, and palette entries set on the
  // bitmap appear among the platform bitmap's colours.
  EXPECT_TRUE(grey.VclBitmap()->IsGreyColorTable());
  TOXBitmap pal;
  pal.SetLocation(oxTBitmap);
  ASSERT_TRUE(pal.Allocate(4, 4, ox8p));
  pal.SetPalette(5, TRGB{10, 20, 30});
  EXPECT_EQ(pal.VclBitmap()->Color(5), (TRGB{10, 20, 30}));
}

TEST(BitmapLocation, ChangesMadeToThePlatformBitmapAreSeen) {
  TOXBitmap bmp;
  bmp.SetLocation(oxTBitmap);
  ASSERT_TRUE(bmp.Allocate(10, 10, ox24RGB));
  TOXDib* dib = bmp.VclBitmap();
  // The platform bitmap is changed directly. The TOXBitmap then reports the new 20 × 5 size, and
  // after the switch to 32 bits per pixel it reports ox32RGB with 20 × 4 = 80-byte rows.
  ASSERT_TRUE(dib->Resize(20, 5));
  EXPECT_EQ(bmp.Width(), 20);
  EXPECT_EQ(bmp.Height(), 5);
  EXPECT_EQ(bmp.ScanLine(4), dib->ScanLine(4));
  ASSERT_TRUE(dib->SetBitCount(32));
  EXPECT_EQ(bmp.PixelFormat(), ox32RGB);
  EXPECT_EQ(bmp.RowLen(), 80);
}

TEST(BitmapLocation, EncapsulatedPlatformBitmapIsUsedNotFreed) {
  TOXDib dib;
  ASSERT_TRUE(dib.Create(8, 3, 8));
  dib.SetColor(1, TRGB{9, 9, 9});
  {
    TOXBitmap bmp;
    // An 8-bit platform bitmap shows up as ox8p, with its colour table as the palette. After the
    // TOXBitmap is gone, the platform bitmap still has its width and the pixel written through the
    // wrapper.
    bmp.EncapsulateTBitmap(&dib, true);
    EXPECT_EQ(bmp.Location(), oxTBitmap);
    EXPECT_EQ(bmp.PixelFormat(), ox8p);
    EXPECT_EQ(bmp.Palette(1), (TRGB{9, 9, 9}));
    bmp.SetPixels_ox8(2, 1, 42);
  }
  EXPECT_EQ(dib.ScanLine(1)[2], 42);
  EXPECT_EQ(dib.Width(), 8);
}

// ------------------------------------------------------------------ Allocate

TEST(BitmapAllocate, SameArgumentsKeepPixelsAndAlpha) {
  TOXBitmap bmp(5, 5, ox8g);
  bmp.SetPixels_ox8(1, 1, 33);
  bmp.AlphaChannel()->SetPixels_ox8(1, 1, 7);
  // Allocating again with the same size and format keeps the pixels and the alpha.
  EXPECT_TRUE(bmp.Allocate(5, 5, ox8g));
  EXPECT_EQ(bmp.Pixels_ox8(1, 1), 33);
  ASSERT_TRUE(bmp.HasAlphaChannel());
  EXPECT_EQ(bmp.Alpha(1, 1), 7);
}

TEST(BitmapAllocate, AfterAssignTheNextAllocateReallocates) {
  TOXBitmap src(5, 5, ox8g);
  TOXBitmap bmp;
  bmp.Assign(src);
  bmp.AlphaChannel();
  ASSERT_TRUE(bmp.HasAlphaChannel());
  // Here the pixels came from Assign, so Allocate with matching arguments still starts over.
  EXPECT_TRUE(bmp.Allocate(5, 5, ox8g));
  EXPECT_FALSE(bmp.HasAlphaChannel()) << "a full reallocation frees the alpha channel";
}

TEST(BitmapAllocate, InvalidArgumentsFailWithAnEmptyImage) {
  struct Case {
    int32_t w, h;
    TOXPixelFormat f;
  } cases[] = {{0, 5, ox8g}, {5, 0, ox8g}, {-1, 5, ox8g}, {5, -3, ox1g}, {5, 5, oxnull}};
  // Each bitmap starts as 3 × 3, so the test shows that a refused Allocate also discards the old
  // image.
  for (const Case& c : cases) {
    TOXBitmap bmp(3, 3, ox8g);
    EXPECT_FALSE(bmp.Allocate(c.w, c.h, c.f));
    EXPECT_EQ(bmp.Width(), 0);
    EXPECT_EQ(bmp.Height(), 0);
    EXPECT_TRUE(bmp.IsEmpty());
  }
}

TEST(BitmapAllocate, PaletteFormatGetsTwoHundredFiftySixEntries) {
  TOXBitmap bmp(2, 2, ox8p);
  // An ox8p bitmap gets a 256-entry palette, all counted as used. Indexes -1 and 256 lie outside
  // it.
  EXPECT_EQ(bmp.PaletteLength(), 256);
  EXPECT_EQ(bmp.PaletteUsed(), 256);
  bmp.SetPalette(256, TRGB{1, 1, 1});  // ignored
  bmp.SetPalette(-1, TRGB{1, 1, 1});   // ignored
  bmp.SetPalette(255, TRGB{4, 5, 6});
  EXPECT_EQ(bmp.Palette(255), (TRGB{4, 5, 6}));
}

TEST(BitmapAllocate, FreeImageKeepsTheFormat) {
  TOXBitmap bmp(4, 4, ox16g);
  bmp.AlphaChannel();
  // FreeImage(true) drops the pixels, the alpha and the row length but keeps the pixel format, so
  // BitCount reads 0 while PixelFormat stays ox16g.
  bmp.FreeImage(true);
  EXPECT_TRUE(bmp.IsEmpty());
  EXPECT_EQ(bmp.RowLen(), 0);
  EXPECT_EQ(bmp.BitCount(), 0);
  EXPECT_EQ(bmp.PixelFormat(), ox16g);
  EXPECT_FALSE(bmp.HasAlphaChannel());
  EXPECT_FALSE(bmp.Full());
}

TEST(BitmapAllocate, ConstructorsLeaveModifiedFalseChangesSetIt) {
  TOXBitmap a(3, 3, ox8g);
  EXPECT_FALSE(a.Modified());
  TOXBitmap b(a);
  EXPECT_FALSE(b.Modified());
  // The rectangle is inclusive, so {0, 0, 1, 1} gives a width of 2 pixels.
  TOXBitmap c(a, TRect{0, 0, 1, 1});
  EXPECT_FALSE(c.Modified());
  EXPECT_EQ(c.Width(), 2);
  int calls = 0;
  TOXObject* sender = nullptr;
  // The callback runs once per change, with the bitmap as sender; one Fill counts as one change.
  a.SetOnChanged([&](TOXObject* s) {
    ++calls;
    sender = s;
  });
  a.Fill(3);
  EXPECT_TRUE(a.Modified());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sender, &a);
  a.SetModified(false);
  a.Allocate(3, 3, ox8g);  // nothing reallocated, still a change
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(a.Modified());
}

// ------------------------------------------------------------------ Resize

TEST(BitmapResize, KeepsTheTopLeftPixelsAndResizesAlpha) {
  // Fragments are left out here. Each remaining form keeps the 6 × 3 top-left pixels when widened
  // to 9 and cut to 3 rows, and the alpha channel follows to 9 × 3 while keeping its (2, 2) value.
  // Full goes false once the size changes.
  for (Storage s : {Storage::Memory, Storage::File, Storage::PlatformBitmap}) {
    oxtest::TempDirGuard temp;
    TOXBitmap bmp;
    ASSERT_TRUE(AllocateIn(bmp, s, 6, 4, ox8g));
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 6; ++x) bmp.SetPixels_ox8(x, y, uint8_t(y * 6 + x));
    bmp.AlphaChannel()->SetPixels_ox8(2, 2, 50);
    bmp.SetWidth(9);
    bmp.SetHeight(3);
    EXPECT_EQ(bmp.Width(), 9);
    EXPECT_EQ(bmp.Height(), 3);
    EXPECT_FALSE(bmp.Full());
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 6; ++x) ASSERT_EQ(bmp.Pixels_ox8(x, y), uint8_t(y * 6 + x)) << Name(s);
    ASSERT_TRUE(bmp.HasAlphaChannel());
    EXPECT_EQ(bmp.AlphaChannel()->Width(), 9);
    EXPECT_EQ(bmp.AlphaChannel()->Height(), 3);
    EXPECT_EQ(bmp.Alpha(2, 2), 50);
  }
}

TEST(BitmapResize, ClearEmptiesTheImage) {
  TOXBitmap bmp(6, 4, ox24RGB);
  bmp.Clear();
  EXPECT_TRUE(bmp.IsEmpty());
  EXPECT_EQ(bmp.Width(), 0);
  EXPECT_EQ(bmp.Height(), 0);
}

// Alignment 8 turns the 8-byte rows of 5 grey pixels into 5-byte rows, and every pixel moves with
// its row.
TEST(BitmapResize, BitAlignmentChangeRelaysTheRows) {
  TOXBitmap bmp(5, 3, ox8g);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) bmp.SetPixels_ox8(x, y, uint8_t(10 * y + x));
  bmp.SetBitAlignment(8);
  EXPECT_EQ(bmp.RowLen(), 5);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(bmp.Pixels_ox8(x, y), uint8_t(10 * y + x));
}

// ------------------------------------------------------------------ Moving storage

TEST(BitmapSwitch, SwitchToMovesEverythingAndLeavesAnEmptyBitmap) {
  TOXBitmap a(4, 3, ox8p);
  a.SetPalette(2, TRGB{7, 8, 9});
  a.SetPixels_ox8(3, 2, 2);
  a.AlphaChannel()->SetPixels_ox8(0, 0, 1);
  TOXBitmap b(10, 10, ox24RGB);
  // b's own 10 × 10 RGB image is replaced by a's, and a is left with no pixels, no alpha and no
  // palette buffer.
  a.SwitchTo(b);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_FALSE(a.HasAlphaChannel());
  EXPECT_EQ(a.PaletteBuffer(), nullptr);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.PixelFormat(), ox8p);
  EXPECT_EQ(b.Pixels_ox8(3, 2), 2);
  EXPECT_EQ(b.Palette(2), (TRGB{7, 8, 9}));
  EXPECT_EQ(b.Alpha(0, 0), 1);
}

TEST(BitmapSwitch, SaveAndRestoreStateBringsTheImageBack) {
  TOXBitmap bmp(4, 4, ox8g);
  bmp.Fill(11);
  // SaveState counts one saved state and leaves the current image in place. RestoreState then
  // replaces the 2 × 2 1-bit image with the saved 4 × 4 grey one.
  bmp.SaveState();
  EXPECT_EQ(bmp.SavedStatesCount(), 1);
  EXPECT_EQ(bmp.Pixels_ox8(3, 3), 11) << "the image is still there after saving";
  bmp.Allocate(2, 2, ox1g);
  bmp.Fill(0);
  bmp.RestoreState();
  EXPECT_EQ(bmp.SavedStatesCount(), 0);
  EXPECT_EQ(bmp.Width(), 4);
  EXPECT_EQ(bmp.PixelFormat(), ox8g);
  EXPECT_EQ(bmp.Pixels_ox8(3, 3), 11);
}

TEST(BitmapSwitch, EncapsulatedMemoryIsUsedAndNotFreed) {
  std::vector<uint8_t> buffer(8 * 3, 0);
  {
    TOXBitmap bmp;
    // A top-left origin and 8-byte rows with no padding make pixel (1, 2) buffer index 2 × 8 + 1 =
    // 17. The buffer outlives the bitmap and keeps the write.
    bmp.EncapsulateMemory(buffer.data(), 8, 3, ox8p, true, oxboTOPLEFT);
    EXPECT_EQ(bmp.Location(), oxMemory);
    EXPECT_EQ(bmp.Memory(), buffer.data());
    EXPECT_EQ(bmp.PaletteLength(), 256);
    bmp.SetPixels_ox8(1, 2, 99);
  }
  EXPECT_EQ(buffer[2 * 8 + 1], 99);
}

// ------------------------------------------------------------------ Alpha

TEST(BitmapAlpha, ReadingCreatesAnOpaqueChannel) {
  TOXBitmap bmp(6, 2, ox24RGB);
  EXPECT_FALSE(bmp.HasAlphaChannel());
  EXPECT_EQ(bmp.AlphaChannelOpt(), nullptr);
  // The channel is created on first request as an 8-bit grey, fully opaque (255) bitmap of the
  // same width; AlphaChannelOpt does not create one.
  TOXBitmap* alpha = bmp.AlphaChannel();
  ASSERT_NE(alpha, nullptr);
  EXPECT_TRUE(bmp.HasAlphaChannel());
  EXPECT_EQ(alpha->PixelFormat(), ox8g);
  EXPECT_TRUE(alpha->IsAlpha());
  EXPECT_TRUE(alpha->Full());
  EXPECT_EQ(alpha->Width(), 6);
  EXPECT_EQ(alpha->Pixels_ox8(5, 1), 255);
  EXPECT_EQ(alpha->AlphaChannel(), nullptr) << "an alpha channel has no alpha channel";
}

TEST(BitmapAlpha, RemoveWithMergeBlendsTowardsTheBackground) {
  TOXBitmap bmp(3, 1, ox24RGB);
  bmp.SetPixels_ox24RGB(0, 0, TRGB{200, 100, 0});
  bmp.SetPixels_ox24RGB(1, 0, TRGB{0, 0, 0});
  bmp.SetPixels_ox24RGB(2, 0, TRGB{17, 18, 19});
  bmp.SetAlpha(0, 0, 128);
  bmp.SetAlpha(1, 0, 0);
  bmp.SetAlpha(2, 0, 255);
  // Blending over white: red 200 at alpha 128 gives 255 + floor(-55 × 128 / 256) = 255 - 28 = 227,
  // and alpha 0 gives the background itself.
  bmp.RemoveAlphaChannel(true, 0xFFFFFF);
  EXPECT_FALSE(bmp.HasAlphaChannel());
  // c = bg + floor((c - bg) * a / 256)
  EXPECT_EQ(bmp.Pixels_ox24RGB(0, 0), (TRGB{227, 177, 127}));
  EXPECT_EQ(bmp.Pixels_ox24RGB(1, 0), (TRGB{255, 255, 255}));
  EXPECT_EQ(bmp.Pixels_ox24RGB(2, 0), (TRGB{17, 18, 19})) << "opaque pixels keep their colour";
}

TEST(BitmapAlpha, ReplaceDetachAndSync) {
  TOXBitmap bmp(4, 4, ox24RGB);
  auto mine = std::make_unique<TOXBitmap>(2, 2, ox8g);
  mine->Fill(100);
  TOXBitmap* raw = mine.get();
  // The bitmap takes ownership of the 2 × 2 channel and marks it as alpha. SyncAlphaChannel(false)
  // brings it to the image's 4 × 4 size, and (3, 3) then reads 100.
  bmp.ReplaceAlphaChannel(std::move(mine));
  EXPECT_TRUE(raw->IsAlpha());
  EXPECT_EQ(bmp.AlphaChannelOpt(), raw);
  bmp.SyncAlphaChannel(false);
  ASSERT_TRUE(bmp.HasAlphaChannel());
  EXPECT_EQ(bmp.AlphaChannel()->Width(), 4);
  EXPECT_EQ(bmp.Alpha(3, 3), 100);
  EXPECT_FALSE(bmp.AlphaChannel()->Full());
  std::unique_ptr<TOXBitmap> detached = bmp.DetachAlphaChannel(false);
  ASSERT_NE(detached, nullptr);
  EXPECT_FALSE(bmp.HasAlphaChannel());
  // With no channel left, detaching with false returns null, while detaching with true still
  // returns a channel.
  EXPECT_EQ(bmp.DetachAlphaChannel(false), nullptr);
  EXPECT_NE(bmp.DetachAlphaChannel(true), nullptr);
}

TEST(BitmapAlpha, SyncFullIgnoresPadding) {
  // The 3 bits sit in a 4-byte row, so the low 5 bits of byte 0 and bytes 1 to 3 are padding.
  // Writing a clear bit drops Full at once, but setting the bit again needs SyncFull to restore
  // it, and padding never counts.
  TOXBitmap bmp(3, 2, ox1g);
  bmp.Fill(0);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) bmp.SetPixels_ox1g(x, y, true);
  bmp.SyncFull();
  EXPECT_TRUE(bmp.Full());
  bmp.SetPixels_ox1g(2, 1, false);
  EXPECT_FALSE(bmp.Full());
  bmp.SetPixels_ox1g(2, 1, true);
  bmp.SyncFull();
  EXPECT_TRUE(bmp.Full());
  bmp.ScanLine(0)[3] = 0;  // padding only
  bmp.SyncFull();
  EXPECT_TRUE(bmp.Full());
}

// Full follows the top value of each format: bit 1, 255, 65535 and 1.0. Writing the top value
// keeps Full, and the lower values tried here clear it.
TEST(BitmapAlpha, WritingNonFullValuesClearsFull) {
  TOXBitmap bits(8, 1, ox1g);
  bits.Fill(1);
  EXPECT_TRUE(bits.Full());
  bits.SetPixels_ox1g(3, 0, false);
  EXPECT_FALSE(bits.Full());

  TOXBitmap grey(2, 1, ox8g);
  grey.Fill(255);
  EXPECT_TRUE(grey.Full());
  grey.SetPixels_ox8(0, 0, 255);
  EXPECT_TRUE(grey.Full());
  grey.SetPixels_ox8(0, 0, 254);
  EXPECT_FALSE(grey.Full());

  TOXBitmap g16(2, 1, ox16g);
  g16.Fill(65535);
  EXPECT_TRUE(g16.Full());
  g16.SetPixels_ox16g(1, 0, 65534);
  EXPECT_FALSE(g16.Full());

  TOXBitmap f(2, 1, ox32f);
  f.Fill(1.0);
  EXPECT_TRUE(f.Full());
  f.SetPixels_ox32f(1, 0, 0.5f);
  EXPECT_FALSE(f.Full());
}

// ------------------------------------------------------------------ Fill

TEST(BitmapFill, EveryFormatTakesTheValue) {
  TOXBitmap b1(10, 2, ox1g);
  b1.Fill(1);
  EXPECT_TRUE(b1.Full());
  // Fill(1) on a 1-bit bitmap sets whole bytes.
  EXPECT_EQ(b1.ScanLine(1)[0], 0xFF);
  EXPECT_TRUE(b1.Pixels_ox1g(9, 1));
  b1.Fill(0);
  EXPECT_FALSE(b1.Full());
  EXPECT_FALSE(b1.Pixels_ox1g(9, 1));

  TOXBitmap g(3, 2, ox8g);
  g.Fill(300.7);  // truncated, low byte
  // 300.7 becomes 300, whose low byte is 300 - 256 = 44.
  EXPECT_EQ(g.Pixels_ox8(2, 1), 44);

  TOXBitmap rgb(3, 2, ox24RGB);
  rgb.Fill(0x123456);  // platform colour: red low
  EXPECT_EQ(rgb.Pixels_ox24RGB(2, 1), (TRGB{0x12, 0x34, 0x56}));
  // Only white (0xFFFFFF) counts as Full for RGB.
  EXPECT_FALSE(rgb.Full());
  rgb.Fill(0xFFFFFF);
  EXPECT_TRUE(rgb.Full());

  TOXBitmap g16(3, 2, ox16g);
  g16.Fill(1000);
  EXPECT_EQ(g16.Pixels_ox16g(1, 1), 1000);

  TOXBitmap f(3, 2, ox32f);
  f.Fill(0.25);
  EXPECT_FLOAT_EQ(f.Pixels_ox32f(2, 0), 0.25f);

  TOXBitmap rgb48(2, 1, ox48RGB);
  rgb48.Fill(0x0000FF);
  // 0x0000FF sets the red channel, which 48-bit storage widens from 255 to 65535.
  EXPECT_EQ(rgb48.Pixels_ox48RGB(1, 0), (TRGB48{65535, 0, 0}));
}

TEST(BitmapFill, FillRectClipsAndKeepsTheRest) {
  TOXBitmap bmp(20, 3, ox1g);
  bmp.Fill(0);
  bmp.ScanLine(0)[3] = 0x5A;  // padding byte after 20 pixels
  // The corners are inclusive, so columns 3 to 12 of row 1 are set. A rectangle far larger than
  // the page is clipped to it.
  bmp.FillRect(3, 1, 12, 1, 1);
  for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(bmp.Pixels_ox1g(x, 1), x >= 3 && x <= 12) << x;
  EXPECT_FALSE(bmp.Pixels_ox1g(5, 0));
  bmp.FillRect(-5, -5, 100, 100, 1);
  EXPECT_TRUE(bmp.Pixels_ox1g(19, 2));
  EXPECT_EQ(bmp.ScanLine(0)[3], 0x5A) << "padding is not a pixel";
}

// ------------------------------------------------------------------ Copies

// Reference bit copy, one pixel at a time.
void ReferenceBitCopy(TOXBitmap& src, TOXBitmap& dst, int sx, int sy, int dx, int dy, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dst.SetPixels_ox1g(dx + x, dy + y, src.Pixels_ox1g(sx + x, sy + y));
}

// Random widths from 1 to 90 cover many bit offsets in source and target, and w keeps the
// rectangle inside both. Rows are compared over the whole RowLen, padding included, so the copy
// must match the pixel-by-pixel reference there as well.
TEST(BitmapCopyRect, OneBitRunsAreCopiedBitExactAtAnyOffset) {
  std::mt19937 rng(3);
  for (int trial = 0; trial < 200; ++trial) {
    const int sw = 1 + int(rng() % 90), dw = 1 + int(rng() % 90);
    TOXBitmap src(sw, 3, ox1g), a(dw, 3, ox1g), b(dw, 3, ox1g);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < sw; ++x) src.SetPixels_ox1g(x, y, rng() & 1);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < dw; ++x) {
        const bool v = rng() & 1;
        a.SetPixels_ox1g(x, y, v);
        b.SetPixels_ox1g(x, y, v);
      }
    const int sx = int(rng() % sw), dx = int(rng() % dw);
    const int w = std::min(sw - sx, dw - dx);
    src.CopyRectTo(a, sx, 0, dx, 1, w, 2);
    ReferenceBitCopy(src, b, sx, 0, dx, 1, w, 2);
    for (int y = 0; y < 3; ++y)
      ASSERT_EQ(std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(a.RowLen())), 0)
          << "sw=" << sw << " dw=" << dw << " sx=" << sx << " dx=" << dx << " w=" << w;
  }
}

TEST(BitmapCopyRect, NegativeDestinationIsClipped) {
  TOXBitmap src(10, 1, ox8g), dst(10, 1, ox8g);
  for (int x = 0; x < 10; ++x) src.SetPixels_ox8(x, 0, uint8_t(x));
  dst.Fill(200);
  src.CopyRectTo(dst, 2, 0, -3, 0, 6, 1);
  // Source columns from 2 + 3 onward land at column 0; 6 - 3 of them.
  EXPECT_EQ(dst.Pixels_ox8(0, 0), 5);
  EXPECT_EQ(dst.Pixels_ox8(1, 0), 6);
  EXPECT_EQ(dst.Pixels_ox8(2, 0), 7);
  EXPECT_EQ(dst.Pixels_ox8(3, 0), 200);
}

TEST(BitmapCopyRect, RectangleIsLimitedByBothBitmaps) {
  TOXBitmap src(5, 5, ox24RGB), dst(4, 4, ox24RGB);
  src.Fill(0x0000FF);
  dst.Fill(0);
  // The 100 × 100 request is cut to what fits in both bitmaps.
  src.CopyRectTo(dst, 3, 3, 1, 1, 100, 100);
  EXPECT_EQ(dst.Pixels_ox24RGB(1, 1).r, 255);
  EXPECT_EQ(dst.Pixels_ox24RGB(2, 2).r, 255);
  EXPECT_EQ(dst.Pixels_ox24RGB(3, 3).r, 0) << "only 2 x 2 source pixels remain from (3, 3)";
  EXPECT_EQ(dst.Pixels_ox24RGB(0, 0).r, 0);
}

TEST(BitmapCopyRect, FormatPairs) {
  TOXBitmap bits(4, 1, ox1g);
  bits.Fill(0);
  bits.SetPixels_ox1g(1, 0, true);
  TOXBitmap rgb(4, 1, ox24RGB);
  rgb.Fill(0x808080);
  // In RGB, a clear bit becomes black and a set bit white.
  bits.CopyRectTo(rgb, 0, 0, 0, 0, 4, 1);
  EXPECT_EQ(rgb.Pixels_ox24RGB(0, 0), (TRGB{0, 0, 0}));
  EXPECT_EQ(rgb.Pixels_ox24RGB(1, 0), (TRGB{255, 255, 255}));

  TOXBitmap grey(4, 1, ox8g);
  grey.Fill(9);
  TOXBitmap untouched(4, 1, ox24RGB);
  untouched.Fill(0x010203);
  // The grey-to-RGB pair leaves the target as it was.
  grey.CopyRectTo(untouched, 0, 0, 0, 0, 4, 1);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(untouched.Pixels_ox24RGB(x, 0), (TRGB{1, 2, 3}));
}

TEST(BitmapCopyRect, AlphaIsCopiedWhenAsked) {
  TOXBitmap src(4, 4, ox8g), dst(4, 4, ox8g);
  src.AlphaChannel()->Fill(10);
  // The final true asks for alpha. The copied 2 × 2 corner gets 10 and the rest of the new channel
  // stays 255, so the channel is not Full.
  src.CopyRectTo(dst, 0, 0, 0, 0, 2, 2, true);
  ASSERT_TRUE(dst.HasAlphaChannel());
  EXPECT_EQ(dst.Alpha(1, 1), 10);
  EXPECT_EQ(dst.Alpha(2, 2), 255);
  EXPECT_FALSE(dst.AlphaChannel()->Full());
}

TEST(BitmapCopy, AssignCopiesEverythingAssignImageKeepsAlpha) {
  TOXBitmap src(5, 4, ox8p);
  src.SetPalette(1, TRGB{1, 2, 3});
  src.SetPaletteUsed(16);
  src.SetPixels_ox8(4, 3, 1);
  src.AlphaChannel()->SetPixels_ox8(0, 0, 5);
  src.SetDefaultDitherMethod(oxOrdered);
  src.SetBlackValue(0.1);

  TOXBitmap a;
  // Assign takes the pixels, the palette and its used count, the alpha, the dither method and the
  // black value.
  a.Assign(src);
  EXPECT_EQ(a.Width(), 5);
  EXPECT_EQ(a.PixelFormat(), ox8p);
  EXPECT_EQ(a.Pixels_ox8(4, 3), 1);
  EXPECT_EQ(a.Palette(1), (TRGB{1, 2, 3}));
  EXPECT_EQ(a.PaletteUsed(), 16);
  ASSERT_TRUE(a.HasAlphaChannel());
  EXPECT_EQ(a.Alpha(0, 0), 5);
  EXPECT_EQ(a.DefaultDitherMethod(), oxOrdered);
  EXPECT_DOUBLE_EQ(a.BlackValue(), 0.1);

  TOXBitmap b(5, 4, ox24RGB);
  b.AlphaChannel()->Fill(77);
  b.AssignImage(src);
  EXPECT_EQ(b.PixelFormat(), ox8p);
  EXPECT_EQ(b.Pixels_ox8(4, 3), 1);
  ASSERT_TRUE(b.HasAlphaChannel());
  EXPECT_EQ(b.Alpha(0, 0), 77) << "AssignImage keeps the destination's alpha";
}

TEST(BitmapCopy, AssignRectTakesAnInclusiveRectangle) {
  TOXBitmap src(6, 6, ox8g);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) src.SetPixels_ox8(x, y, uint8_t(10 * y + x));
  TOXBitmap r;
  // TRect{1, 2, 3, 4} holds columns 1 to 3 and rows 2 to 4. So (0, 0) is source (1, 2) = 21, and
  // (2, 2) is source (3, 4) = 43.
  r.AssignRect(src, TRect{1, 2, 3, 4});
  EXPECT_EQ(r.Width(), 3);
  EXPECT_EQ(r.Height(), 3);
  EXPECT_EQ(r.Pixels_ox8(0, 0), 21);
  EXPECT_EQ(r.Pixels_ox8(2, 2), 43);
  TOXBitmap unchanged(2, 2, ox8g);
  unchanged.AssignRect(src, TRect{-2147483647, 0, 1, 1});
  EXPECT_EQ(unchanged.Width(), 2) << "an impossible rectangle does nothing";
}

TEST(BitmapCopy, CopyPaletteToReplacesTheDestinationPalette) {
  TOXBitmap src(2, 2, ox8p), dst(2, 2, ox8p), noPalette(2, 2, ox8g);
  src.SetPalette(0, TRGB{5, 5, 5});
  src.SetPaletteUsed(2);
  dst.SetPaletteUsed(100);
  // The destination takes the source's palette and its used count of 2. Copying from a grey bitmap
  // removes the palette buffer, after which PaletteUsed reads 256.
  src.CopyPaletteTo(dst);
  EXPECT_EQ(dst.Palette(0), (TRGB{5, 5, 5}));
  EXPECT_EQ(dst.PaletteUsed(), 2);
  noPalette.CopyPaletteTo(dst);
  EXPECT_EQ(dst.PaletteBuffer(), nullptr);
  EXPECT_EQ(dst.PaletteUsed(), 256);
}

TEST(BitmapCopy, FileToFileCopyKeepsEveryByte) {
  oxtest::TempDirGuard temp;
  TOXBitmap src;
  // Both bitmaps use threshold 0, so the copy goes from one file to another. Every seventh row and
  // every third column is sampled.
  src.SetMinFileSize(0);
  ASSERT_TRUE(src.Allocate(300, 200, ox24RGB));
  ASSERT_EQ(src.Location(), oxFile);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) src.SetPixels_ox24RGB(x, y, TRGB{uint8_t(x), uint8_t(y), uint8_t(x + y)});
  TOXBitmap dst;
  dst.SetMinFileSize(0);
  dst.Assign(src);
  ASSERT_EQ(dst.Location(), oxFile);
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 300; x += 3)
      ASSERT_EQ(dst.Pixels_ox24RGB(x, y), (TRGB{uint8_t(x), uint8_t(y), uint8_t(x + y)}));
}

TEST(BitmapParams, EnabledOnDemand) {
  TOXBitmap bmp;
  // Params exist only while enabled.
  EXPECT_FALSE(bmp.ParamsEnabled());
  EXPECT_EQ(bmp.Params(), nullptr);
  bmp.SetParamsEnabled(true);
  EXPECT_NE(bmp.Params(), nullptr);
  bmp.SetParamsEnabled(false);
  EXPECT_EQ(bmp.Params(), nullptr);
}

}  // namespace
}  // namespace ox

namespace ox {
namespace {

TEST(BitmapFormat, MembersReachTheConversionModule) {
  TOXBitmap bmp(4, 2, ox24RGB);
  bmp.Fill(0xFFFFFF);
  bmp.SetPixels(1, 1, TRGB{0, 0, 0});
  EXPECT_EQ(bmp.Pixels(1, 1), (TRGB{0, 0, 0}));
  // Converting the white page with one black pixel to 1 bit with true turns black (1, 1) into a
  // clear bit and white into set bits, which read back as white RGB. CopyAndConvertFormat then
  // turns them into grey 0 and 255.
  EXPECT_TRUE(bmp.CheckFormat(TOXPixelFormatSet{ox1g}, true));
  EXPECT_EQ(bmp.PixelFormat(), ox1g);
  EXPECT_FALSE(bmp.Pixels_ox1g(1, 1));
  EXPECT_TRUE(bmp.Pixels_ox1g(0, 0));
  EXPECT_EQ(bmp.Pixels(0, 0), (TRGB{255, 255, 255}));
  TOXBitmap grey(4, 2, ox8g);
  grey.CopyAndConvertFormat(bmp);
  EXPECT_EQ(grey.Pixels_ox8(1, 1), 0);
  EXPECT_EQ(grey.Pixels_ox8(2, 1), 255);
  EXPECT_FALSE(bmp.CheckFormat(TOXPixelFormatSet{ox8g}, false));
  bmp.SetPixelFormat(ox8g);
  EXPECT_EQ(bmp.PixelFormat(), ox8g);
}

}  // namespace
}  // namespace ox
