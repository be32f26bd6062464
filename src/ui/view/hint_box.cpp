#include "ui/view/hint_box.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace ox {

void DrawInteractionHint(QPainter& Painter, const QString& Text, const QString& minText, int x, int y) {
  x = std::max(x, 0);
  y = std::max(y, 0);
  Painter.save();
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(9);
  Painter.setFont(font);
  const QFontMetrics fm(font);
  const int w = std::max(fm.horizontalAdvance(Text), fm.horizontalAdvance(minText)) + 12;
  const int h = fm.height() + 12;
  // (x + 6, y + 6) to (x + w, y + h), right and bottom excluded: light
  // yellow at 50 % over the picture.
  Painter.fillRect(QRect(QPoint(x + 6, y + 6), QPoint(x + w - 1, y + h - 1)), QColor(255, 255, 96, 128));
  // White along the left and top edges, grey along the bottom and right.
  Painter.setPen(QColor(255, 255, 255));
  Painter.drawLine(x + 6, y + 6, x + w - 1, y + 6);
  Painter.drawLine(x + 6, y + 6, x + 6, y + h - 1);
  Painter.setPen(QColor(128, 128, 128));
  Painter.drawLine(x + 6, y + h - 1, x + w - 1, y + h - 1);
  Painter.drawLine(x + w - 1, y + 6, x + w - 1, y + h - 1);
  // The text with a transparent background.
  Painter.setPen(Qt::black);
  Painter.setBackgroundMode(Qt::TransparentMode);
  Painter.drawText(QRect(x + 9, y + 9, w, h), Qt::AlignLeft | Qt::AlignTop, Text);
  Painter.restore();
}

}  // namespace ox
