#include "io/builtin_writers.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "image/exceptions.h"

namespace ox {

namespace {
std::map<int32_t, TOXBuiltinWriterInfo>& Table() {
  static std::map<int32_t, TOXBuiltinWriterInfo> table;
  return table;
}
}  // namespace

void RegisterBuiltinWriter(int32_t FileType, const TOXBuiltinWriterInfo& Info) { Table()[FileType] = Info; }

const TOXBuiltinWriterInfo* BuiltinWriter(int32_t FileType) {
  auto it = Table().find(FileType);
  return it == Table().end() || !it->second.Write ? nullptr : &it->second;
}

void WriteOrThrow(TOXStream& Stream, const void* Buffer, int64_t Count) {
  if (Count <= 0) return;
  errno = 0;
  const int64_t written = Stream.Write(Buffer, Count);
  if (written == Count) return;
  const int err = errno;
  if (err == ENOSPC || err == EDQUOT) throw EOXWriteError("the disk is full");
  if (err != 0) throw EOXWriteError(std::string("the file cannot be written: ") + std::strerror(err));
  throw EOXWriteError("the file cannot be written");
}

}  // namespace ox
