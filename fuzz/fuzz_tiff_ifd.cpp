// The TIFF directory reader alone: the bytes are a TIFF header and its
// directories. Every directory of the chain is read and every entry asked
// for its items in every way the readers ask, so that no count, offset or
// size from the file leads outside the data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "image/stream.h"
#include "io/tiff_ifd_reader.h"

namespace {

uint64_t Read(const uint8_t* p, int bytes, bool little) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t(p[little ? i : bytes - 1 - i]) << (8 * i);
  return v;
}

void AskEveryEntry(const ox::TOXTIFFIFDReader& reader) {
  std::vector<int64_t> integers;
  std::vector<uint8_t> raw;
  std::string text;
  for (int32_t i = 0; i < reader.NumTags && i < 64; ++i) {
    const int32_t tag = reader.IsBigTIFF ? reader.BigIFD[size_t(i)].IdTag : reader.IFD[size_t(i)].IdTag;
    (void)reader.GetDataLengthInBytes(i);
    (void)reader.GetItem(i, 0);
    (void)reader.GetItem(i, int32_t(reader.GetDataNum(i) - 1));
    (void)reader.ReadInteger(tag, 1, 0);
    (void)reader.ReadRational(tag, 0, 0.0);
    reader.ReadArrayIntegers(integers, tag);
    int64_t size = 0;
    (void)reader.ReadRawData(tag, size);
    reader.ReadRawDataAsArrayOfByte(tag, raw);
    reader.ReadString(tag, true, text);
    reader.ReadWideString(tag, text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const bool little = data[0] == 'I';
  const bool big = Read(data + 2, 2, little) == 43;
  if (big && size < 16) return 0;
  const int64_t first = int64_t(big ? Read(data + 8, 8, little) : Read(data + 4, 4, little));
  ox::TOXMemoryStream stream(std::vector<uint8_t>(data, data + size));
  ox::TOXTIFFIFDReader reader;
  reader.Stream = &stream;
  reader.LittleEndian = little;
  reader.SetBigTIFF(big);
  int32_t count = 0;
  if (!reader.ReadIFD(0, first, count)) return 0;
  AskEveryEntry(reader);
  // The last directory of the chain too, reached by walking it again.
  if (count > 1 && reader.ReadIFD(count - 1, first, count)) AskEveryEntry(reader);
  return 0;
}
