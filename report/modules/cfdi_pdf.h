#pragma once
// The PDF of a CFDI XML file of either version, as GeneraFormatoPDF, GeneraFormatoPDFdeXML and
// `formatengine pdf` make it: the file says which CFDI it holds, and that picks the report module
// (TdmodXMLtoPDF33 or TdmodXMLtoPDF40) and, when no template is given, the bundled template for
// its version and type.
#include "common/exe_dir.h"

#include <string>

namespace fe::report {

// GeneraPDF of the module of the file's version. `templateName` empty means the bundled template of
// `hostFolder`/templates. Returns the PDF path, or "" when the XML file does not exist (a given
// template is still loaded first, so a bad one fails). A file that is not a CFDI 3.3 or 4.0 raises
// EUnsupportedDocument (EDOMParseError when it is not XML) and no PDF is written.
std::string renderCfdiPdf(const std::string& addendaSource, const std::string& xmlPath, const std::string& templateName,
                          const std::string& hostFolder = fe::executableDir());

}  // namespace fe::report
