#include "studio/spanish_texts.h"

#include "common/error.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <utility>

namespace fe::studio {

namespace {

// Qt 6 moved the file types of the file dialog ("Folder", "Drive") to a context its Spanish
// catalogue does not have yet; these are the texts that context holds.
class FileTypeTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override {
    if (QByteArrayView(context) != "QAbstractFileIconProvider") return {};
    static const std::pair<const char*, const char*> kTypes[] = {
        {"Folder", "Carpeta"}, {"Drive", "Unidad"}, {"File", "Archivo"}, {"%1 File", "Archivo %1"},
        {"Alias", "Alias"},    {"Shortcut", "Acceso directo"}};
    for (const auto& [english, spanish] : kTypes)
      if (QByteArrayView(source) == english) return QString::fromUtf8(spanish);
    return {};
  }
  bool isEmpty() const override { return false; }
};

}  // namespace

bool installSpanishTranslations(QCoreApplication& app) {
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
  app.installTranslator(new FileTypeTranslator(&app));
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(QLocale::Spanish), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return app.installTranslator(translator);
}

QString spanishSystemMessages(QString text) {
  // The C library's messages (strerror, std::error_code) for what goes wrong with files, and the
  // XML parser's. They are in English whatever the desktop's language, so they are put into
  // Spanish here, once, where errors become texts.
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
      // The XML parser's, for templates and samples that are not what they should be.
      {"No document element found", "no hay ningún elemento en el documento"},
      {"Error parsing start element tag", "etiqueta de inicio de elemento mal formada"},
      {"Error parsing end element tag", "etiqueta de cierre de elemento mal formada"},
      {"Error parsing element attribute", "atributo de elemento mal formado"},
      {"Start-end tags mismatch", "las etiquetas de inicio y cierre no coinciden"},
      {"Error parsing comment", "comentario mal formado"},
      {"Error parsing CDATA section", "sección CDATA mal formada"},
      {"Error parsing PCDATA section", "texto mal formado"},
      {"Error parsing document type declaration", "declaración de tipo de documento mal formada"},
      {"Error parsing document declaration/processing instruction",
       "declaración del documento o instrucción de proceso mal formada"},
      {"Could not determine tag type", "no se pudo determinar el tipo de etiqueta"},
      {"Unable to append nodes: root is not an element or document", "no se pudieron agregar nodos"},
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
