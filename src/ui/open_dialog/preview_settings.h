// Library-wide settings of the dialog previews: the background of preview
// views, the extensions that always count as multi-frame, the thumbnail
// size of layered files. One object for the whole program, like the
// library's global settings (which live below the Qt line and do not know
// the dialogs).
#pragma once

#include <cstdint>
#include <string>

#include "image/types.h"
#include "view/core/render_types.h"

namespace ox {

struct TOXPreviewSettings {
  TColor PreviewBackground = 0xF0F0F0;  // the button-face colour
  TOXBackgroundStyle PreviewBackgroundStyle = oxbsSolid;
  // Comma-separated extensions (without dots) of files always shown as
  // frames.
  std::string AdditionalMultiFrameExtensions = "mpg,mpeg,wmv,avi";
  int32_t ThumbnailSize = 250;
};

TOXPreviewSettings& OXPreviewSettings();

// Whether the extension (with or without its dot, any case) is in
// AdditionalMultiFrameExtensions.
bool IsAdditionalMultiFrameExtension(const std::string& Extension);

}  // namespace ox
