#include "validation/validate_document.h"

#include "common/cfdi_versions.h"
#include "common/error.h"
#include "sealing/cfdi_stamp.h"
#include "sealing/libxml_document.h"
#include "validation/checks.h"
#include "validation/stamp_seal.h"

namespace fe::validation {
namespace {

// A Comprobante in the namespace of a version of the table; a wrong Version is the schema's to
// report.
bool isCfdiRoot(const xmlNode* root) {
  if (sealing::localName(root) != "Comprobante" || !root->ns || !root->ns->href) return false;
  return cfdiVersionOfNamespace(reinterpret_cast<const char*>(root->ns->href)) != nullptr;
}

}  // namespace

Findings validateCfdi(std::string_view xml, const std::string& source, const RuleOptions& rules,
                      const StampCertificates* stampCertificates) {
  Findings findings;
  sealing::XmlDocPtr document;
  try {
    document = sealing::parseXml(xml, source);
  } catch (const Error& e) {
    findings.push_back({"xml.malformed", source, e.message()});
    return findings;
  }
  const xmlNode* root = xmlDocGetRootElement(document.get());
  if (!isCfdiRoot(root)) {
    findings.push_back({"document.version", placeOf(root),
                        "El documento no es un CFDI " + cfdiVersionList(" ni ") +
                            ": su raíz no es cfdi:Comprobante de esas versiones."});
    return findings;
  }
  checkSchema(document.get(), findings);
  checkSeal(document.get(), findings);
  checkArithmetic(document.get(), findings);
  checkStamp(document.get(), findings);
  if (sealing::stampOf(root)) {
    static const std::shared_ptr<const StampCertificates> shipped = StampCertificates::load();
    checkStampSeal(document.get(), stampCertificates ? *stampCertificates : *shipped, findings);
  }
  checkRules(document.get(), findings, rules);
  return findings;
}

}  // namespace fe::validation
