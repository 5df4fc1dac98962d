#pragma once
// Which CFDI a saved XML file holds, read from the file itself (the namespace and version of its
// `Comprobante`), so that a document prints with the report module and the bundled template of
// its own version whichever way it was made.
#include "common/cfdi_versions.h"

#include <string>
#include <vector>

namespace fe::report {

struct CfdiDocumentKind {
  const CfdiVersion* version;  // its row of the table of versions, never null
  std::string tipoDeComprobante;  // "I", "E", "T", "N", "P", or whatever the file says
  std::vector<std::string> complements;  // local names of the elements in its Complemento
  bool carries(const char* complement) const;
};

// Reads the document element of the XML file. A Comprobante whose namespace and Version are those
// of a row of the table of versions gives its kind. Anything else raises EUnsupportedDocument naming what the file holds (a CFDI 3.2, a withholdings
// document, another XML); XML that does not parse raises EDOMParseError with the offset, and a
// file that cannot be read EFileError.
CfdiDocumentKind identifyCfdi(const std::string& xmlPath);

}  // namespace fe::report
