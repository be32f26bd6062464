#include "image/file_buffer.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "image/settings.h"
#include "support/open_files.h"
#include "support/temp_dir_guard.h"

namespace {

using ox::TOXDataAccess;
using ox::TOXFileBuffer;

const TOXDataAccess kReadWrite{ox::oxdRead, ox::oxdWrite};
const TOXDataAccess kReadOnly{ox::oxdRead};
const TOXDataAccess kWriteOnly{ox::oxdWrite};

std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 13 + (i >> 8));
  return v;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t count) {
  return std::vector<uint8_t>(v.begin() + from, v.begin() + from + count);
}

std::vector<uint8_t> ReadBack(TOXFileBuffer& fb, int64_t pos, int64_t count) {
  std::vector<uint8_t> v(size_t(count), 0xEE);
  EXPECT_TRUE(fb.ReadAt(pos, v.data(), count));
  return v;
}

// The open descriptor that refers to a file of this name (the kernel shows
// an unlinked file as "<name> (deleted)"); -1 when none.
int FindOpenDescriptor(const std::string& name) {
  if (name.empty()) return -1;
  int found = -1;
  DIR* d = opendir("/proc/self/fd");
  if (!d) return -1;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    char target[4096];
    const std::string link = std::string("/proc/self/fd/") + e->d_name;
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    target[n] = 0;
    if (std::string(target).rfind(name, 0) == 0) found = std::atoi(e->d_name);
  }
  closedir(d);
  return found;
}

// Every behaviour of the store must hold for the temporary file and for the
// memory stream alike.
class FileBufferTest : public ::testing::TestWithParam<bool> {
 protected:
  bool UseDisk() const { return GetParam(); }
  void Allocate(int64_t size) {
    ASSERT_TRUE(fb_.AllocateFile(size, "IMG", UseDisk())) << fb_.LastError();
    ASSERT_TRUE(fb_.WriteAt(0, Pattern(size_t(size)).data(), size));
  }
  oxtest::TempDirGuard guard_;  // declared first: checked after fb_ is gone
  TOXFileBuffer fb_;
};

TEST_P(FileBufferTest, AllocatesZeroedStoreOfTheSize) {
  ASSERT_TRUE(fb_.AllocateFile(1000, "IMG", UseDisk()));
  EXPECT_TRUE(fb_.IsAllocated());
  EXPECT_EQ(fb_.OnDisk(), UseDisk());
  EXPECT_EQ(fb_.Size(), 1000);
  EXPECT_EQ(ReadBack(fb_, 0, 1000), std::vector<uint8_t>(1000, 0));
  EXPECT_EQ(guard_.EntryCount(), 0) << "the file is unlinked at once";
  EXPECT_TRUE(fb_.LastError().empty());
}

TEST_P(FileBufferTest, MappedBytesAreWrittenBackWithWriteAccess) {
  Allocate(4096);
  uint8_t* p = fb_.Map(100, 50, kReadWrite);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(p, p + 50), Slice(Pattern(4096), 100, 50));
  std::memset(p, 0x77, 50);
  EXPECT_EQ(fb_.MappedCount(), 1);
  EXPECT_TRUE(fb_.UnMap(p));
  EXPECT_EQ(fb_.MappedCount(), 0);
  EXPECT_EQ(ReadBack(fb_, 100, 50), std::vector<uint8_t>(50, 0x77));
  // The neighbours are untouched.
  EXPECT_EQ(ReadBack(fb_, 99, 1)[0], Pattern(4096)[99]);
  EXPECT_EQ(ReadBack(fb_, 150, 1)[0], Pattern(4096)[150]);
}

TEST_P(FileBufferTest, ReadOnlyMappingIsNotWrittenBack) {
  Allocate(256);
  uint8_t* p = fb_.Map(0, 256, kReadOnly);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x11, 256);
  fb_.UnMap(p);
  EXPECT_EQ(ReadBack(fb_, 0, 256), Pattern(256));
}

TEST_P(FileBufferTest, WriteOnlyMappingDoesNotReadTheStore) {
  Allocate(256);
  uint8_t* p = fb_.Map(16, 64, kWriteOnly);
  ASSERT_NE(p, nullptr);
  // Not read: the block starts zeroed, never with the store's bytes.
  EXPECT_EQ(std::vector<uint8_t>(p, p + 64), std::vector<uint8_t>(64, 0));
  p[0] = 0x42;
  fb_.UnMap(p);
  EXPECT_EQ(ReadBack(fb_, 16, 1)[0], 0x42);
  EXPECT_EQ(ReadBack(fb_, 17, 1)[0], 0) << "the whole block is written back";
}

TEST_P(FileBufferTest, RangesOutsideTheStoreAreRefused) {
  Allocate(1000);
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    int64_t pos, size;
  };
  const Case cases[] = {{-1, 10}, {0, 0}, {0, -1}, {995, 10}, {1000, 1}, {0, 1001}, {kMax, 1}, {1, kMax}, {kMax, kMax}};
  for (const Case& c : cases) {
    EXPECT_EQ(fb_.Map(c.pos, c.size, kReadWrite), nullptr) << c.pos << "+" << c.size;
    // ReadAt must refuse the same ranges (only tried where a buffer of the
    // asked size can exist).
    if (c.size > 0 && c.size <= 2000) {
      std::vector<uint8_t> buf(size_t(c.size));
      EXPECT_FALSE(fb_.ReadAt(c.pos, buf.data(), c.size)) << c.pos << "+" << c.size;
    }
  }
  EXPECT_EQ(fb_.MappedCount(), 0);
  // The last byte is still reachable.
  uint8_t* p = fb_.Map(999, 1, kReadOnly);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, Pattern(1000)[999]);
}

TEST_P(FileBufferTest, ReadAtAndWriteAtStayInsideTheStore) {
  Allocate(100);
  std::vector<uint8_t> buf(20, 0x99);
  EXPECT_FALSE(fb_.WriteAt(90, buf.data(), 20));
  EXPECT_EQ(fb_.Size(), 100) << "a write past the end must not grow the store";
  EXPECT_EQ(ReadBack(fb_, 90, 10), Slice(Pattern(100), 90, 10));
  EXPECT_FALSE(fb_.ReadAt(-1, buf.data(), 1));
  EXPECT_TRUE(fb_.ReadAt(100, buf.data(), 0));
}

TEST_P(FileBufferTest, UnMapAllWritesBackEveryWritableMapping) {
  Allocate(300);
  uint8_t* a = fb_.Map(0, 10, kReadWrite);
  uint8_t* b = fb_.Map(100, 10, kReadOnly);
  uint8_t* c = fb_.Map(200, 10, kWriteOnly);
  ASSERT_TRUE(a && b && c);
  std::memset(a, 1, 10);
  std::memset(b, 2, 10);
  std::memset(c, 3, 10);
  EXPECT_EQ(fb_.MappedCount(), 3);
  EXPECT_TRUE(fb_.UnMapAll());
  EXPECT_EQ(fb_.MappedCount(), 0);
  EXPECT_EQ(ReadBack(fb_, 0, 10), std::vector<uint8_t>(10, 1));
  EXPECT_EQ(ReadBack(fb_, 100, 10), Slice(Pattern(300), 100, 10));
  EXPECT_EQ(ReadBack(fb_, 200, 10), std::vector<uint8_t>(10, 3));
}

TEST_P(FileBufferTest, OverlappingMappingsLeaveTheNewestCopy) {
  Allocate(64);
  uint8_t* older = fb_.Map(0, 16, kReadWrite);
  uint8_t* newer = fb_.Map(8, 16, kReadWrite);
  ASSERT_TRUE(older && newer);
  std::memset(older, 0xA0, 16);
  std::memset(newer, 0xB0, 16);
  fb_.UnMapAll();
  EXPECT_EQ(ReadBack(fb_, 0, 8), std::vector<uint8_t>(8, 0xA0));
  EXPECT_EQ(ReadBack(fb_, 8, 16), std::vector<uint8_t>(16, 0xB0));
}

TEST_P(FileBufferTest, UnknownPointersAreIgnored) {
  Allocate(64);
  uint8_t* p = fb_.Map(0, 8, kReadWrite);
  uint8_t local[8];
  EXPECT_TRUE(fb_.UnMap(local));
  EXPECT_TRUE(fb_.UnMap(nullptr));
  EXPECT_EQ(fb_.MappedCount(), 1);
  fb_.UnMap(p);
  EXPECT_TRUE(fb_.UnMap(p)) << "a second UnMap of the same block is a no-op";
  EXPECT_EQ(fb_.MappedCount(), 0);
}

TEST_P(FileBufferTest, CopyToAnotherBufferKeepsThePosition) {
  // More than two copy blocks, with a ragged end.
  const int64_t size = 3 * 1048576 + 17;
  Allocate(size);
  TOXFileBuffer dest;
  ASSERT_TRUE(dest.AllocateFile(size, "IMG", !UseDisk()));
  const int64_t from = 5, count = size - 10;
  EXPECT_TRUE(fb_.CopyTo(dest, from, count));
  const auto src = Pattern(size_t(size));
  const auto got = ReadBack(dest, 0, size);
  EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + from), std::vector<uint8_t>(from, 0));
  EXPECT_TRUE(std::equal(got.begin() + from, got.begin() + from + count, src.begin() + from));
  EXPECT_EQ(std::vector<uint8_t>(got.begin() + from + count, got.end()), std::vector<uint8_t>(5, 0));
}

TEST_P(FileBufferTest, CopyToASmallerBufferIsRefused) {
  Allocate(100);
  TOXFileBuffer dest;
  ASSERT_TRUE(dest.AllocateFile(50, "IMG", UseDisk()));
  EXPECT_FALSE(fb_.CopyTo(dest, 40, 20));
  EXPECT_EQ(ReadBack(dest, 0, 50), std::vector<uint8_t>(50, 0));
  EXPECT_TRUE(fb_.CopyTo(dest, 30, 20));
}

TEST_P(FileBufferTest, CopyToAndFromAStream) {
  Allocate(1000);
  ox::TOXMemoryStream out;
  const uint8_t lead = 0xCC;
  out.Write(&lead, 1);
  EXPECT_TRUE(fb_.CopyTo(out, 10, 500));
  ASSERT_EQ(out.Size(), 501);
  EXPECT_TRUE(std::equal(out.Data().begin() + 1, out.Data().end(), Pattern(1000).begin() + 10));

  TOXFileBuffer back;
  ASSERT_TRUE(back.AllocateFile(600, "IMG", UseDisk()));
  out.SetPosition(1);
  EXPECT_TRUE(back.CopyFrom(50, out, 500));
  EXPECT_TRUE(std::equal(out.Data().begin() + 1, out.Data().end(), ReadBack(back, 50, 500).begin()));
}

TEST_P(FileBufferTest, CopyFromAShortSourceReportsFailure) {
  Allocate(100);
  ox::TOXMemoryStream in(std::vector<uint8_t>(30, 0x5C));
  EXPECT_FALSE(fb_.CopyFrom(0, in, 60));
  EXPECT_EQ(ReadBack(fb_, 0, 30), std::vector<uint8_t>(30, 0x5C)) << "what was there is kept";
  EXPECT_EQ(ReadBack(fb_, 30, 1)[0], Pattern(100)[30]);
  ox::TOXMemoryStream big(std::vector<uint8_t>(200, 1));
  EXPECT_FALSE(fb_.CopyFrom(50, big, 60)) << "the store does not grow";
  EXPECT_EQ(fb_.Size(), 100);
}

TEST_P(FileBufferTest, ReAllocateGrowsWithZerosAndShrinks) {
  Allocate(100);
  EXPECT_TRUE(fb_.ReAllocateFile(150));
  EXPECT_EQ(fb_.Size(), 150);
  EXPECT_EQ(ReadBack(fb_, 0, 100), Pattern(100));
  EXPECT_EQ(ReadBack(fb_, 100, 50), std::vector<uint8_t>(50, 0));
  EXPECT_TRUE(fb_.ReAllocateFile(40));
  EXPECT_EQ(fb_.Size(), 40);
  EXPECT_EQ(fb_.Map(30, 20, kReadOnly), nullptr);
  EXPECT_FALSE(fb_.ReAllocateFile(-1));
}

TEST_P(FileBufferTest, MappingBeyondAShrunkEndDoesNotRegrowTheStore) {
  Allocate(100);
  uint8_t* p = fb_.Map(80, 20, kReadWrite);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x3D, 20);
  ASSERT_TRUE(fb_.ReAllocateFile(90));
  EXPECT_TRUE(fb_.UnMap(p));
  EXPECT_EQ(fb_.Size(), 90);
  EXPECT_EQ(ReadBack(fb_, 80, 10), std::vector<uint8_t>(10, 0x3D));
}

TEST_P(FileBufferTest, DeAllocateReleasesEverything) {
  Allocate(100);
  fb_.Map(0, 10, kReadWrite);
  fb_.Map(20, 10, kReadOnly);
  fb_.DeAllocate();
  EXPECT_FALSE(fb_.IsAllocated());
  EXPECT_EQ(fb_.MappedCount(), 0);
  EXPECT_EQ(fb_.Size(), 0);
  EXPECT_EQ(fb_.Map(0, 10, kReadWrite), nullptr);
  uint8_t b;
  EXPECT_FALSE(fb_.ReadAt(0, &b, 1));
  EXPECT_FALSE(fb_.ReAllocateFile(10));
}

TEST_P(FileBufferTest, MappingsLeftAtDestructionAreFreed) {
  // LeakSanitizer reports the blocks if the destructor forgets them; the
  // store's file (for a disk store) must be closed as well.
  const int openBefore = oxtest::CountOpenFiles(guard_.Path());
  auto fb = std::make_unique<TOXFileBuffer>();
  ASSERT_TRUE(fb->AllocateFile(100, "IMG", UseDisk()));
  ASSERT_NE(fb->Map(0, 50, kReadWrite), nullptr);
  ASSERT_NE(fb->Map(50, 50, kReadOnly), nullptr);
  EXPECT_EQ(oxtest::CountOpenFiles(guard_.Path()), openBefore + (UseDisk() ? 1 : 0));
  fb.reset();
  EXPECT_EQ(oxtest::CountOpenFiles(guard_.Path()), openBefore);
}

INSTANTIATE_TEST_SUITE_P(Stores, FileBufferTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Disk" : "Memory"; });

// --- The temporary file itself ---

TEST(FileBufferDiskTest, TemporaryFileIsNamedPrivateAndAlreadyUnlinked) {
  oxtest::TempDirGuard guard;
  TOXFileBuffer fb;
  ASSERT_TRUE(fb.AllocateFile(4096, "IMG"));
  ASSERT_TRUE(fb.OnDisk());

  const std::string name = fb.FileName();  // a copy: DeAllocate clears it
  ASSERT_EQ(name.rfind(guard.Path(), 0), 0u) << name;
  EXPECT_TRUE(std::regex_match(name.substr(guard.Path().size()), std::regex("IMG-[0-9A-F]{8}\\.tmp"))) << name;

  // Gone from the folder although still open.
  EXPECT_EQ(guard.EntryCount(), 0);
  EXPECT_NE(access(name.c_str(), F_OK), 0);

  const int fd = FindOpenDescriptor(name);
  ASSERT_GE(fd, 0) << "the store keeps the file open";
  struct stat st {};
  ASSERT_EQ(fstat(fd, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_nlink, 0u);
  EXPECT_EQ(st.st_size, 4096);

  fb.DeAllocate();
  EXPECT_EQ(FindOpenDescriptor(name), -1) << "DeAllocate closes the file";
}

TEST(FileBufferDiskTest, EmptyDefTempPathUsesTheSystemFolder) {
  oxtest::TempDirGuard guard;  // restores DefTempPath afterwards
  ox::OXGlobalSettings().SetDefTempPath("");
  TOXFileBuffer fb;
  ASSERT_TRUE(fb.AllocateFile(10, "OXT"));
  EXPECT_EQ(fb.FileName().rfind(ox::SystemTempDirectory() + "OXT-", 0), 0u) << fb.FileName();
  EXPECT_NE(access(fb.FileName().c_str(), F_OK), 0);
}

TEST(FileBufferDiskTest, UnusableTempPathMakesAllocateFileFail) {
  oxtest::TempDirGuard guard;
  const std::string plainFile = guard.Path() + "plain";
  close(open(plainFile.c_str(), O_CREAT | O_WRONLY, 0600));
  for (const std::string& dir : {guard.Path() + "missing/", plainFile + "/"}) {
    ox::OXGlobalSettings().SetDefTempPath(dir);
    TOXFileBuffer fb;
    EXPECT_FALSE(fb.AllocateFile(100, "IMG")) << dir;
    EXPECT_FALSE(fb.IsAllocated());
    EXPECT_EQ(fb.Size(), 0);
    EXPECT_EQ(fb.LastError().rfind("Unable to create " + dir + "IMG-", 0), 0u) << fb.LastError();
  }
  ox::OXGlobalSettings().SetDefTempPath(guard.Path());
  unlink(plainFile.c_str());
}

TEST(FileBufferDiskTest, FailedReallocationReleasesThePreviousStore) {
  oxtest::TempDirGuard guard;
  TOXFileBuffer fb;
  ASSERT_TRUE(fb.AllocateFile(100, "IMG"));
  const std::string first = fb.FileName();
  ox::OXGlobalSettings().SetDefTempPath(guard.Path() + "missing/");
  EXPECT_FALSE(fb.AllocateFile(100, "IMG"));
  EXPECT_FALSE(fb.IsAllocated());
  EXPECT_EQ(FindOpenDescriptor(first), -1);
  ox::OXGlobalSettings().SetDefTempPath(guard.Path());
}

TEST(FileBufferDiskTest, NegativeSizeIsRefused) {
  oxtest::TempDirGuard guard;
  TOXFileBuffer fb;
  EXPECT_FALSE(fb.AllocateFile(-1, "IMG"));
  EXPECT_FALSE(fb.IsAllocated());
}

}  // namespace
