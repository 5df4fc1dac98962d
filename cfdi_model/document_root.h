#pragma once
// The typed CFDI model (3.3 and 4.0 share the element families): every generated class, and the
// binding of a document's root.
#include "cfdi_all.h"
#include "cfdi_model/xml_document.h"
#include "common/cfdi_versions.h"

namespace cfdi {

// Binds the document element to "Comprobante" in the namespace of `version` (creating it, with
// its default-namespace declaration, when the document is empty) and returns it typed. A document
// whose version is not known yet starts as 3.3, the version of a layout that names none.
IXMLComprobante BindDocumentRoot(XMLDocument& doc, const fe::CfdiVersion& version = fe::kCfdi33);

}  // namespace cfdi
