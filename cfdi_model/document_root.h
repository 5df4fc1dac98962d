#pragma once
// The typed CFDI 3.3 model: every generated class, and the binding of a document's root.
#include "cfdi_all.h"
#include "cfdi_model/xml_document.h"

namespace cfdi {

// Binds the document element to "Comprobante" in the CFDI 3.3 namespace (creating it, with its
// default-namespace declaration, when the document is empty) and returns it typed.
IXMLComprobante BindDocumentRoot(XMLDocument& doc);

}  // namespace cfdi
