// Value types and event signatures of the open dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "image/events.h"
#include "image/types.h"

namespace ox {

class TOrvexView;

// Which groups of entries the filter list offers.
enum TOXShowFormats : uint8_t { oxsfImagesAndVideos, oxsfImagesOnly, oxsfVideosOnly, oxsfAllOnly };

// Look of the preview's surroundings.
enum TOXDBorderStyle : uint8_t { oxpsDefault, oxpsCropped, oxpsCropShadow, oxpsSoftShadow };

// Size of the picture panel: default; 66 pixels taller; taller and 148
// pixels wider.
enum TOXPreviewSize : uint8_t { oxspDefault, oxspTall, oxspLarge };

// List style of the file list.
enum TOXCommonDialogView : uint8_t {
  oxdvDefault,
  oxdvIcons,
  oxdvList,
  oxdvDetails,
  oxdvThumbnails,
  oxdvTiles,
  oxdvLargeIcons,
  oxdvSmallIcons,
};

// Options of the file-open dialog.
enum TOXOpenOption : uint8_t {
  ofReadOnly,           // the read-only box is (was) ticked
  ofHideReadOnly,       // no read-only box (the only kind this dialog has)
  ofAllowMultiSelect,   // several files may be chosen
  ofEnableSizing,       // the dialog can be resized
  ofExtensionDifferent  // the chosen name's extension differs from the default one
};
using TOXOpenOptions = TOXSet16<TOXOpenOption>;

// OnPreviewFile (Sender, Viewer, FileName, ParamsOnly): replaces the
// dialog's own loading of a preview; answers whether it succeeded.
using TOXFileDlgPreviewEvent =
    std::function<bool(TOXObject* Sender, TOrvexView* Viewer, const std::string& FileName, bool ParamsOnly)>;
// OnCanClose (Sender, var CanClose).
using TOXCloseQueryEvent = std::function<void(TOXObject* Sender, bool& CanClose)>;

}  // namespace ox
