// Program start: the application with its title, the library, the main
// window, the message loop until the window closes.
#include <QApplication>

#include "ui/app/umain.h"
#include "formats/library/library_startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The name, not the display name: Qt would append a display name to
  // every window caption.
  QApplication::setApplicationName("Despeck Demo");
  ox::OXInitializeLibrary();
  int result = 0;
  {
    ox::TForm1 form;
    form.show();
    result = QApplication::exec();
  }
  ox::OXFinalizeLibrary();
  return result;
}
