// Replacing a file in one step: the new content goes to a temporary file
// beside the target and is renamed over it only when it is complete and on
// the disk. Until then the target keeps its old content, and a failure at
// any point (disk full, no permission, a writer that gave up) leaves
// neither a damaged target nor a stray temporary file.
#pragma once

#include <memory>
#include <string>

#include "image/stream.h"

namespace ox {

class TOXAtomicFile {
 public:
  // Creates the temporary file (exclusively, owner-only) in the target's
  // folder. A target that is a symbolic link is replaced through the link:
  // the new file goes beside the file the link points to. A target the
  // caller may not write is refused, although renaming could replace it.
  // Throws
  // EOXWriteError naming the reason ("the disk is full", "permission
  // denied: ...") when no file can be created there.
  explicit TOXAtomicFile(const std::string& Target);
  // Removes the temporary file unless Commit succeeded.
  ~TOXAtomicFile();
  TOXAtomicFile(const TOXAtomicFile&) = delete;
  TOXAtomicFile& operator=(const TOXAtomicFile&) = delete;

  // Where the writer writes.
  TOXStream& Stream() { return *fStream; }
  const std::string& TemporaryName() const { return fTempName; }

  // Flushes the data to the disk, gives the file the target's permissions
  // (0644 for a new file) and renames it over the target. Throws
  // EOXWriteError on failure; the temporary file is then removed by the
  // destructor and the target is untouched.
  void Commit();

 private:
  void Discard();
  std::string fTarget;    // the path the rename replaces
  std::string fFolder;    // its folder, for the folder's own flush
  std::string fTempName;
  std::unique_ptr<TOXHandleStream> fStream;
  bool fCommitted = false;
};

// The reason text for a failed write or create, from errno: "the disk is
// full" for ENOSPC/EDQUOT, "permission denied" for EACCES/EPERM, the
// system's text otherwise. Context, when given, follows after ": ".
std::string WriteFailureText(int Err, const std::string& Context = std::string());

}  // namespace ox
