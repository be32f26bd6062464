// The window's font and the controls that show text. The stored window
// description asks for Tahoma; where the system has no font of that name
// the metric-compatible Tahoma of the Wine fonts package is registered
// with the application, so that texts take the room they were laid out
// for. Whatever font is used, text controls grow to their text (keeping
// their position) rather than clip it.
#pragma once

class QWidget;

namespace ox {

// Call once after the application object exists; true when a font named
// Tahoma is available afterwards.
bool InstallWindowFont();

// Widens labels, check boxes and buttons below `root` whose text needs more
// room than they have; left and top edges stay.
void FitTextControls(QWidget& root);

}  // namespace ox
