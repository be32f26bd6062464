// A QImage of a TOXBitmap of any pixel format, fitted into a box: what the
// thumbnails of the frame strip show.
#pragma once

#include <QImage>

namespace ox {

class TOXBitmap;

// An RGB copy of Source scaled (keeping its proportions) to fit inside
// MaxWidth x MaxHeight; images already inside the box keep their size. A
// null image for an empty bitmap or box.
QImage FittedImage(TOXBitmap& Source, int MaxWidth, int MaxHeight);

}  // namespace ox
