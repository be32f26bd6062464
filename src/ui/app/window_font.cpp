#include "ui/app/window_font.h"

#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace ox {

bool InstallWindowFont() {
  if (QFontDatabase::families().contains("Tahoma", Qt::CaseInsensitive)) return true;
  // Where Debian's fonts-wine puts it (outside the fontconfig folders).
  for (const char* path : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/fonts/truetype/wine/tahoma.ttf"}) {
    if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0) {
      QFontDatabase::addApplicationFont(QString(path).replace("tahoma.ttf", "tahomabd.ttf"));
      return true;
    }
  }
  return false;
}

void FitTextControls(QWidget& root) {
  for (QWidget* w : root.findChildren<QWidget*>()) {
    // Push buttons centre their text with room to spare; labels and check
    // boxes start their text at the left edge and cut it at the right.
    QString text;
    int extra = 0;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      text = label->text();
      extra = 2 * (label->margin() + label->frameWidth());
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      text = check->text();
      // The box and its gap, as the style lays them out.
      extra = check->sizeHint().width() - check->fontMetrics().horizontalAdvance(check->text());
    } else {
      continue;
    }
    const int need = w->fontMetrics().horizontalAdvance(text) + extra;
    if (need > w->width()) w->resize(need, w->height());
    // Text taller than a label would be cut at the bottom.
    if (qobject_cast<QLabel*>(w) && w->fontMetrics().height() > w->height())
      w->resize(w->width(), w->fontMetrics().height());
  }
}

}  // namespace ox
