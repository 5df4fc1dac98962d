#pragma once
// The cadena original of a CFDI, made with the tax authority's published stylesheet for the
// document's version (cadenaoriginal_3_3.xslt, cadenaoriginal_4_0.xslt and the complements'
// stylesheets they include), run by libxslt. Each stylesheet is compiled once per process and
// shared by every thread.
#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace fe::sealing {

// The cadena original (UTF-8) of a parsed CFDI. Throws ESealError for a document whose version
// has no stylesheet, ETransformError when the stylesheet cannot be run.
std::string cadenaOriginal(xmlDoc* document);

// The text another published cadena stylesheet (`stylesheetPath` inside the `sat` folder, such as
// the stamp's cadenaoriginal_TFD_1_1.xslt) makes of a document; compiled once, like the above.
std::string cadenaWithStylesheet(xmlDoc* document, std::string_view stylesheetPath);

// The same for XML text; `source` names it in errors.
std::string cadenaOriginalOfText(std::string_view xml, const std::string& source);

// The stylesheet path, inside the `sat` folder, for a document Version ("3.3", "4.0"), or empty.
std::string_view cadenaStylesheetFor(std::string_view version);

}  // namespace fe::sealing
