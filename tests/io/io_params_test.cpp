/*
 * Pins down TIOParams: its defaults after construction and when built around a TOXDib, an X
 * resolution default taken from the global settings, and the coupling between the integer DPI and
 * EXIF resolution accessors. It also checks that SetImageIndex and SetImageCount fan out to the
 * per-format fields, which fields ResetInfo clears, and that bitmaps obtain TIOParams objects once
 * the factory is installed.
 */
#include "io/io_params.h"

#include <gtest/gtest.h>

#include "image/bitmap.h"
#include "image/dib.h"
#include "image/settings.h"

namespace ox {
namespace {

TEST(IOParams, ValuesAfterCreation) {
  TIOParams p;
  EXPECT_EQ(p.FileName, "");
  EXPECT_EQ(p.FileType, 0);
  EXPECT_EQ(p.Width, 0);
  EXPECT_EQ(p.BitsPerSample, 8);
  EXPECT_EQ(p.SamplesPerPixel, 3);
  EXPECT_EQ(p.DpiX(), 300);
  EXPECT_EQ(p.DpiY(), 300);
  EXPECT_EQ(p.ColorMapCount(), 0);
  EXPECT_EQ(p.ImageIndex(), 0);
  EXPECT_EQ(p.ImageCount(), 0);
  EXPECT_FALSE(p.IsNativePixelFormat);
  TOXDib dib;
  ASSERT_TRUE(dib.Create(12, 7, 24));
  TIOParams wrapped(&dib);
  EXPECT_EQ(wrapped.Width, 12);
  EXPECT_EQ(wrapped.Height, 7);
}

TEST(IOParams, DefaultResolutionFollowsTheSettings) {
  // This changes a global default and puts it back at the end; the checks use EXPECT, so the reset
  // still runs when they fail. Only X follows this setting, Y stays 300.
  OXGlobalSettings().SetDefaultDPIX(72);
  TIOParams p;
  EXPECT_EQ(p.DpiX(), 72);
  EXPECT_EQ(p.DpiY(), 300);
  OXGlobalSettings().SetDefaultDPIX(300);
}

TEST(IOParams, ResolutionSettersAreLinked) {
  TIOParams p;
  p.SetDpiX(150);
  EXPECT_DOUBLE_EQ(p.EXIF_XResolution(), 150.0);
  p.SetEXIF_YResolution(71.9);
  // 71.9 reaches the integer DPI truncated to 71, not rounded up to 72.
  EXPECT_EQ(p.DpiY(), 71);
  // SetDpi sets both axes, and the EXIF values follow as doubles.
  p.SetDpi(96);
  EXPECT_EQ(p.DpiX(), 96);
  EXPECT_EQ(p.DpiY(), 96);
  EXPECT_DOUBLE_EQ(p.EXIF_YResolution(), 96.0);
  p.SetEXIF_XResolution(1e300);  // absurd value: no overflow
  EXPECT_EQ(p.DpiX(), 0);
}

TEST(IOParams, IndexAndCountReachEveryFormat) {
  TIOParams p;
  p.SetImageIndex(3);
  EXPECT_EQ(p.TIFF_ImageIndex, 3);
  EXPECT_EQ(p.DCX_ImageIndex, 3);
  EXPECT_EQ(p.GIF_ImageIndex, 3);
  EXPECT_EQ(p.ICO_ImageIndex, 3);
  EXPECT_EQ(p.CUR_ImageIndex, 3);
  p.SetImageCount(9);
  EXPECT_EQ(p.TIFF_ImageCount, 9);
  EXPECT_EQ(p.GIF_ImageCount, 9);
  EXPECT_EQ(p.AVI_FrameCount, 9);
  EXPECT_EQ(p.MEDIAFILE_FrameCount, 9);
}

TEST(IOParams, ResetInfoClearsTextListsButNotCommonFields) {
  TIOParams p;
  p.Width = 5;
  p.FileType = 12;
  p.PXM_Comments = {"a"};
  p.TGA_Author = "me";
  p.TIFF_PageName = "page";
  p.ResetInfo();
  EXPECT_TRUE(p.PXM_Comments.empty());
  EXPECT_EQ(p.TGA_Author, "");
  EXPECT_EQ(p.TIFF_PageName, "");
  EXPECT_EQ(p.Width, 5);
  EXPECT_EQ(p.FileType, 12);
}

TEST(IOParams, BitmapsCreateTheirOwnParameters) {
  // The factory is installed first, and Params() of a bitmap is then required to be a TIOParams.
  InstallIOParamsFactory();
  TOXBitmap a, b;
  a.SetParamsEnabled(true);
  b.SetParamsEnabled(true);
  auto* pa = dynamic_cast<TIOParams*>(a.Params());
  ASSERT_NE(pa, nullptr);
  pa->SetDpiX(42);
  // The two bitmaps hold separate parameter objects, so the 42 set on a can reach b only through
  // Assign.
  b.Params()->Assign(*a.Params());
  EXPECT_EQ(dynamic_cast<TIOParams*>(b.Params())->DpiX(), 42);
}

}  // namespace
}  // namespace ox
