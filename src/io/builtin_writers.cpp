/*
 * Keeps writers in a map keyed by file type and updates the format registry's write flags after
 * each change. WriteOrThrow turns a short write into an error, and WriterRowDone turns rows into
 * an overall percentage.
 */
#include "io/builtin_writers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "image/exceptions.h"
#include "io/atomic_file.h"
#include "io/file_format_registry.h"

namespace ox {

namespace {
std::map<int32_t, TOXBuiltinWriterInfo>& Table() {
  static std::map<int32_t, TOXBuiltinWriterInfo> table;
  return table;
}
}  // namespace

void RegisterBuiltinWriter(int32_t FileType, const TOXBuiltinWriterInfo& Info) {
  Table()[FileType] = Info;
  RefreshBuiltinWriteFlags();
}

void UnregisterBuiltinWriter(int32_t FileType) {
  Table().erase(FileType);
  RefreshBuiltinWriteFlags();
}

const TOXBuiltinWriterInfo* BuiltinWriter(int32_t FileType) {
  auto it = Table().find(FileType);
  return it == Table().end() || !it->second.Write ? nullptr : &it->second;
}

void WriteOrThrow(TOXStream& Stream, const void* Buffer, int64_t Count) {
  if (Count <= 0) return;
  // Cleared first, so a stream that fails without setting errno gets WriteFailureText's 0 case,
  // "the file cannot be written".
  errno = 0;
  const int64_t written = Stream.Write(Buffer, Count);
  if (written == Count) return;
  throw EOXWriteError(WriteFailureText(errno));
}

void WriterRowDone(TProgressRec& Progress, int32_t Page, int32_t Pages, int64_t Row, int64_t Rows) {
  if (Progress.IsAborting()) throw EOXWriteError("the save was aborted");
  if (Pages < 1 || Rows < 1) return;
  const int64_t done = std::min<int64_t>(Row + 1, Rows);
  // Page 1 of 2 pages, row 49 of 100 rows: done is 50, so (100 + 5000 / 100) / 2 = 75.
  const int per = int((int64_t(Page) * 100 + done * 100 / Rows) / Pages);
  if (per != Progress.val) {
    Progress.val = per;
    Progress.Report(per);
  }
}

}  // namespace ox
