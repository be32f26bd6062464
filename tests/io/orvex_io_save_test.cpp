// The saving pipeline of TOrvexIO with stand-in writers: format choice,
// refusals with their reasons, progress and finish events, stream headers,
// and the atomic replacement of the target under every failure we can
// provoke (writer error, abort, no permission, full disk, size limit).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image/exceptions.h"
#include "io/atomic_file.h"
#include "io/builtin_writers.h"
#include "io/file_format_registry.h"
#include "io/orvex_io.h"
#include "support/temp_dir_guard.h"

namespace ox {
namespace {

// What the stand-in writer does; set by each test.
struct WriterScript {
  // Number of filler bytes, written in chunks of 4096.
  int64_t Payload = 0;       // extra bytes after the page lines
  bool FailAfterData = false;  // throw once everything was written
  // The page list the writer last received, so tests can check which bitmaps were handed over.
  std::vector<TOXBitmap*> Seen;
};
// Shared between the fixture and the free writer function below, which cannot take test state any
// other way; SetUp resets it before every test.
WriterScript gScript;

// Writes "PAGE <w> <h>\n" per page, then the payload, reporting progress
// per page through the shared row helper.
void StandInWrite(TOXStream& Stream, const std::vector<TOXBitmap*>& Pages, TIOParams& IOParams,
                  TProgressRec& Progress) {
  gScript.Seen = Pages;
  int32_t index = 0;
  for (TOXBitmap* page : Pages) {
    // With a 4x3 image at 300 DPI this is "PAGE 4 3 300\n", 13 bytes, the length the stream-header
    // test expects.
    const std::string line = "PAGE " + std::to_string(page->Width()) + " " + std::to_string(page->Height()) +
                             " " + std::to_string(IOParams.DpiX()) + "\n";
    WriteOrThrow(Stream, line.data(), int64_t(line.size()));
    // Each row counts as done with its page index and page count, so progress for several pages
    // can run across all of them in order.
    for (int32_t y = 0; y < page->Height(); ++y) WriterRowDone(Progress, index, int32_t(Pages.size()), y, page->Height());
    ++index;
  }
  std::vector<uint8_t> chunk(4096, 'x');
  // Chunks are capped at 4096 and the last one is the remainder: a payload of 100000 is 24 full
  // chunks (98304 bytes) and then 1696 bytes.
  for (int64_t left = gScript.Payload; left > 0; left -= int64_t(chunk.size()))
    WriteOrThrow(Stream, chunk.data(), std::min<int64_t>(left, int64_t(chunk.size())));
  // Throwing only after all data is in the stream makes the failure happen when the temporary file
  // is complete, so the old target must still survive.
  if (gScript.FailAfterData) throw EOXWriteError("the stand-in writer gave up");
}

std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat, so that a link counts as existing even when it points nowhere.
  return lstat(path.c_str(), &st) == 0;
}

// Counts the folder's entries other than "." and "..", so a leftover temporary file beside the
// target shows up as an extra entry; a folder that cannot be opened counts as 0.
int EntriesIn(const std::string& folder) {
  int count = 0;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++count;
    closedir(d);
  }
  return count;
}

// Stand-in writers for TGA (single page), TIFF (multi-page) and JPEG (for
// the stream header), present only while a test runs.
class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gScript = WriterScript{};
    // TGA gets no second field, and saving two pages as TGA is refused below; TIOFF's writer is
    // registered with true and accepts several pages.
    RegisterBuiltinWriter(ioTGA, {&StandInWrite});
    RegisterBuiltinWriter(ioTIFF, {&StandInWrite, true});
    RegisterBuiltinWriter(ioJPEG, {&StandInWrite});
    // A 4x3 image so that every save has something to write; the tests' expected "PAGE 4 3 …"
    // lines come from this size.
    ASSERT_TRUE(io.OXBitmap()->Allocate(4, 3, ox24RGB));
    io.SetOnProgress([this](TOXObject*, int per) { progress.push_back(per); });
    io.SetOnFinishWork([this](TOXObject*) { ++finished; });
  }
  void TearDown() override {
    // The writers are removed after each test so that no later test finds them in the registry.
    UnregisterBuiltinWriter(ioTGA);
    UnregisterBuiltinWriter(ioTIFF);
    UnregisterBuiltinWriter(ioJPEG);
  }
  // The save ended as every operation does: 100, then one finish event.
  void ExpectFinishedOnce() {
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(finished, 1);
  }

  // Declared before io, so the folder guard is built first and outlives the TOrvexIO member.
  oxtest::TempDirGuard dir;
  TOrvexIO io;
  std::vector<int> progress;
  int finished = 0;
};

TEST_F(SaveTest, ExtensionChoosesTheWriterAndParamsNameTheNewFile) {
  const std::string path = dir.Path() + "out.TGA";
  io.Params().SetDpi(150);
  io.OXBitmap()->SetModified(true);
  ASSERT_TRUE(io.SaveToFile(path)) << io.LastError();
  // A successful save clears the modified flag that was set just before.
  EXPECT_FALSE(io.OXBitmap()->Modified()) << "the image matches the file now";
  EXPECT_EQ(ReadText(path), "PAGE 4 3 150\n");
  EXPECT_EQ(io.LastError(), "");
  EXPECT_FALSE(io.Aborting());
  EXPECT_EQ(io.Params().FileName, path);
  EXPECT_EQ(io.Params().FileType, ioTGA);
  ASSERT_EQ(gScript.Seen.size(), 1u);
  EXPECT_EQ(gScript.Seen[0], io.OXBitmap());
  ExpectFinishedOnce();
  // Only the target itself is left in the folder.
  EXPECT_EQ(EntriesIn(dir.Path()), 1) << "no temporary file beside the target";
  unlink(path.c_str());
}

TEST_F(SaveTest, RefusalsSayWhyAndCreateNothing) {
  const struct {
    std::string name;
    int32_t type;
    std::string reason;
  } cases[] = {
      {"picture.xyz", 0, "no format is known for the extension \".xyz\""},
      {"picture", 0, "the file name has no extension to choose a format by"},
      {"picture.gif", 0, "saving as GIF Image is not supported"},
      {"picture.tga", ioCUR, "saving as Windows Cursor is not supported"},
      {"picture.tga", 77, "saving as file type 77 is not supported"},
  };
  // The progress list and finish count are reset per case, so each refusal must itself end with a
  // final 100 and exactly one finish event.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    progress.clear();
    finished = 0;
    // Type 0 lets the extension choose the format; a non-zero type overrides the extension, as the
    // two ".tga" cases show.
    EXPECT_FALSE(io.SaveToFile(dir.Path() + c.name, c.type));
    EXPECT_EQ(io.LastError(), c.reason);
    // A refusal leaves Aborting set, and nothing is created in the folder.
    EXPECT_TRUE(io.Aborting());
    ExpectFinishedOnce();
    EXPECT_EQ(EntriesIn(dir.Path()), 0);
  }
}

TEST_F(SaveTest, EmptyImageIsRefused) {
  // With the image freed the save is refused before any file is touched.
  io.OXBitmap()->FreeImage(true);
  EXPECT_FALSE(io.SaveToFile(dir.Path() + "out.tga"));
  EXPECT_EQ(io.LastError(), "there is no image to save");
  EXPECT_EQ(EntriesIn(dir.Path()), 0);
}

TEST_F(SaveTest, PagesGoToMultiPageWritersOnly) {
  TOXBitmap a(2, 2, ox8g), b(5, 1, ox1g);
  const std::string tiff = dir.Path() + "pages.tif";
  ASSERT_TRUE(io.SaveToFilePages(tiff, {&a, &b})) << io.LastError();
  // The default 300 DPI appears because the parameters were left unchanged.
  EXPECT_EQ(ReadText(tiff), "PAGE 2 2 300\nPAGE 5 1 300\n");
  unlink(tiff.c_str());

  // The same two pages are refused as TGA, whose writer was registered without multi-page support.
  EXPECT_FALSE(io.SaveToFilePages(dir.Path() + "pages.tga", {&a, &b}));
  EXPECT_EQ(io.LastError(), "Targa Image cannot hold more than one page");
  TOXBitmap empty;
  EXPECT_FALSE(io.SaveToFilePages(tiff, {&a, &empty}));
  // Pages are counted from 1, so the empty second of two pages is "page 2 of 2".
  EXPECT_EQ(io.LastError(), "page 2 of 2 is empty");
  // An empty page list gives the same reason as an empty single image.
  EXPECT_FALSE(io.SaveToFilePages(tiff, {}));
  EXPECT_EQ(io.LastError(), "there is no image to save");
  EXPECT_EQ(EntriesIn(dir.Path()), 0);
}

TEST_F(SaveTest, ProgressCoversAllPagesInOrder) {
  TOXBitmap a(2, 10, ox8g), b(2, 10, ox8g);
  const std::string tiff = dir.Path() + "pages.tiff";
  ASSERT_TRUE(io.SaveToFilePages(tiff, {&a, &b}));
  ASSERT_GE(progress.size(), 3u);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // The two pages are equal in height, so a value of 50 is expected once the first page's rows are
  // done.
  EXPECT_NE(std::find(progress.begin(), progress.end(), 50), progress.end()) << "half-way after the first page";
  ExpectFinishedOnce();
  unlink(tiff.c_str());
}

TEST_F(SaveTest, WriterFailureLeavesTheOldFileAndNoTemporary) {
  const std::string path = dir.Path() + "keep.tga";
  WriteText(path, "old content");
  // 100000 bytes are written before the writer throws, so the failure comes after a large
  // temporary file exists.
  gScript.Payload = 100000;
  gScript.FailAfterData = true;
  io.OXBitmap()->SetModified(true);
  EXPECT_FALSE(io.SaveToFile(path));
  // The flag set before the save is still set because the save failed.
  EXPECT_TRUE(io.OXBitmap()->Modified()) << "nothing was saved";
  EXPECT_EQ(io.LastError(), "the stand-in writer gave up");
  EXPECT_EQ(ReadText(path), "old content");
  EXPECT_EQ(EntriesIn(dir.Path()), 1);
  // The parameters keep their previous file name rather than the path of the failed save.
  EXPECT_NE(io.Params().FileName, path) << "a failed save does not claim the file";
  ExpectFinishedOnce();
  unlink(path.c_str());
}

TEST_F(SaveTest, AbortFromTheProgressEventStopsTheSave) {
  const std::string path = dir.Path() + "keep.tga";
  WriteText(path, "old content");
  // A 100-row image gives enough progress steps for the handler to see 20 or more and request the
  // abort mid-save.
  io.OXBitmap()->Allocate(4, 100, ox24RGB);
  io.SetOnProgress([this](TOXObject*, int per) {
    progress.push_back(per);
    if (per >= 20) io.SetAborting(true);
  });
  EXPECT_FALSE(io.SaveToFile(path));
  EXPECT_EQ(io.LastError(), "the save was aborted");
  EXPECT_EQ(ReadText(path), "old content");
  EXPECT_EQ(EntriesIn(dir.Path()), 1);
  unlink(path.c_str());
}

TEST_F(SaveTest, ReplacingKeepsThePermissionsNewFilesGet0644) {
  const std::string old = dir.Path() + "old.tga", fresh = dir.Path() + "new.tga";
  WriteText(old, "old");
  ASSERT_EQ(chmod(old.c_str(), 0640), 0);
  ASSERT_TRUE(io.SaveToFile(old)) << io.LastError();
  ASSERT_TRUE(io.SaveToFile(fresh)) << io.LastError();
  struct stat a {}, b {};
  ASSERT_EQ(stat(old.c_str(), &a), 0);
  ASSERT_EQ(stat(fresh.c_str(), &b), 0);
  // Masking with 07777 keeps only the permission bits: the replaced file keeps 0640, the new one
  // gets 0644.
  EXPECT_EQ(a.st_mode & 07777, 0640u);
  EXPECT_EQ(b.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadText(old), "PAGE 4 3 300\n");
  unlink(old.c_str());
  unlink(fresh.c_str());
}

TEST_F(SaveTest, SavingThroughALinkReplacesTheLinkedFile) {
  const std::string real = dir.Path() + "real.tga", link = dir.Path() + "link.tga";
  WriteText(real, "old");
  // The link target is relative, so it resolves against the link's own folder.
  ASSERT_EQ(symlink("real.tga", link.c_str()), 0);
  ASSERT_TRUE(io.SaveToFile(link)) << io.LastError();
  struct stat st {};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  EXPECT_EQ(ReadText(real), "PAGE 4 3 300\n");
  // Only the link and the real file remain, so no temporary file was left beside either.
  EXPECT_EQ(EntriesIn(dir.Path()), 2);
  unlink(link.c_str());
  unlink(real.c_str());
}

TEST_F(SaveTest, FolderPathsThatCannotHoldTheFile) {
  const std::string file = dir.Path() + "plain.txt";
  WriteText(file, "x");
  // A path through a regular file stops even root.
  EXPECT_FALSE(io.SaveToFile(file + "/out.tga"));
  EXPECT_EQ(io.LastError(), "\"" + file + "\" is not a folder");
  EXPECT_FALSE(io.SaveToFile(dir.Path() + "missing/out.tga"));
  EXPECT_EQ(io.LastError(), "the folder \"" + dir.Path() + "missing\" does not exist");
  const std::string sub = dir.Path() + "sub.tga";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  // A folder with a file-like name is refused as a target.
  EXPECT_FALSE(io.SaveToFile(sub));
  EXPECT_EQ(io.LastError(), "\"" + sub + "\" is a folder");
  rmdir(sub.c_str());
  unlink(file.c_str());
}

// Runs a save in a child process (after `prepare`, for limits and
// identities that must not touch the test process) and answers the
// child's result and reason.
struct ChildSave {
  bool Saved = false;
  std::string Reason;
};

// Forks, runs prepare in the child, and if it succeeds saves a fresh 4x3 image there; the result
// travels back over a pipe as "1" or "0" followed by the reason.
ChildSave SaveInChild(const std::string& path, const std::function<bool()>& prepare) {
  int fds[2];
  if (pipe(fds) != 0) return {false, "pipe failed"};
  const pid_t pid = fork();
  if (pid == 0) {
    // The child only writes, so it closes the read end.
    close(fds[0]);
    std::string reason = "prepare failed";
    bool saved = false;
    if (prepare()) {
      // fork copies the parent's memory, so the writers registered in SetUp exist in the child
      // too.
      TOrvexIO child;
      child.OXBitmap()->Allocate(4, 3, ox24RGB);
      saved = child.SaveToFile(path);
      reason = child.LastError();
    }
    const std::string message = (saved ? "1" : "0") + reason;
    // _exit skips atexit handlers and static destructors, so the child does not run the test
    // framework's teardown a second time.
    if (write(fds[1], message.data(), message.size()) < 0) _exit(3);
    _exit(0);
  }
  // The parent must close its write end, or the read loop below would never see end of file.
  close(fds[1]);
  std::string message;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) message.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  // Reaping the child keeps it from staying a zombie; its exit status is not used.
  waitpid(pid, &status, 0);
  // An empty message means the child ended before writing its answer.
  if (message.empty()) return {false, "the child said nothing"};
  return {message[0] == '1', message.substr(1)};
}

// Root passes any permission check, so these saves run under another
// identity in a child process; an ordinary user runs them as is. The test
// folder is opened for passing through meanwhile, so that only the
// permission under test can stop the save.
bool AsSomeoneElse() { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); }

struct PassThrough {
  // 0711 lets other users pass through the folder without listing it; the destructor restores
  // 0700.
  explicit PassThrough(const std::string& folder) : Folder(folder) { chmod(Folder.c_str(), 0711); }
  ~PassThrough() { chmod(Folder.c_str(), 0700); }
  std::string Folder;
};

TEST_F(SaveTest, UnwritableFolderIsPermissionDenied) {
  PassThrough open(dir.Path());
  const std::string folder = dir.Path() + "locked";
  // The target itself is 0666, writable by anyone, so only the folder at 0555 can stop the save.
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  const std::string target = folder + "/out.tga";
  WriteText(target, "old");
  ASSERT_EQ(chmod(target.c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  // AsSomeoneElse is the prepare step, so the identity change happens only in the child.
  const ChildSave r = SaveInChild(target, AsSomeoneElse);
  EXPECT_FALSE(r.Saved);
  EXPECT_EQ(r.Reason, "permission denied: cannot create a file in \"" + folder + "\"");
  EXPECT_EQ(ReadText(target), "old");
  // Only the old target is in the folder, so no temporary file was created.
  EXPECT_EQ(EntriesIn(folder), 1) << "no temporary file";
  chmod(folder.c_str(), 0755);
  unlink(target.c_str());
  rmdir(folder.c_str());
}

TEST_F(SaveTest, WriteProtectedTargetIsNotReplaced) {
  PassThrough open(dir.Path());
  const std::string folder = dir.Path() + "open";
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  // mkdir applies the umask, so the mode is set again explicitly to be sure the folder is writable
  // for everyone.
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  const std::string target = folder + "/out.tga";
  WriteText(target, "old");
  // The folder allows creating files, so only the target's 0444 can stop the replacement.
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  const ChildSave r = SaveInChild(target, AsSomeoneElse);
  EXPECT_FALSE(r.Saved);
  EXPECT_EQ(r.Reason, "permission denied: \"" + target + "\" is write-protected");
  EXPECT_EQ(ReadText(target), "old");
  EXPECT_EQ(EntriesIn(folder), 1) << "no temporary file";
  // The same save from someone who may write there goes through.
  ASSERT_EQ(chmod(target.c_str(), 0666), 0);
  // After chmod 0666 the same unprivileged child may write, and the save succeeds.
  const ChildSave ok = SaveInChild(target, AsSomeoneElse);
  EXPECT_TRUE(ok.Saved) << ok.Reason;
  EXPECT_EQ(ReadText(target), "PAGE 4 3 300\n");
  unlink(target.c_str());
  rmdir(folder.c_str());
}

TEST_F(SaveTest, FileSizeLimitFailsTheSaveAndKeepsTheTarget) {
  const std::string target = dir.Path() + "big.tga";
  WriteText(target, "old");
  gScript.Payload = 1 << 20;
  // The limit is set in the child so that the test process keeps writing without it.
  const ChildSave r = SaveInChild(target, [] {
    // Past the limit write() fails with EFBIG instead of killing us.
    signal(SIGXFSZ, SIG_IGN);
    // A 64 KiB limit against a 1 MiB payload, so the temporary file runs past the limit.
    rlimit limit{64 * 1024, 64 * 1024};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  });
  EXPECT_FALSE(r.Saved);
  EXPECT_EQ(r.Reason, "the file is larger than this system allows");
  EXPECT_EQ(ReadText(target), "old");
  EXPECT_EQ(EntriesIn(dir.Path()), 1);
  unlink(target.c_str());
}

TEST_F(SaveTest, FullDiskSaysSoAndKeepsTheTarget) {
  const std::string mountPoint = dir.Path() + "small";
  ASSERT_EQ(mkdir(mountPoint.c_str(), 0755), 0);
  // Mounting needs privileges; without them the test is skipped rather than failed.
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
    // errno is saved before rmdir, which may change it.
    const int err = errno;
    rmdir(mountPoint.c_str());
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(err);
  }
  const std::string target = mountPoint + "/out.tga";
  WriteText(target, "old");
  // 1 MiB of payload cannot fit on a 64 KiB file system, so the write runs out of space.
  gScript.Payload = 1 << 20;
  EXPECT_FALSE(io.SaveToFile(target));
  EXPECT_EQ(io.LastError(), "the disk is full");
  EXPECT_EQ(ReadText(target), "old");
  EXPECT_EQ(EntriesIn(mountPoint), 1) << "no temporary file";
  umount(mountPoint.c_str());
  rmdir(mountPoint.c_str());
}

TEST_F(SaveTest, StreamSaveWritesAtThePositionWithOptionalHeader) {
  TOXMemoryStream stream;
  // After this write the stream is positioned at 3, so the saved image follows "abc" rather than
  // overwriting it.
  stream.Write("abc", 3);
  ASSERT_TRUE(io.SaveToStream(stream, ioTGA)) << io.LastError();
  EXPECT_EQ(std::string(stream.Data().begin(), stream.Data().end()), "abcPAGE 4 3 300\n");
  EXPECT_EQ(io.Params().FileType, 0) << "a stream save does not change the file type";

  // JPEG gets the 12-byte header with the data length when asked.
  io.SetStreamHeaders(true);
  TOXMemoryStream headed;
  // The JPEG writer registered in SetUp writes the same 13 bytes, which the header then precedes:
  // 12 + 13 = 25.
  ASSERT_TRUE(io.SaveToStreamJpeg(headed));
  const std::vector<uint8_t>& d = headed.Data();
  ASSERT_EQ(d.size(), 12u + 13u);
  EXPECT_EQ(std::string(d.begin(), d.begin() + 5), std::string("JFIF\0", 5));
  // The length 13 sits in byte 8, with bytes 9 to 11 zero, so the header stores it little-endian
  // in four bytes.
  EXPECT_EQ(d[8], 13);
  EXPECT_EQ(d[9] | d[10] | d[11], 0);
  // The stream ends up after the data, at 25.
  EXPECT_EQ(headed.Position(), 25);
  // Formats without a stream header are written bare.
  TOXMemoryStream bare;
  ASSERT_TRUE(io.SaveToStream(bare, ioTGA));
  // Stream headers are still switched on, yet TGA gets no header: only the 13 data bytes.
  EXPECT_EQ(bare.Data().size(), 13u);

  TOXMemoryStream none;
  // A stream has no extension to choose by, so type 0 is refused.
  EXPECT_FALSE(io.SaveToStream(none, 0));
  EXPECT_EQ(io.LastError(), "no file type was given for the stream");
}

// Refuses images wider than 10 pixels through Progress.Fail instead of throwing; the message must
// become the save's LastError.
void PluginWrite(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams&, TProgressRec& Progress) {
  if (Bitmap.Width() > 10) {
    Progress.Fail("the plug-in takes at most 10 pixels");
    return;
  }
  Stream.Write("PLUGIN", 6);
}

TEST_F(SaveTest, PluginFormatsSaveThroughTheirWriteFunction) {
  auto entry = std::make_unique<TOXFileFormatInfo>();
  // A file type with no writer registered in SetUp, reached through the format registry and its
  // ".plw" extension.
  entry->FileType = 4001;
  entry->FullName = "Plug-in Test";
  entry->Extensions = "PLW";
  entry->WriteFunction = &PluginWrite;
  RegisterFileFormat(std::move(entry));
  const std::string path = dir.Path() + "x.plw";
  ASSERT_TRUE(io.SaveToFile(path)) << io.LastError();
  EXPECT_EQ(ReadText(path), "PLUGIN");
  io.OXBitmap()->Allocate(20, 1, ox8g);
  EXPECT_FALSE(io.SaveToFile(path));
  EXPECT_EQ(io.LastError(), "the plug-in takes at most 10 pixels");
  // The failed second save left the file from the first save intact.
  EXPECT_EQ(ReadText(path), "PLUGIN");
  UnregisterFileFormat(4001);
  unlink(path.c_str());
}

// TOXAtomicFile on its own: the temporary file is created at once, hidden next to the target as
// "." + name + ".", with mode 0600.
TEST(AtomicFile, UncommittedFileVanishes) {
  oxtest::TempDirGuard dir;
  std::string temp;
  {
    TOXAtomicFile file(dir.Path() + "t.bin");
    temp = file.TemporaryName();
    EXPECT_EQ(temp.rfind(dir.Path() + ".t.bin.", 0), 0u) << temp;
    struct stat st {};
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "private until committed";
    // Data is written but never committed, so leaving the scope must remove the temporary file and
    // never create the target.
    WriteOrThrow(file.Stream(), "data", 4);
  }
  EXPECT_FALSE(Exists(temp));
  EXPECT_FALSE(Exists(dir.Path() + "t.bin"));
}

}  // namespace
}  // namespace ox
