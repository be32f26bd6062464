#include "image/file_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "image/memory_block.h"
#include "image/settings.h"

namespace ox {

namespace {

// Copies between stores move this much at a time, so that copying a huge
// image never needs a huge buffer.
constexpr int64_t kCopyBlock = 1048576;

// Mapped blocks come from malloc whatever their size: glibc already serves
// large requests (well below 1 MiB) straight from mmap, which is what a
// separate "system allocator" for big blocks would buy.
uint8_t* AllocateBlock(int64_t size, bool zeroed) {
  if (size <= 0 || uint64_t(size) > uint64_t(SIZE_MAX)) return nullptr;
  void* p = zeroed ? std::calloc(1, size_t(size)) : std::malloc(size_t(size));
  return static_cast<uint8_t*>(p);
}

}  // namespace

TOXFileBuffer::TOXFileBuffer() = default;

TOXFileBuffer::~TOXFileBuffer() { DeAllocate(); }

bool TOXFileBuffer::InStore(int64_t pos, int64_t count) const {
  return fSimFile && pos >= 0 && count >= 0 && pos <= fSize && count <= fSize - pos;
}

void TOXFileBuffer::FreeBlock(Mapping& m) {
  std::free(m.data);
  m.data = nullptr;
}

bool TOXFileBuffer::AllocateFile(int64_t InSize, const std::string& Descriptor, bool UseDisk) {
  DeAllocate();
  fLastError.clear();
  if (InSize < 0) {
    fLastError = "Invalid size";
    return false;
  }
  NotifyAllocationObserver(InSize, UseDisk ? oxskDisk : oxskHeap, false);

  std::unique_ptr<TOXStream> stream;
  std::string name;
  if (UseDisk) {
    const std::string& dir = OXGlobalSettings().DefTempPath();
    std::unique_ptr<TOXHandleStream> file =
        CreateTemporaryFileStream(dir.empty() ? SystemTempDirectory() : dir, Descriptor, name);
    if (!file) {
      // The caller learns only "no"; the reason stays available for
      // diagnostics instead of escaping as an exception.
      fLastError = "Unable to create " + name;
      NotifyAllocationObserver(InSize, UseDisk ? oxskDisk : oxskHeap, true);
      return false;
    }
    stream = std::move(file);
  } else {
    stream = std::make_unique<TOXMemoryStream>();
  }

  if (!stream->SetSize(InSize)) {
    // The file, already unlinked, vanishes with the stream.
    fLastError = "Unable to create " + name;
    NotifyAllocationObserver(InSize, UseDisk ? oxskDisk : oxskHeap, true);
    return false;
  }
  fSimFile = std::move(stream);
  fFileName = name;
  fSize = InSize;
  fOnDisk = UseDisk;
  return true;
}

bool TOXFileBuffer::ReAllocateFile(int64_t NewSize) {
  if (!fSimFile || NewSize < 0) return false;
  if (!fSimFile->SetSize(NewSize)) return false;
  NotifyAllocationObserver(NewSize, fOnDisk ? oxskDisk : oxskHeap, false);
  NotifyAllocationObserver(fSize, fOnDisk ? oxskDisk : oxskHeap, true);
  fSize = NewSize;
  return true;
}

void TOXFileBuffer::DeAllocate() {
  // The store is going away, so writing mapped copies back would be wasted
  // work: the blocks are only freed.
  for (Mapping& m : fMapped) FreeBlock(m);
  fMapped.clear();
  if (fSimFile) NotifyAllocationObserver(fSize, fOnDisk ? oxskDisk : oxskHeap, true);
  fSimFile.reset();  // closes the descriptor; the unlinked file is gone
  fFileName.clear();
  fSize = 0;
  fOnDisk = false;
}

uint8_t* TOXFileBuffer::Map(int64_t InPos, int64_t InSize, TOXDataAccess DataAccess) {
  if (InSize <= 0 || !InStore(InPos, InSize)) return nullptr;
  const bool read = DataAccess.Contains(oxdRead);
  // Without oxdRead the block is zeroed rather than left with stale heap
  // bytes, which a later write-back would otherwise put into the file.
  uint8_t* block = AllocateBlock(InSize, !read);
  if (!block) return nullptr;
  Mapping m{InPos, InSize, block, DataAccess};
  if (read && !ReadAt(InPos, block, InSize)) {
    FreeBlock(m);
    return nullptr;
  }
  try {
    fMapped.push_back(m);
  } catch (const std::bad_alloc&) {
    FreeBlock(m);
    return nullptr;
  }
  return block;
}

bool TOXFileBuffer::UnMap(void* ptr) {
  if (!ptr) return true;
  // Search from the newest: the block just mapped is the one most often
  // released.
  for (auto it = fMapped.rbegin(); it != fMapped.rend(); ++it) {
    if (it->data != ptr) continue;
    bool ok = true;
    if (it->access.Contains(oxdWrite)) {
      // A store shrunk since the mapping keeps only the part still inside
      // it; writing the rest would silently grow the store again.
      const int64_t count = std::min(it->size, std::max<int64_t>(0, fSize - it->pos));
      ok = WriteAt(it->pos, it->data, count);
    }
    FreeBlock(*it);
    fMapped.erase(std::next(it).base());
    return ok;
  }
  return true;
}

bool TOXFileBuffer::UnMapAll() {
  bool ok = true;
  while (!fMapped.empty()) ok = UnMap(fMapped.front().data) && ok;
  return ok;
}

bool TOXFileBuffer::ReadAt(int64_t pos, void* buffer, int64_t count) {
  if (!InStore(pos, count)) return false;
  if (count == 0) return true;
  if (fSimFile->Seek(pos, soBeginning) != pos) return false;
  return fSimFile->ReadExact(buffer, count);
}

bool TOXFileBuffer::WriteAt(int64_t pos, const void* buffer, int64_t count) {
  if (!InStore(pos, count)) return false;
  if (count == 0) return true;
  if (fSimFile->Seek(pos, soBeginning) != pos) return false;
  return fSimFile->WriteExact(buffer, count);
}

bool TOXFileBuffer::CopyTo(TOXFileBuffer& Dest, int64_t InPos, int64_t InSize) {
  if (!InStore(InPos, InSize) || !Dest.InStore(InPos, InSize)) return false;
  if (&Dest == this || InSize == 0) return true;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size_t(std::min(InSize, kCopyBlock))]);
  if (!block) return false;
  for (int64_t done = 0; done < InSize;) {
    const int64_t n = std::min(InSize - done, kCopyBlock);
    if (!ReadAt(InPos + done, block.get(), n) || !Dest.WriteAt(InPos + done, block.get(), n)) return false;
    done += n;
  }
  return true;
}

bool TOXFileBuffer::CopyTo(TOXStream& Dest, int64_t InPos, int64_t InSize) {
  if (!InStore(InPos, InSize)) return false;
  if (InSize == 0) return true;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size_t(std::min(InSize, kCopyBlock))]);
  if (!block) return false;
  for (int64_t done = 0; done < InSize;) {
    const int64_t n = std::min(InSize - done, kCopyBlock);
    if (!ReadAt(InPos + done, block.get(), n) || !Dest.WriteExact(block.get(), n)) return false;
    done += n;
  }
  return true;
}

bool TOXFileBuffer::CopyFrom(int64_t DestPos, TOXStream& Source, int64_t Size) {
  if (!InStore(DestPos, Size)) return false;
  if (Size == 0) return true;
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size_t(std::min(Size, kCopyBlock))]);
  if (!block) return false;
  for (int64_t done = 0; done < Size;) {
    const int64_t n = std::min(Size - done, kCopyBlock);
    const int64_t got = Source.Read(block.get(), n);
    if (got > 0 && !WriteAt(DestPos + done, block.get(), got)) return false;
    if (got != n) return false;
    done += n;
  }
  return true;
}

}  // namespace ox
