/*
 * Walks a GIF's blocks once without decoding image data: the 13-byte header and any global table,
 * then one block per introducer byte until the trailer or the end of the data. Graphic control
 * values gather in pending and go with the next image descriptor, which records its table and
 * where its data lies; pending is then reset. GIFFrameTable picks the table a frame's indices
 * refer to.
 */
#include "formats/gif/gif_file_index.h"

#include <algorithm>
#include <cstring>

namespace ox {

namespace {

int ReadByte(TOXStream& s) {
  uint8_t b = 0;
  // -1 tells the end of the stream apart from any byte value.
  return s.Read(&b, 1) == 1 ? b : -1;
}

int32_t LE16(const uint8_t* p) { return int32_t(p[0]) | (int32_t(p[1]) << 8); }

// A colour table of Count entries, stored red, green, blue.
bool ReadTable(TOXStream& s, int32_t Count, std::vector<TRGB>& Table) {
  uint8_t raw[256 * 3];
  const int64_t got = s.Read(raw, int64_t(Count) * 3);
  // Entries not fully read stay black: 10 bytes of a table fill entries 0 to 2.
  Table.assign(size_t(Count), TRGB{0, 0, 0});
  for (int32_t i = 0; i < Count && int64_t(i) * 3 + 3 <= got; ++i)
    Table[size_t(i)] = TRGB{raw[i * 3 + 2], raw[i * 3 + 1], raw[i * 3]};
  return got == int64_t(Count) * 3;
}

// Skips data sub-blocks; answers the data bytes they hold, and whether the
// terminator was reached before the end of the stream.
bool SkipSubBlocks(TOXStream& s, int64_t Size, int64_t* DataBytes = nullptr) {
  int64_t total = 0;
  for (;;) {
    const int n = ReadByte(s);
    if (n < 0) break;
    if (n == 0) {
      if (DataBytes) *DataBytes = total;
      return true;
    }
    const int64_t at = s.Position();
    // A block reaching past Size counts only the bytes that exist, leaves the stream at the end
    // and gives false.
    if (at + n > Size) {
      total += std::max<int64_t>(Size - at, 0);
      s.Seek(Size, soBeginning);
      break;
    }
    s.Seek(n, soCurrent);
    total += n;
  }
  if (DataBytes) *DataBytes = total;
  return false;
}

// Graphic control: a first sub-block of flags, delay and transparent index
// (longer or shorter blocks are taken as far as they go), then whatever
// further sub-blocks a writer put there.
void ReadGraphicControl(TOXStream& s, int64_t Size, TGIFFrameInfo& Pending) {
  const int n = ReadByte(s);
  // 0 is the terminator itself, so there is nothing more to skip.
  if (n <= 0) return;
  uint8_t d[255];
  const int64_t got = s.Read(d, n);
  if (got >= 1) Pending.ControlFlags = d[0];
  if (got >= 3) Pending.DelayTime = LE16(d + 1);
  if (got >= 4) Pending.TransparentIndex = d[3];
  if (got == n) SkipSubBlocks(s, Size);
}

// Comment sub-blocks: each non-empty one is a line (up to its first zero).
void ReadComment(TOXStream& s, std::vector<std::string>& Comments) {
  for (;;) {
    const int n = ReadByte(s);
    if (n <= 0) return;
    char d[255];
    const int64_t got = s.Read(d, n);
    if (got <= 0) return;
    // The line stops at the first zero byte: the bytes a, b, zero, c keep "ab".
    const std::string line(d, size_t(std::find(d, d + got, '\0') - d));
    if (!line.empty()) Comments.push_back(line);
    if (got < n) return;
  }
}

}  // namespace

TGIFIndexResult ReadGIFFileIndex(TOXStream& Stream, int32_t KeepFrames, TGIFFileIndex& Index) {
  Index = TGIFFileIndex{};
  Index.StreamSize = Stream.Size();
  const int64_t size = Index.StreamSize;
  uint8_t h[13];
  if (!Stream.ReadExact(h, 13) || std::memcmp(h, "GIF", 3) != 0) return gifIndexNotGIF;
  Index.Version.assign(reinterpret_cast<const char*>(h), 6);
  Index.ScreenWidth = LE16(h + 6);
  Index.ScreenHeight = LE16(h + 8);
  Index.BackgroundIndex = h[11];
  Index.AspectRatio = h[12];
  Index.HasGlobalTable = (h[10] & 0x80) != 0;
  // 2 << the low three flag bits: 0 gives 2 entries, 7 gives 256, which fits raw in ReadTable.
  if (Index.HasGlobalTable && !ReadTable(Stream, int32_t(2) << (h[10] & 7), Index.GlobalTable))
    return gifIndexNoBlocks;
  if (Stream.Position() >= size) return gifIndexNoBlocks;

  TGIFFrameInfo pending;
  for (;;) {
    const int b = ReadByte(Stream);
    // 0x3B is the trailer, 0x21 an extension (0xF9 graphic control, 0xFE comment), 0x2C an image
    // descriptor.
    if (b < 0 || b == 0x3B) break;
    if (b == 0x21) {
      const int label = ReadByte(Stream);
      if (label < 0) break;
      if (label == 0xF9)
        ReadGraphicControl(Stream, size, pending);
      else if (label == 0xFE)
        ReadComment(Stream, Index.Comments);
      else
        SkipSubBlocks(Stream, size);
    } else if (b == 0x2C) {
      uint8_t d[9];
      if (!Stream.ReadExact(d, 9)) break;
      TGIFFrameInfo& f = pending;
      f.Left = LE16(d);
      f.Top = LE16(d + 2);
      f.Width = LE16(d + 4);
      f.Height = LE16(d + 6);
      f.Interlaced = (d[8] & 0x40) != 0;
      f.HasLocalTable = (d[8] & 0x80) != 0;
      // Decided before the count rises: KeepFrames 3 keeps frames 0, 1 and 2.
      const bool keep = Index.FrameCount < KeepFrames;
      bool tableComplete = true;
      if (f.HasLocalTable) {
        const int32_t count = int32_t(2) << (d[8] & 7);
        if (keep)
          tableComplete = ReadTable(Stream, count, f.LocalTable);
        else
          tableComplete = Stream.Seek(int64_t(count) * 3, soCurrent) <= size;
      }
      f.DataOffset = std::min(Stream.Position(), size);
      // -1 when the table was cut short or no byte is left; then the data is not walked.
      f.CodeSize = tableComplete ? ReadByte(Stream) : -1;
      if (f.CodeSize >= 0) f.DataComplete = SkipSubBlocks(Stream, size, &f.DataBytes);
      ++Index.FrameCount;
      if (keep) Index.Frames.push_back(std::move(f));
      pending = TGIFFrameInfo{};
      // A truncated table or data reaching the end stops the walk; the frame already counts.
      if (!tableComplete || Stream.Position() >= size) break;
    }
    // Any other byte is skipped.
  }
  return gifIndexOK;
}

std::vector<TRGB> GIFFrameTable(const TGIFFileIndex& Index, const TGIFFrameInfo& Frame) {
  if (Frame.HasLocalTable) return Frame.LocalTable;
  if (Index.HasGlobalTable) return Index.GlobalTable;
  // CodeSize 3 gives 8 greys, 0, 36, 72 up to 255; a CodeSize of -1 is clamped to 2 entries, black
  // and white.
  const int bits = std::clamp(Frame.CodeSize, 1, 8);
  const int32_t count = int32_t(1) << bits;
  std::vector<TRGB> ramp(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t v = uint8_t(i * 255 / (count - 1));
    ramp[size_t(i)] = TRGB{v, v, v};
  }
  return ramp;
}

}  // namespace ox
