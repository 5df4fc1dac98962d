#include "studio/spanish_texts.h"

#include "common/error.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <utility>

namespace fe::studio {

bool installSpanishTranslations(QCoreApplication& app) {
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(QLocale::Spanish), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return app.installTranslator(translator);
}

QString spanishSystemMessages(QString text) {
  // The C library's messages (strerror, std::error_code) for what goes wrong with files. They
  // are in English whatever the desktop's language unless that locale is generated, so they are
  // put into Spanish here, once, where errors become texts.
  static const std::pair<const char*, const char*> kMessages[] = {
      {"No such file or directory", "No existe el archivo o el directorio"},
      {"Permission denied", "Permiso denegado"},
      {"Operation not permitted", "Operación no permitida"},
      {"No space left on device", "No queda espacio en el dispositivo"},
      {"Read-only file system", "Sistema de archivos de solo lectura"},
      {"Is a directory", "Es un directorio"},
      {"Not a directory", "No es un directorio"},
      {"File exists", "El archivo ya existe"},
      {"File name too long", "Nombre de archivo demasiado largo"},
      {"Too many open files", "Demasiados archivos abiertos"},
      {"Disk quota exceeded", "Cuota de disco excedida"},
      {"Input/output error", "Error de entrada/salida"},
      {"Device or resource busy", "Dispositivo o recurso ocupado"},
      {"Invalid argument", "Argumento no válido"},
  };
  for (const auto& [english, spanish] : kMessages) text.replace(english, spanish);
  return text;
}

QString errorText(const std::exception& error) {
  if (const auto* fe = dynamic_cast<const fe::Error*>(&error))
    return spanishSystemMessages(QString::fromStdString(fe->message()));
  return spanishSystemMessages(QString::fromLocal8Bit(error.what()));
}

}  // namespace fe::studio
