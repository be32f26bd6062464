/*
 * Checks the file and buffered-read streams against their contracts. TOXWideFileStream must raise
 * EOXFileError naming the full path when an open fails, and must read back what it wrote.
 * TOXBufferedReadStream must return exactly the source's bytes for buffer sizes from 0 up to
 * larger than the data, and must report end only after a read comes up short. In relative mode it
 * presents the source from the source's current position as position 0, and when destroyed it
 * leaves the source at the logical position.
 */
#include "io/file_streams.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <numeric>

#include "image/exceptions.h"
#include "support/temp_dir_guard.h"

namespace ox {
namespace {

// Returns n bytes counting up from 0 (wrapping past 255), so each byte equals its own offset and a
// read at offset k can be checked against k.
std::vector<uint8_t> Bytes(int n) {
  std::vector<uint8_t> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), uint8_t(0));
  return v;
}

TEST(WideFileStream, OpenErrorsNameTheFullPath) {
  char cwd[4096];
  // The expected message is built from the working directory, so a relative name must be reported
  // resolved to a full path.
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  try {
    TOXWideFileStream s("no-such-file.bmp", TOXWideFileStream::fmOpenRead);
    FAIL() << "must raise";
  } catch (const EOXFileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + std::string(cwd) + "/no-such-file.bmp\". No such file or directory");
  }
  EXPECT_THROW(TOXWideFileStream("/no-such-dir/x", TOXWideFileStream::fmCreate), EOXFileError);
  EXPECT_THROW(TOXWideFileStream("/tmp", TOXWideFileStream::fmOpenRead), EOXFileError) << "a folder is no file";
}

TEST(WideFileStream, CreateWriteAndReadBack) {
  oxtest::TempDirGuard temp;
  const std::string name = temp.Path() + "f.bin";
  {
    TOXWideFileStream out(name, TOXWideFileStream::fmCreate);
    const auto data = Bytes(100);
    EXPECT_EQ(out.Write(data.data(), 100), 100);
  }
  TOXWideFileStream in(name, TOXWideFileStream::fmOpenRead | TOXWideFileStream::fmShareDenyWrite);
  EXPECT_EQ(in.Size(), 100);
  uint8_t b[4];
  in.Seek(50, soBeginning);
  EXPECT_EQ(in.Read(b, 4), 4);
  // After the seek to 50 the first byte read must be 50, because Bytes makes each value equal its
  // offset.
  EXPECT_EQ(b[0], 50);
  std::remove(name.c_str());
}

TEST(BufferedReadStream, ReadsLikeTheSourceWithAnyBufferSize) {
  const auto data = Bytes(250);
  // Sizes 0 and 1 are degenerate buffers; 7 and 16 do not divide 250, so reads straddle refills;
  // 1024 holds the whole source at once.
  for (int32_t size : {0, 1, 7, 16, 1024}) {
    TOXMemoryStream src(data);
    TOXBufferedReadStream s(src, size, false);
    EXPECT_EQ(s.Size(), 250);
    std::vector<uint8_t> got(250);
    int64_t done = 0;
    // Request sizes cycle 1, 2, …, 13, 1, … and are clipped to what is left, so reads of many
    // small lengths cross buffer borders at varying offsets.
    for (int step = 1; done < 250; step = step % 13 + 1) done += s.Read(got.data() + done, std::min<int64_t>(step, 250 - done));
    EXPECT_EQ(got, data) << size;
    // Reading exactly 250 bytes does not yet set ReachedEnd; only the following read that returns
    // 0 does.
    EXPECT_FALSE(s.ReachedEnd());
    uint8_t extra;
    EXPECT_EQ(s.Read(&extra, 1), 0);
    EXPECT_TRUE(s.ReachedEnd());
    // Ten back from the end of 250 bytes is offset 240, whose byte is 240.
    s.Seek(-10, soEnd);
    EXPECT_EQ(s.Read(&extra, 1), 1);
    EXPECT_EQ(extra, 240);
  }
}

TEST(BufferedReadStream, RelativeModeStartsAtTheSourcePosition) {
  TOXMemoryStream src(Bytes(100));
  src.Seek(40, soBeginning);
  {
    // Source position 40 becomes position 0 here, and the size shrinks to the remaining 100 - 40 =
    // 60 bytes.
    TOXBufferedReadStream s(src, 16, true);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(s.Size(), 60);
    uint8_t b;
    s.Read(&b, 1);
    EXPECT_EQ(b, 40);
    s.Seek(5, soBeginning);
  }
  // Logical position 5 plus the starting offset 40 gives 45 in the source.
  EXPECT_EQ(src.Position(), 45) << "the source is left at the logical position";
  TOXBufferedReadStream absolute(src, 16, false);
  EXPECT_EQ(absolute.Position(), 45);
}

TEST(BufferedReadStream, WritingRaises) {
  TOXMemoryStream src(Bytes(4));
  TOXBufferedReadStream s(src, 16, false);
  try {
    s.Write("x", 1);
    FAIL();
  } catch (const EOXException& e) {
    EXPECT_STREQ(e.what(), "TOXBufferedReadStream cannot write!");
  }
}

}  // namespace
}  // namespace ox
