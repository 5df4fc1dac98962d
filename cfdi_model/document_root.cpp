#include "cfdi_model/document_root.h"

namespace cfdi {

IXMLComprobante BindDocumentRoot(XMLDocument& doc) {
  pugi::xml_node root = doc.EnsureDocumentElement("Comprobante", kCfdi33Namespace);
  return WrapNode<TXMLComprobante>(doc, root);
}

}  // namespace cfdi
