// The interaction hint box: a small half-transparent yellow box with a
// framed text, drawn over the finished picture of the view.
#pragma once

#include <QString>

class QPainter;

namespace ox {

// Draws Text in a box whose top-left corner is (x + 6, y + 6) (negative x
// and y count as 0); the box is as wide as the wider of Text and minText
// plus 12 pixels and as high as the text plus 12.
void DrawInteractionHint(QPainter& Painter, const QString& Text, const QString& minText, int x, int y);

}  // namespace ox
