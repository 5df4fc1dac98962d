#pragma once
// Which CFDI a saved XML file holds, read from the file itself (the namespace and version of its
// `Comprobante`), so that a document prints with the report module and the bundled template of
// its own version whichever way it was made.
#include <string>

namespace fe::report {

enum class CfdiVersion { V33, V40 };

struct CfdiDocumentKind {
  CfdiVersion version;
  std::string tipoDeComprobante;  // "I", "E", "T", "N", "P", or whatever the file says
};

// Reads the document element of the XML file. A CFDI 3.3 (namespace http://www.sat.gob.mx/cfd/3,
// Version "3.3") or 4.0 (http://www.sat.gob.mx/cfd/4, Version "4.0") gives its kind. Anything
// else raises EUnsupportedDocument naming what the file holds (a CFDI 3.2, a withholdings
// document, another XML); XML that does not parse raises EDOMParseError with the offset, and a
// file that cannot be read EFileError.
CfdiDocumentKind identifyCfdi(const std::string& xmlPath);

}  // namespace fe::report
