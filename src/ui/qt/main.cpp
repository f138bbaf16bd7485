// The converter's start: the application named with its title, one window,
// opened on the model file its first argument names (if any), and Qt's
// input loop until the window is closed.
#include "os/interrupts.h"
#include "os/standard_streams.h"
#include "ui/deconv.h"
#include "ui/qt/main_window.h"
#include "ui/start_options.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char* argv[]) {
  vk0::OpenMissingStandardDescriptors(); // no file the window writes can take one
  // --help and --version print and end before Qt looks for a display.
  if (argc > 1)
    if (const auto text = vk0::ui::StartOptionText(argv[1]))
      return std::fwrite(text->data(), 1, text->size(), stdout) == text->size() && std::fflush(stdout) == 0 ? 0 : 1;
  vk0::TInterruptHandling interrupts; // before Qt starts any thread
  // The program takes one model file from its command line; Qt sees only
  // its name.
  char fallbackName[] = "vk0-to-obj";
  char* qtArgv[] = {argc > 0 ? argv[0] : fallbackName, nullptr};
  int qtArgc = 1;
  QApplication application(qtArgc, qtArgv);

  // The title names the program to the desktop (the window class and the
  // desktop entry). Qt would add a display name to every window's title
  // bar, so none is set: the title bar shows the window's own caption.
  QApplication::setApplicationName(QString::fromUtf8(vk0::ui::kApplicationTitle));
  QGuiApplication::setDesktopFileName(QStringLiteral("vk0-to-obj"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/vk0-to-obj.png")));

  vk0::ui::TQtMainWindow window;
  if (argc > 1) window.Form().OpenFile(argv[1]);
  window.show();
  return QApplication::exec();
}
