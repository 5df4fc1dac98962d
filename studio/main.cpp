// FormatStudio: the main window and its design runs; nothing is read from the command line.
#include "stamping/registry.h"
#include "studio/spanish_texts.h"
#include "studio/t_form_test_nimbo_formato.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  // The stamping contracts are registered once at start, as in the engine library; nothing else
  // here uses them.
  fe::stamping::RegisterAll();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tarvel Formato");
  QApplication::setOrganizationName("NimboSys");
  fe::studio::installSpanishTranslations(app);
  fe::studio::TFormTestNimboFormato mainWindow;
  mainWindow.show();
  return QApplication::exec();
}
