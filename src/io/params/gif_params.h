// Parameters of GIF images: the logical screen, the frame read (placement,
// timing, transparency, disposal) and the reading options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/settings.h"
#include "image/types.h"

namespace ox {

// What the animation does with a frame before drawing the next one.
enum TOXGIFAction : uint8_t {
  ioGIF_None,            // nothing said: like ioGIF_DontRemove
  ioGIF_DontRemove,      // the frame stays
  ioGIF_DrawBackground,  // its rectangle goes back to the background
  ioGIF_RestorePrev,     // its rectangle goes back to what was there before it
};

struct TGIFParams {
  // Read options: which frame, which decompressor (none: the settings'
  // default), and whether to skip the composition of animated files.
  int32_t GIF_ImageIndex = 0;
  TGIFLZWDecompFunc GIF_LZWDecompFunc = nullptr;
  bool GIF_RAWLoad = false;

  int32_t GIF_ImageCount = 0;
  std::string GIF_Version;  // "GIF87a", "GIF89a"
  int32_t GIF_WinWidth = 0;  // logical screen
  int32_t GIF_WinHeight = 0;
  int32_t GIF_Ratio = 0;  // pixel aspect ratio byte
  TRGB GIF_Background{0, 0, 0};
  TRGB GIF_TranspColor{0, 0, 0};
  bool GIF_FlagTranspColor = false;
  int32_t GIF_XPos = 0;  // frame placement on the logical screen
  int32_t GIF_YPos = 0;
  int32_t GIF_DelayTime = 0;  // hundredths of a second
  bool GIF_Interlaced = false;
  TOXGIFAction GIF_Action = ioGIF_None;
  std::vector<std::string> GIF_Comments;

  void SetGIFDefaults() { *this = TGIFParams(); }
  void ResetGIFInfo() { GIF_Comments.clear(); }
};

}  // namespace ox
