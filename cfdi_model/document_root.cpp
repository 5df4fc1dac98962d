#include "cfdi_model/document_root.h"

namespace cfdi {

IXMLComprobante BindDocumentRoot(XMLDocument& doc, const fe::CfdiVersion& version) {
  pugi::xml_node root = doc.EnsureDocumentElement("Comprobante", version.cfdiNamespace);
  return WrapNode<TXMLComprobante>(doc, root);
}

}  // namespace cfdi
