// One walk over a GIF file's blocks: the header and global colour table,
// the comments, and for each frame where its descriptor, colour table,
// graphic control values and image data lie. Readers decode frames from
// this index, so a file is walked once however many frames a load needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/stream.h"
#include "image/types.h"

namespace ox {

struct TGIFFrameInfo {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  bool Interlaced = false;
  bool HasLocalTable = false;
  std::vector<TRGB> LocalTable;  // blue, green, red entries
  // Graphic control values of the extension before the descriptor (0 when
  // there is none).
  uint8_t ControlFlags = 0;  // bit 0: transparent index given; bits 2-4: disposal
  int32_t DelayTime = 0;
  uint8_t TransparentIndex = 0;
  // Image data: the position of the minimum code size byte, that byte
  // (-1 when the file ends first), the data bytes of its sub-blocks, and
  // whether the sub-blocks reach their terminator.
  int64_t DataOffset = 0;
  int32_t CodeSize = -1;
  int64_t DataBytes = 0;
  bool DataComplete = false;

  bool HasTransparency() const { return ControlFlags & 1; }
  int32_t Disposal() const { return (ControlFlags >> 2) & 7; }
};

struct TGIFFileIndex {
  std::string Version;  // the first 6 header bytes
  int32_t ScreenWidth = 0, ScreenHeight = 0;
  uint8_t BackgroundIndex = 0;
  uint8_t AspectRatio = 0;
  bool HasGlobalTable = false;
  std::vector<TRGB> GlobalTable;
  std::vector<std::string> Comments;
  // Every image descriptor found counts, frames kept or not.
  int32_t FrameCount = 0;
  // The first frames, up to the number asked for.
  std::vector<TGIFFrameInfo> Frames;
  int64_t StreamSize = 0;
};

enum TGIFIndexResult : uint8_t {
  gifIndexOK,
  gifIndexNotGIF,        // no "GIF" signature, or fewer than 13 bytes
  gifIndexNoBlocks,      // the file ends after the header (or inside the global table)
};

// Walks the stream from its position to the trailer (or the end of the
// data, which counts as one). Keeps the information of frames
// 0 .. KeepFrames - 1 and counts all of them.
TGIFIndexResult ReadGIFFileIndex(TOXStream& Stream, int32_t KeepFrames, TGIFFileIndex& Index);

// The colour table a frame uses: its own, else the global one, else a grey
// ramp of 2 to the power of its minimum code size entries (at most 256).
std::vector<TRGB> GIFFrameTable(const TGIFFileIndex& Index, const TGIFFrameInfo& Frame);

}  // namespace ox
