// Program start: the application with its title, the library, the main
// window, the message loop until the window closes. A file named on the
// command line is opened once the window shows.
#include <QApplication>
#include <QTimer>

#include "ui/app/umain.h"
#include "ui/app/window_font.h"
#include "formats/library/library_startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The name, not the display name: Qt would append a display name to
  // every window caption.
  QApplication::setApplicationName("Despeck Demo");
  ox::OXInitializeLibrary();
  ox::InstallWindowFont();
  int result = 0;
  {
    ox::TForm1 form;
    form.show();
    QTimer::singleShot(0, &form, [&form] { form.OpenFromCommandLine(QApplication::arguments()); });
    result = QApplication::exec();
  }
  ox::OXFinalizeLibrary();
  return result;
}
