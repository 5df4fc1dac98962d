#include "sealing/cfdi_stamp.h"

#include "sealing/libxml_document.h"

namespace fe::sealing {

std::vector<const xmlNode*> stampsOf(const xmlNode* comprobante) {
  std::vector<const xmlNode*> stamps;
  if (!comprobante) return stamps;
  for (const xmlNode* complemento = comprobante->children; complemento; complemento = complemento->next) {
    if (complemento->type != XML_ELEMENT_NODE || localName(complemento) != "Complemento" ||
        namespaceOf(complemento) != namespaceOf(comprobante))
      continue;
    for (const xmlNode* child = complemento->children; child; child = child->next)
      if (child->type == XML_ELEMENT_NODE && localName(child) == "TimbreFiscalDigital" &&
          namespaceOf(child) == kStampNamespace)
        stamps.push_back(child);
  }
  return stamps;
}

const xmlNode* stampOf(const xmlNode* comprobante) {
  const std::vector<const xmlNode*> stamps = stampsOf(comprobante);
  return stamps.empty() ? nullptr : stamps.front();
}

}  // namespace fe::sealing
