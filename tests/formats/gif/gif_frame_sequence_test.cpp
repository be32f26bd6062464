// The frames of an animation read one after the other: each equals a load
// of that frame by the input component, and each frame is decoded once.
#include "formats/gif/gif_frame_sequence.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "formats/gif/gif_lzw.h"
#include "formats/gif/gif_test_run.h"
#include "io/file_format_registry.h"
#include "io/orvex_io.h"
#include "support/temp_dir_guard.h"

namespace ox {
namespace {

using namespace oxtest::gif;

// A file of the bytes that is gone again when the test ends.
class GifOnDisk {
 public:
  // Writes the bytes in binary to anim.gif. The name is appended directly to folder, so folder is
  // expected to end with a separator. The temporary ofstream closes at the end of the statement,
  // so the file is complete before any test opens it.
  GifOnDisk(const std::string& folder, const Bytes& bytes) : fPath(folder + "anim.gif") {
    std::ofstream(fPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Removes the file on destruction; the result of std::remove is ignored.
  ~GifOnDisk() { std::remove(fPath.c_str()); }
  const std::string& Path() const { return fPath; }

 private:
  std::string fPath;
};

// Every disposal, transparency, an empty frame, and frames that reach past
// the logical screen later on (so the image grows from frame 4).
File Mixed() {
  // holes is a yellow 4x4 frame whose indices 5 and 10, the pixels (1,1) and (2,2), are index 0;
  // With then marks index 0 as transparent.
  Frame holes = Solid(0, 0, 4, 4, 5);
  holes.indices[5] = holes.indices[10] = 0;
  File file = Animation({Solid(0, 0, 4, 4, 1), With(Solid(1, 1, 2, 2, 2), 2), With(holes, 3, 0),
                         With(Solid(2, 0, 2, 2, 3), 1), Solid(3, 3, 3, 2, 0), With(Solid(0, 4, 1, 1, 5), 3),
                         Solid(5, 0, 1, 1, 2)});
  // Frame 3 gets width 0 and a minimal data block, so it draws nothing but keeps its place in the
  // count.
  file.frames[3].width = 0;
  file.frames[3].rawData = {2, 2, 0x4C, 0x01, 0};
  return file;
}

// Size and alpha presence are asserted first, because a mismatch there would send the pixel loop
// outside one bitmap. Then every pixel, and every alpha value where present, is compared, with the
// frame number in each message.
void ExpectSameImage(TOXBitmap& a, TOXBitmap& b, int frame) {
  ASSERT_EQ(a.Width(), b.Width()) << "frame " << frame;
  ASSERT_EQ(a.Height(), b.Height()) << "frame " << frame;
  EXPECT_EQ(a.PixelFormat(), b.PixelFormat()) << "frame " << frame;
  ASSERT_EQ(a.HasAlphaChannel(), b.HasAlphaChannel()) << "frame " << frame;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x) {
      EXPECT_EQ(a.Pixels(x, y), b.Pixels(x, y)) << "frame " << frame << " at " << x << "," << y;
      if (a.HasAlphaChannel()) {
        EXPECT_EQ(a.AlphaChannel()->Pixels_ox8(x, y), b.AlphaChannel()->Pixels_ox8(x, y))
            << "frame " << frame << " at " << x << "," << y;
      }
    }
}

// temp_ supplies the folder GifOnDisk writes into, and SetUp initialises the library before each
// test.
class GifFrameSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override { OXInitializeLibrary(); }
  oxtest::TempDirGuard temp_;
};

// The whole sequence is read twice, in default and in native format. Each frame, read in order, is
// checked against a separate TOrvexIO load of the same index: same pixels, sizes and sample
// layout, and params carrying its own index and the total count. After the last frame, ReadNext
// must return false.
TEST_F(GifFrameSequenceTest, EveryFrameEqualsTheLoadOfThatFrame) {
  const File file = Mixed();
  for (bool native : {false, true}) {
    GifOnDisk gif(temp_.Path(), Build(file));
    TIOParams settings;
    settings.IsNativePixelFormat = native;
    TGIFFrameSequence frames;
    ASSERT_TRUE(frames.Open(gif.Path(), settings)) << frames.FailReason();
    ASSERT_EQ(frames.FrameCount(), int32_t(file.frames.size()));
    for (int32_t i = 0; i < frames.FrameCount(); ++i) {
      ASSERT_EQ(frames.NextFrame(), i);
      TOXBitmap bitmap;
      TIOParams params;
      ASSERT_TRUE(frames.ReadNext(bitmap, params)) << "frame " << i << ": " << frames.FailReason();
      TOrvexIO io;
      io.Params().IsNativePixelFormat = native;
      io.Params().SetImageIndex(i);
      ASSERT_TRUE(io.LoadFromFile(gif.Path(), ioGIF)) << io.LastError();
      ExpectSameImage(bitmap, *io.OXBitmap(), i);
      const TIOParams& loaded = io.Params();
      EXPECT_EQ(params.Width, loaded.Width) << "frame " << i;
      EXPECT_EQ(params.Height, loaded.Height) << "frame " << i;
      EXPECT_EQ(params.OriginalWidth, loaded.OriginalWidth) << "frame " << i;
      EXPECT_EQ(params.OriginalHeight, loaded.OriginalHeight) << "frame " << i;
      EXPECT_EQ(params.BitsPerSample, loaded.BitsPerSample) << "frame " << i;
      EXPECT_EQ(params.SamplesPerPixel, loaded.SamplesPerPixel) << "frame " << i;
      EXPECT_EQ(params.GIF_ImageIndex, i);
      EXPECT_EQ(params.ImageCount(), frames.FrameCount());
    }
    TOXBitmap past;
    TIOParams pastParams;
    EXPECT_FALSE(frames.ReadNext(past, pastParams));
  }
}

// A counting decoder hook shows that reading all 60 frames in order calls the decoder exactly 60
// times, so no frame is decoded twice as the sequence advances.
TEST_F(GifFrameSequenceTest, EachFrameIsDecodedOnce) {
  static int calls;
  calls = 0;
  std::vector<Frame> many;
  for (int i = 0; i < 60; ++i) many.push_back(Solid(i % 4, (i / 4) % 4, 1, 1, uint8_t(i % 6)));
  GifOnDisk gif(temp_.Path(), Build(Animation(many)));
  TIOParams settings;
  settings.GIF_LZWDecompFunc = [](TOXStream& s, int32_t h, int32_t w, bool il, uint8_t* data) {
    ++calls;
    GIFLZWDecompress(s, h, w, il, data);
  };
  TGIFFrameSequence frames;
  ASSERT_TRUE(frames.Open(gif.Path(), settings)) << frames.FailReason();
  TOXBitmap bitmap;
  TIOParams params;
  int32_t read = 0;
  while (frames.ReadNext(bitmap, params)) ++read;
  EXPECT_EQ(read, 60);
  EXPECT_EQ(calls, 60);
}

// Frame 1 cannot be decoded, so the second ReadNext fails with a reason. The sequence stays
// finished: a further ReadNext also returns false rather than moving on to frame 2.
TEST_F(GifFrameSequenceTest, ADamagedFrameEndsTheSequence) {
  File file = Animation({Solid(0, 0, 4, 4, 1), Solid(1, 1, 2, 2, 2), Solid(0, 0, 1, 1, 3)});
  file.frames[1].rawData = {1, 2, 0x12, 0x34, 0};  // code size 1: cannot be decoded
  GifOnDisk gif(temp_.Path(), Build(file));
  TGIFFrameSequence frames;
  ASSERT_TRUE(frames.Open(gif.Path(), TIOParams()));
  TOXBitmap bitmap;
  TIOParams params;
  EXPECT_TRUE(frames.ReadNext(bitmap, params));
  EXPECT_FALSE(frames.ReadNext(bitmap, params));
  EXPECT_FALSE(frames.FailReason().empty());
  EXPECT_FALSE(frames.ReadNext(bitmap, params));
}

// Open refuses a single-frame file and a missing file alike, giving a reason each time. After a
// failed Open, ReadNext returns false.
TEST_F(GifFrameSequenceTest, StillImagesAndMissingFilesAreNoAnimation) {
  GifOnDisk still(temp_.Path(), Build(Animation({Solid(0, 0, 4, 4, 1)})));
  TGIFFrameSequence frames;
  EXPECT_FALSE(frames.Open(still.Path(), TIOParams()));
  EXPECT_FALSE(frames.FailReason().empty());
  EXPECT_FALSE(frames.Open(temp_.Path() + "missing.gif", TIOParams()));
  EXPECT_FALSE(frames.FailReason().empty());
  TOXBitmap bitmap;
  TIOParams params;
  EXPECT_FALSE(frames.ReadNext(bitmap, params));
}

}  // namespace
}  // namespace ox
