// The GIF pieces library start-up installs, the parameters' GIF defaults,
// and a load without any LZW decompressor.
#include <gtest/gtest.h>

#include "formats/gif/gif_lzw.h"
#include "formats/gif/gif_test_run.h"
#include "image/settings.h"
#include "io/builtin_readers.h"

namespace ox {
namespace {

using namespace oxtest::gif;

// Puts the settings' GIF decompressor back, however the test ends.
class DecompressorGuard {
 public:
  DecompressorGuard() : fSaved(OXGlobalSettings().DefGIF_LZWDECOMPFUNC()) {}
  ~DecompressorGuard() { OXGlobalSettings().SetDefGIF_LZWDECOMPFUNC(fSaved); }
  DecompressorGuard(const DecompressorGuard&) = delete;
  DecompressorGuard& operator=(const DecompressorGuard&) = delete;

 private:
  TGIFLZWDecompFunc fSaved;
};

TEST(GifStartUp, InstallsTheDefaultDecompressorAndTheReader) {
  OXInitializeLibrary();
  EXPECT_EQ(OXGlobalSettings().DefGIF_LZWDECOMPFUNC(), &GIFLZWDecompress);
  const TOXBuiltinReaderInfo* reader = BuiltinReader(2);
  ASSERT_NE(reader, nullptr);
  EXPECT_TRUE(reader->ResultFromAborting);
}

TEST(GifStartUp, WithoutAnyDecompressorFramesAreRefusedWithAReason) {
  DecompressorGuard guard;
  OXInitializeLibrary();
  OXGlobalSettings().SetDefGIF_LZWDECOMPFUNC(nullptr);
  File file;
  file.global = BlackWhite();
  file.frames = {Solid(0, 0, 1, 1, 1)};
  auto run = ReadGIF(Build(file));
  EXPECT_TRUE(run->Aborting);
  EXPECT_NE(run->Error.find("decompressor"), std::string::npos) << run->Error;
  // A decompressor named by the load still works.
  auto named = ReadGIF(Build(file), [](TIOParams& p) { p.GIF_LZWDecompFunc = &GIFLZWDecompress; });
  EXPECT_FALSE(named->Aborting) << named->Error;
}

TEST(GifParams, DefaultsAndResetInfo) {
  TIOParams p;
  EXPECT_EQ(p.GIF_ImageIndex, 0);
  EXPECT_EQ(p.GIF_LZWDecompFunc, nullptr);
  EXPECT_FALSE(p.GIF_RAWLoad);
  EXPECT_EQ(p.GIF_Action, ioGIF_None);
  p.GIF_Comments = {"a"};
  p.GIF_WinWidth = 9;
  p.ResetInfo();
  EXPECT_TRUE(p.GIF_Comments.empty());
  EXPECT_EQ(p.GIF_WinWidth, 9);  // not a text list: the next reader overwrites it
  p.SetImageIndex(4);
  EXPECT_EQ(p.GIF_ImageIndex, 4);
  p.SetDefaultParams();
  EXPECT_EQ(p.GIF_WinWidth, 0);
  EXPECT_EQ(p.GIF_ImageIndex, 0);
}

TEST(GifParams, AFileWithoutGlobalTableDoesNotKeepThePreviousBackground) {
  File file;
  file.frames = {Solid(0, 0, 1, 1, 0)};
  file.frames[0].local = {1, 2, 3, 4, 5, 6};
  auto run = ReadGIF(Build(file), [](TIOParams& p) { p.GIF_Background = Rgb(9, 9, 9); });
  EXPECT_EQ(run->Params.GIF_Background, Rgb(0, 0, 0));
}

}  // namespace
}  // namespace ox
