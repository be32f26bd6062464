/*
 * Keeps registered readers in a map keyed by file type; registering a type again overwrites its
 * entry.
 */
#include "io/builtin_readers.h"

#include <map>

namespace ox {

namespace {
std::map<int32_t, TOXBuiltinReaderInfo>& Table() {
  static std::map<int32_t, TOXBuiltinReaderInfo> table;
  return table;
}
}  // namespace

void RegisterBuiltinReader(int32_t FileType, const TOXBuiltinReaderInfo& Info) { Table()[FileType] = Info; }

const TOXBuiltinReaderInfo* BuiltinReader(int32_t FileType) {
  auto it = Table().find(FileType);
  // An entry whose Read is null counts as absent.
  return it == Table().end() || !it->second.Read ? nullptr : &it->second;
}

}  // namespace ox
