#pragma once
// The templates that ship with FormatEngine (resources/templates, copied beside the executable
// into templates/): one for sales invoices, one for payroll receipts, one for payment receipts.
#include <string>

namespace fe::report {

// Folder of the bundled templates: <executable folder>/templates/.
std::string bundledTemplatesFolder();

// The bundled template that suits the CFDI XML file: payroll ("N"), payment ("P") or the sales
// invoice for every other document type. Reads only the document element's TipoDeComprobante;
// a file that cannot be read gets the sales invoice (GeneraPDF reports the real problem).
std::string plantillaPara(const std::string& cfdiXmlPath, const std::string& folder = bundledTemplatesFolder());

}  // namespace fe::report
