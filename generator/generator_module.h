#pragma once
// TDataModuleGeneraCFDI33: the generator (the name is the old interface's; it makes both versions).
// One instance serves one call: GeneraXMLyPDF turns a layout text into the XML text of a CFDI 3.3
// or 4.0 (record 100 says which), saves it as DIRECTORY/NAME.XML and then hands the file to the
// PDF step when one is attached.
#include "cfdi_model/document_root.h"
#include "generator/module_flags.h"
#include "generator/record_order.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fe::generator {

// The layout error messages, word for word as hosts compare them.
inline constexpr const char* kMsgSegmentCount =  // 64240
    "La linea %d del codigo %s debe contener %d segmentos, actualmente contiene %d.";
inline constexpr const char* kMsgInvalidCode = "La linea %d del del archivo no tiene un codigo valido.";  // 64241
inline constexpr const char* kMsgEmptyLayout = "El archivo se encuentra vacio.";                          // 64242
// A control character that XML 1.0 does not allow; the file would not be well-formed.
inline constexpr const char* kMsgControlCharacter =
    "La línea %d del código %s contiene en el segmento %d el carácter de control 0x%02X, que un XML no admite.";
// A 4.0 record without a value for an attribute 4.0 requires (its 3.3 form, or the segment empty).
inline constexpr const char* kMsgRequired40Missing =
    "La línea %d del código %s no lleva el atributo %s, que un CFDI 4.0 requiere: va en el segmento %d de los %d "
    "que el registro tiene en 4.0.";
// A complement's record before the record that opens the complement (3101 before 3000, 3503
// before 3501): its element would have no namespace of its own.
inline constexpr const char* kMsgOpenerMissing =
    "La línea %d del código %s requiere el registro %d en una línea anterior.";
// A record of a complement described as a tree (record_order.h) whose element the schema puts
// before one an earlier line already wrote, or a second one where the schema allows it once.
inline constexpr const char* kMsgOutOfOrder =
    "La línea %d del código %s llega tarde: su elemento %s va antes que %s, que una línea anterior ya escribió.";
inline constexpr const char* kMsgWrittenOnce =
    "La línea %d del código %s repite el elemento %s, que va una sola vez en %s.";
// An element whose prefix no declaration of the document binds.
inline constexpr const char* kMsgUndeclaredPrefix = "El elemento \"%s\" usa el prefijo \"%s\", que el documento no declara.";
// A buyer's addenda (records 9990, 9991) that is not one well-formed element with its namespace,
// or a file that may not or cannot be read.
inline constexpr const char* kMsgBuyerAddenda =
    "La línea %d del código %s trae una addenda del comprador que no se admite: %s.";
inline constexpr const char* kMsgEmptyDocumentName = "El nombre del documento no es válido: está vacío.";

class TDataModuleGeneraCFDI33 {
 public:
  // The PDF step (report module) that renders the saved XML file: addenda source, CFDI XML file,
  // template path. Left empty, GeneraXMLyPDF stops after saving the XML file.
  using PdfStep = std::function<void(const std::string& addendaSource, const std::string& xmlPath,
                                     const std::string& templatePath)>;

  // The seal step: takes the finished XML text (Windows-1252) and returns it sealed. It runs
  // before the text is saved, so a refusal leaves nothing written.
  using SealStep = std::function<std::string(const std::string& xmlText)>;

  TDataModuleGeneraCFDI33() = default;
  TDataModuleGeneraCFDI33(const TDataModuleGeneraCFDI33&) = delete;
  TDataModuleGeneraCFDI33& operator=(const TDataModuleGeneraCFDI33&) = delete;

  void SetPdfStep(PdfStep step) { pdfStep_ = std::move(step); }
  void SetSealStep(SealStep step) { sealStep_ = std::move(step); }

  // Layout text in Windows-1252; directory, name and template are file-system paths (UTF-8; the
  // exports convert the host's text before calling). Returns the XML text (Windows-1252) or the
  // generator's error text: kind + " Mensaje del error: " + message + " " + the XML text when it
  // was produced. `succeeded`, when given, tells which of the two it is.
  std::string GeneraXMLyPDF(std::string_view layoutText, const std::string& templatePath,
                            const std::string& outputDirectory, const std::string& documentName,
                            bool* succeeded = nullptr);

  // Builds the document from the lines, rewrites its text, saves it to `outputPath` (when not
  // empty) and returns the rewritten text. Errors pass to the caller.
  std::string ArmaXML(const std::vector<std::string_view>& lines, const std::string& outputPath);

  // Splits one layout line (Windows-1252), checks code and segment count, fetches "the last" item
  // the record addresses and runs its handler. Layout errors are "Exception" errors.
  void ProcesaLinea(int lineIndex, std::string_view line);

  static std::string ReemplazaPrimero(std::string_view pattern, std::string_view replacement, std::string_view text);

  // The root and the flags of the run in progress (handlers and tests read them).
  const cfdi::IXMLComprobante& Comprobante() const { return comprobante_; }
  const ModuleFlags& Flags() const { return flags_; }

 private:
  std::string buildXmlText();
  void finishDocument(const std::string& text, const std::string& outputPath);

  cfdi::XMLDocument XMLDocument_;
  cfdi::IXMLComprobante comprobante_;
  ModuleFlags flags_;
  std::vector<std::string> buyerAddenda_;  // records 9990 and 9991
  RecordOrder recordOrder_;
  PdfStep pdfStep_;
  SealStep sealStep_;
};

// The generator's error text: kind + " Mensaje del error: " + message (UTF-8, handed back in
// Windows-1252) + " " + the XML text (Windows-1252) when it was produced. Steps that run around the
// generator report their own failures in the same form.
std::string errorText(const std::string& kindName, const std::string& message, const std::string& xmlText = {});

// DIRECTORY (its first 255 characters) + "/" + NAME + ".XML". A name that could leave the
// directory ("/" or "\" inside, or "." or ".."), and an empty one (a hidden ".XML"), are refused
// with an "Exception" error.
std::string buildOutputPath(std::string_view outputDirectory, std::string_view documentName);

}  // namespace fe::generator
