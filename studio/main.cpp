// FormatStudio: the main window and its design runs; nothing is read from the command line.
#include "studio/t_form_test_nimbo_formato.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tarvel Formato");
  QApplication::setOrganizationName("NimboSys");
  fe::studio::TFormTestNimboFormato mainWindow;
  mainWindow.show();
  return QApplication::exec();
}
