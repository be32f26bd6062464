#include "io/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "image/exceptions.h"

namespace ox {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a chain of symbolic links to the file they finally name, so that
// saving through a link replaces the linked file, not the link. Dangling
// links name the file to create. Gives up after 40 links like the kernel.
std::string ResolveLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0) return path;
    std::string target(buf.data(), size_t(n));
    path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
  }
  return path;
}

int FsyncRetrying(int fd) {
  int rc;
  do {
    rc = fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

std::string WriteFailureText(int Err, const std::string& Context) {
  std::string text;
  switch (Err) {
    case ENOSPC:
    case EDQUOT: text = "the disk is full"; break;
    case EFBIG: text = "the file is larger than this system allows"; break;
    case EACCES:
    case EPERM: text = "permission denied"; break;
    case EROFS: text = "the file system is read-only"; break;
    case 0: text = "the file cannot be written"; break;
    default: text = std::strerror(Err); break;
  }
  if (!Context.empty()) text += ": " + Context;
  return text;
}

TOXAtomicFile::TOXAtomicFile(const std::string& Target) {
  if (Target.empty()) throw EOXWriteError("no file name given");
  fTarget = ResolveLinks(Target);
  fFolder = FolderOf(fTarget);
  std::string base = BaseNameOf(fTarget);
  if (base.empty()) throw EOXWriteError("\"" + Target + "\" names a folder, not a file");
  struct stat st {};
  if (stat(fTarget.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw EOXWriteError("\"" + Target + "\" is a folder");
  // Renaming would replace a write-protected file as long as its folder is
  // writable; a save must respect the protection like any other writer.
  if (access(fTarget.c_str(), F_OK) == 0 && access(fTarget.c_str(), W_OK) != 0 && errno == EACCES)
    throw EOXWriteError(WriteFailureText(EACCES, "\"" + Target + "\" is write-protected"));
  // A hidden name of the same stem, cut so that the whole stays within the
  // file system's name limit; mkostemp creates it with O_EXCL and 0600.
  if (base.size() > 200) base.resize(200);
  std::string pattern = fFolder + "/." + base + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) throw EOXWriteError("the folder \"" + fFolder + "\" does not exist");
    if (err == ENOTDIR) throw EOXWriteError("\"" + fFolder + "\" is not a folder");
    throw EOXWriteError(WriteFailureText(err, "cannot create a file in \"" + fFolder + "\""));
  }
  fTempName = name.data();
  fStream = std::make_unique<TOXHandleStream>(fd);
}

TOXAtomicFile::~TOXAtomicFile() {
  if (!fCommitted) Discard();
}

void TOXAtomicFile::Discard() {
  fStream.reset();
  if (!fTempName.empty()) unlink(fTempName.c_str());
  fTempName.clear();
}

void TOXAtomicFile::Commit() {
  if (!fStream || fCommitted) throw EOXWriteError("the file was already saved");
  const int fd = fStream->Handle();
  // The new file takes the old one's permissions and, where allowed, its
  // owner; a new file gets the usual 0644.
  struct stat st {};
  mode_t mode = 0644;
  if (stat(fTarget.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
    // Only root may give a file away; an ordinary user keeps owning the
    // new file, which must then not inherit set-id bits meant for another.
    if (fchown(fd, st.st_uid, st.st_gid) != 0) mode &= 0777;
  }
  if (fchmod(fd, mode) != 0) throw EOXWriteError(WriteFailureText(errno, "cannot set the permissions of the file"));
  // Data first, name second: after a crash the target is either the old
  // file or the complete new one.
  if (FsyncRetrying(fd) != 0) throw EOXWriteError(WriteFailureText(errno));
  // Closing after a successful fsync has nothing left to report.
  fStream.reset();
  if (rename(fTempName.c_str(), fTarget.c_str()) != 0)
    throw EOXWriteError(WriteFailureText(errno, "cannot replace \"" + fTarget + "\""));
  fCommitted = true;
  // Make the rename itself durable; a folder that cannot be opened or
  // flushed does not undo a save that has already happened.
  const int dir = open(fFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    FsyncRetrying(dir);
    close(dir);
  }
}

}  // namespace ox
