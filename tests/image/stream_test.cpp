/*
 * Tests the stream classes, the temporary-file factory and the lookup of the system temporary
 * folder. One parameterised fixture runs the same read, write, seek and resize cases on a memory
 * stream and on a file stream made by CreateTemporaryFileStream, because both kinds must behave
 * alike. Separate tests then cover behaviour that only one kind has: position clamping on a memory
 * stream, and 64-bit offsets and descriptor closing on a file stream. The remaining tests check
 * the temporary file's name, its permissions and unlinking, and how the TMPDIR variable is turned
 * into a folder path.
 */
#include "image/stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_dir_guard.h"

namespace {

using ox::TOXHandleStream;
using ox::TOXMemoryStream;
using ox::TOXStream;

// Byte i is seed + 7*i modulo 256, so with seed 1 the bytes run 1, 8, 15, ...; because 7 and 256
// share no factor, the first 256 bytes are all different, which lets a misplaced byte show up in
// comparisons.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7);
  return v;
}

// The same behaviour is expected of every stream, so the common cases run on
// both kinds.
enum class Kind { Memory, File };

// The file stream is created inside the guard's temporary folder. guard_ is declared before
// stream_, so members are destroyed in reverse order and the stream is closed before the guard
// clears the folder.
class AnyStreamTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (GetParam() == Kind::Memory) {
      stream_ = std::make_unique<TOXMemoryStream>();
    } else {
      std::string name;
      stream_ = ox::CreateTemporaryFileStream(guard_.Path(), "TST", name);
      // An ASSERT in SetUp stops the test before its body would use a null stream.
      ASSERT_NE(stream_, nullptr) << name;
    }
  }
  oxtest::TempDirGuard guard_;
  std::unique_ptr<TOXStream> stream_;
};

// Write returns the number of bytes written, and both the position and the size advance by that
// number.
TEST_P(AnyStreamTest, WrittenBytesReadBack) {
  const auto data = Pattern(100);
  EXPECT_EQ(stream_->Write(data.data(), 100), 100);
  EXPECT_EQ(stream_->Position(), 100);
  EXPECT_EQ(stream_->Size(), 100);
  stream_->SetPosition(0);
  std::vector<uint8_t> back(100);
  EXPECT_TRUE(stream_->ReadExact(back.data(), 100));
  EXPECT_EQ(back, data);
}

// Starting at 6 in a 10-byte stream, only 4 bytes remain, so Read returns the short count 4.
// Further reads return 0, and ReadExact fails because it needs the full count.
TEST_P(AnyStreamTest, ReadStopsAtTheEnd) {
  const auto data = Pattern(10);
  stream_->Write(data.data(), 10);
  stream_->SetPosition(6);
  std::vector<uint8_t> back(10, 0xEE);
  EXPECT_EQ(stream_->Read(back.data(), 10), 4);
  EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 4), std::vector<uint8_t>(data.begin() + 6, data.end()));
  // The 0xEE fill shows that Read leaves the rest of the buffer untouched.
  EXPECT_EQ(back[4], 0xEE) << "nothing is written past what was read";
  EXPECT_EQ(stream_->Read(back.data(), 10), 0);
  EXPECT_FALSE(stream_->ReadExact(back.data(), 1));
}

// Seeking past the end is allowed; the following write grows the stream and fills the 5-byte gap
// with zeros.
TEST_P(AnyStreamTest, WriteAfterSeekPastTheEndLeavesZeroGap) {
  const uint8_t one = 0xAB;
  EXPECT_EQ(stream_->Seek(5, ox::soBeginning), 5);
  EXPECT_EQ(stream_->Write(&one, 1), 1);
  EXPECT_EQ(stream_->Size(), 6);
  stream_->SetPosition(0);
  std::vector<uint8_t> back(6);
  ASSERT_TRUE(stream_->ReadExact(back.data(), 6));
  EXPECT_EQ(back, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0xAB}));
}

// Each row sets a start position first. That start only matters for soCurrent: for example {6, -2,
// soEnd} gives 20 - 2 = 18 whatever the start. A position past the end (30) is accepted, while any
// result below zero (-1, 4 - 5, 20 - 21) is refused with -1 and the position stays where it was.
TEST_P(AnyStreamTest, SeekOrigins) {
  const auto data = Pattern(20);
  stream_->Write(data.data(), 20);
  struct Case {
    int64_t start, offset;
    ox::TOXSeekOrigin origin;
    int64_t expected;  // -1: refused, position unchanged
  };
  const Case cases[] = {
      {0, 7, ox::soBeginning, 7}, {7, 3, ox::soCurrent, 10}, {10, -4, ox::soCurrent, 6},
      {6, -2, ox::soEnd, 18},     {3, 0, ox::soEnd, 20},     {4, 30, ox::soBeginning, 30},
      {4, -1, ox::soBeginning, -1}, {4, -5, ox::soCurrent, -1}, {4, -21, ox::soEnd, -1},
  };
  for (const Case& c : cases) {
    stream_->SetPosition(c.start);
    EXPECT_EQ(stream_->Seek(c.offset, c.origin), c.expected) << c.start << " " << c.offset << " " << int(c.origin);
    EXPECT_EQ(stream_->Position(), c.expected < 0 ? c.start : c.expected);
  }
}

// Growing pads with zero bytes and keeps the old contents; shrinking cuts the data, and a negative
// size is refused with the size unchanged.
TEST_P(AnyStreamTest, SetSizeGrowsWithZerosAndShrinks) {
  const auto data = Pattern(8);
  stream_->Write(data.data(), 8);
  EXPECT_TRUE(stream_->SetSize(12));
  EXPECT_EQ(stream_->Size(), 12);
  stream_->SetPosition(0);
  std::vector<uint8_t> back(12);
  ASSERT_TRUE(stream_->ReadExact(back.data(), 12));
  EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 8), data);
  EXPECT_EQ(std::vector<uint8_t>(back.begin() + 8, back.end()), std::vector<uint8_t>(4, 0));

  EXPECT_TRUE(stream_->SetSize(3));
  EXPECT_EQ(stream_->Size(), 3);
  stream_->SetPosition(0);
  EXPECT_EQ(stream_->Read(back.data(), 12), 3);
  EXPECT_FALSE(stream_->SetSize(-1));
  EXPECT_EQ(stream_->Size(), 3);
}

// Zero and negative counts move no bytes and change neither the size nor the position.
TEST_P(AnyStreamTest, NonPositiveCountsMoveNothing) {
  uint8_t b = 1;
  EXPECT_EQ(stream_->Write(&b, 0), 0);
  EXPECT_EQ(stream_->Write(&b, -5), 0);
  EXPECT_EQ(stream_->Read(&b, -5), 0);
  EXPECT_EQ(stream_->Size(), 0);
  EXPECT_EQ(stream_->Position(), 0);
}

// The lambda gives each instantiation a readable suffix ("Memory" or "File") in the test names.
INSTANTIATE_TEST_SUITE_P(Kinds, AnyStreamTest, ::testing::Values(Kind::Memory, Kind::File),
                         [](const auto& info) { return info.param == Kind::Memory ? "Memory" : "File"; });

// Shrinking to 4 while the position is 8 moves the position back to the new end, 4, and the
// backing vector shrinks with the stream.
TEST(MemoryStreamTest, ShrinkingBelowThePositionPullsItBack) {
  TOXMemoryStream s(Pattern(10));
  s.SetPosition(8);
  EXPECT_TRUE(s.SetSize(4));
  EXPECT_EQ(s.Position(), 4);
  EXPECT_EQ(s.Data().size(), 4u);
}

// far is 5 GiB + 3 = 5368709123, larger than any 32-bit offset, so seeking there, reporting the
// size and seeking -1 from the end all have to work in 64 bits.
TEST(HandleStreamTest, PositionsBeyondFourGigabytes) {
  oxtest::TempDirGuard guard;
  std::string name;
  auto s = ox::CreateTemporaryFileStream(guard.Path(), "TST", name);
  ASSERT_NE(s, nullptr);
  // Sparse: the file takes one block on disk, but every offset must be
  // carried in 64 bits.
  const int64_t far = (int64_t(5) << 30) + 3;
  ASSERT_EQ(s->Seek(far, ox::soBeginning), far);
  const uint8_t b = 0x5A;
  ASSERT_EQ(s->Write(&b, 1), 1);
  EXPECT_EQ(s->Size(), far + 1);
  EXPECT_EQ(s->Seek(-1, ox::soEnd), far);
  uint8_t back = 0;
  EXPECT_EQ(s->Read(&back, 1), 1);
  EXPECT_EQ(back, 0x5A);
}

// Once the stream is destroyed its descriptor must be closed, which fcntl reports as -1 with errno
// EBADF.
TEST(HandleStreamTest, ClosesItsDescriptor) {
  oxtest::TempDirGuard guard;
  std::string name;
  auto s = ox::CreateTemporaryFileStream(guard.Path(), "TST", name);
  ASSERT_NE(s, nullptr);
  const int fd = s->Handle();
  s.reset();
  // errno is cleared so that the check below sees only the error set by fcntl.
  errno = 0;
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  EXPECT_EQ(errno, EBADF);
}

// --- Temporary files ---

TEST(TemporaryFileTest, NameFollowsTheRule) {
  // The name is the folder path, which ends in a slash, followed by the prefix, "-", eight
  // upper-case hex digits and ".tmp".
  oxtest::TempDirGuard guard;
  std::string name;
  auto s = ox::CreateTemporaryFileStream(guard.Path(), "IMG", name);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(name.rfind(guard.Path(), 0), 0u) << name;
  const std::string leaf = name.substr(guard.Path().size());
  std::smatch m;
  ASSERT_TRUE(std::regex_match(leaf, m, std::regex("IMG-([0-9A-F]{8})\\.tmp"))) << leaf;
  // The number is drawn from 0 .. 2147483646.
  EXPECT_LE(std::stoul(m[1].str(), nullptr, 16), 2147483646ul);
}

// The file is a regular file with mode 0600, it is unlinked as soon as it is created (no links, no
// entry left in the folder), and its descriptor carries FD_CLOEXEC.
TEST(TemporaryFileTest, IsPrivateUnlinkedAndNotInherited) {
  oxtest::TempDirGuard guard;
  std::string name;
  auto s = ox::CreateTemporaryFileStream(guard.Path(), "IMG", name);
  ASSERT_NE(s, nullptr);
  struct stat st {};
  ASSERT_EQ(fstat(s->Handle(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // Masking with 07777 keeps only the permission bits, dropping the file-type bits.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_nlink, 0u) << "unlinked at once";
  EXPECT_NE(access(name.c_str(), F_OK), 0);
  EXPECT_EQ(guard.EntryCount(), 0);
  EXPECT_TRUE(fcntl(s->Handle(), F_GETFD) & FD_CLOEXEC);
}

// When the folder has no trailing slash, the factory inserts one between the folder and the file
// name.
TEST(TemporaryFileTest, FolderWithoutTrailingSlashStillHoldsTheFile) {
  oxtest::TempDirGuard guard;
  std::string dir = guard.Path();
  dir.pop_back();
  std::string name;
  auto s = ox::CreateTemporaryFileStream(dir, "IMG", name);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(name.rfind(dir + "/IMG-", 0), 0u) << name;
}

// On failure the factory returns null but still fills in the name it tried, so callers can report
// it.
TEST(TemporaryFileTest, UnusableFolderGivesNullAndTheNameTried) {
  oxtest::TempDirGuard guard;
  // A plain file where a folder is expected, and a folder that does not
  // exist (permissions cannot be relied on: tests may run as root).
  const std::string plainFile = guard.Path() + "plain";
  // open creates an empty plain file and the descriptor is closed at once; only the path is
  // needed.
  close(open(plainFile.c_str(), O_CREAT | O_WRONLY, 0600));
  for (const std::string& dir : {plainFile + "/", guard.Path() + "missing/"}) {
    std::string name;
    EXPECT_EQ(ox::CreateTemporaryFileStream(dir, "IMG", name), nullptr) << dir;
    EXPECT_EQ(name.rfind(dir + "IMG-", 0), 0u) << name;
  }
  unlink(plainFile.c_str());
}

// Each byte written through one stream must not be visible through the other, so each call must
// open its own file.
TEST(TemporaryFileTest, EachCallGetsItsOwnFile) {
  oxtest::TempDirGuard guard;
  std::string name1, name2;
  auto a = ox::CreateTemporaryFileStream(guard.Path(), "IMG", name1);
  auto b = ox::CreateTemporaryFileStream(guard.Path(), "IMG", name2);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const uint8_t x = 1, y = 2;
  a->Write(&x, 1);
  b->Write(&y, 1);
  a->SetPosition(0);
  uint8_t back = 0;
  a->Read(&back, 1);
  EXPECT_EQ(back, 1) << "the two streams must not share a file";
}

// Saves TMPDIR in SetUp and puts it back, or removes it again, in TearDown, because the test
// changes this process-wide variable.
class SystemTempDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("TMPDIR")) saved_ = old, hadValue_ = true;
  }
  void TearDown() override {
    if (hadValue_)
      setenv("TMPDIR", saved_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  std::string saved_;
  bool hadValue_ = false;
};

// An unset or empty TMPDIR falls back to /tmp/, and a trailing slash is appended only when it is
// missing, never doubled.
TEST_F(SystemTempDirectoryTest, EndsWithSlash) {
  struct Case {
    const char* tmpdir;  // null: unset
    const char* expected;
  };
  const Case cases[] = {{nullptr, "/tmp/"}, {"", "/tmp/"}, {"/var/tmp", "/var/tmp/"}, {"/scratch/", "/scratch/"}};
  for (const Case& c : cases) {
    if (c.tmpdir)
      setenv("TMPDIR", c.tmpdir, 1);
    else
      unsetenv("TMPDIR");
    EXPECT_EQ(ox::SystemTempDirectory(), c.expected) << (c.tmpdir ? c.tmpdir : "(unset)");
  }
}

}  // namespace
