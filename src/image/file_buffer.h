// The store behind file-located bitmaps: a temporary file (or a memory
// stream when disk use is not asked for) whose byte ranges are copied into
// memory on demand ("mapped") and written back when released.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/stream.h"
#include "image/types.h"

namespace ox {

class TOXFileBuffer {
 public:
  TOXFileBuffer();
  ~TOXFileBuffer();
  TOXFileBuffer(const TOXFileBuffer&) = delete;
  TOXFileBuffer& operator=(const TOXFileBuffer&) = delete;

  // Creates the store with InSize bytes (zeroed). With UseDisk a temporary
  // file named from Descriptor (see CreateTemporaryFileStream) in the
  // settings' DefTempPath (the system's temporary folder when empty);
  // otherwise a memory stream. Any previous store is released first. False
  // when the file cannot be created or sized: the failure is absorbed here
  // and its text ("Unable to create " + file name) kept in LastError.
  bool AllocateFile(int64_t InSize, const std::string& Descriptor, bool UseDisk = true);
  // Changes the size of an existing store (new bytes are zero). Existing
  // mappings stay; a mapping that now reaches past the end writes back only
  // its part inside the store.
  bool ReAllocateFile(int64_t NewSize);
  bool IsAllocated() const { return fSimFile != nullptr; }
  // Releases all mappings, closes the stream; the file is gone afterwards.
  void DeAllocate();

  // Copies InSize bytes at InPos into a new memory block (read from the store
  // only when DataAccess contains oxdRead, zero bytes otherwise) and records
  // the mapping. Null when the block cannot be had, InSize is not positive,
  // the range lies outside the store or the read fails.
  uint8_t* Map(int64_t InPos, int64_t InSize, TOXDataAccess DataAccess);
  // Writes the block back when it was mapped with oxdWrite, frees it and
  // forgets the mapping. Unknown pointers are ignored (true). False when the
  // write-back failed (the block is released all the same).
  bool UnMap(void* ptr);
  // UnMap for every mapping, oldest first (so the newest copy of an
  // overlapping range is the one that stays). False when any write-back
  // failed.
  bool UnMapAll();
  int MappedCount() const { return int(fMapped.size()); }

  // Copies InSize bytes at InPos of this store to the same position of Dest
  // (in blocks of 1 MiB), or to the current position of a stream. Only the
  // stores' bytes move: mapped copies are not included (unmap them first).
  // False when the range lies outside either store or a transfer fails.
  bool CopyTo(TOXFileBuffer& Dest, int64_t InPos, int64_t InSize);
  bool CopyTo(TOXStream& Dest, int64_t InPos, int64_t InSize);
  // Copies Size bytes from the current position of Source to DestPos. The
  // store does not grow: false when the range lies outside it or Source
  // runs short (the bytes read until then are kept).
  bool CopyFrom(int64_t DestPos, TOXStream& Source, int64_t Size);

  // Direct positioned access, for whole-row moves without a mapping. False
  // (nothing moved) when the range lies outside the store.
  bool ReadAt(int64_t pos, void* buffer, int64_t count);
  bool WriteAt(int64_t pos, const void* buffer, int64_t count);

  int64_t Size() const { return fSize; }
  const std::string& FileName() const { return fFileName; }
  bool OnDisk() const { return fOnDisk; }
  // Why the last AllocateFile failed; empty after a success.
  const std::string& LastError() const { return fLastError; }

 private:
  struct Mapping {
    int64_t pos;
    int64_t size;
    uint8_t* data;
    TOXDataAccess access;
  };

  std::unique_ptr<TOXStream> fSimFile;
  // True when [pos, pos + count) lies inside the store (count >= 0); written
  // so that huge values cannot overflow.
  bool InStore(int64_t pos, int64_t count) const;
  static void FreeBlock(Mapping& m);

  std::string fFileName;
  std::string fLastError;
  std::vector<Mapping> fMapped;
  int64_t fSize = 0;
  bool fOnDisk = false;
};

}  // namespace ox
