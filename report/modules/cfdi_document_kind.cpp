#include "report/modules/cfdi_document_kind.h"

#include "common/error.h"
#include "common/file_reading.h"
#include "common/xml_position.h"

#include <pugixml.hpp>

#include <cstring>

namespace fe::report {
namespace {

std::string localName(const char* qualified) {
  const char* colon = std::strchr(qualified, ':');
  return colon ? colon + 1 : qualified;
}

// The namespace of the element's own name, from the declarations on it (a document element has
// no ancestors to inherit them from).
std::string namespaceOf(const pugi::xml_node& element) {
  const char* name = element.name();
  const char* colon = std::strchr(name, ':');
  const std::string attribute = colon ? "xmlns:" + std::string(name, colon) : "xmlns";
  return element.attribute(attribute.c_str()).value();
}

// The version as the document writes it: "Version" since CFDI 3.3, "version" before.
std::string versionOf(const pugi::xml_node& element) {
  const char* upper = element.attribute("Version").value();
  return *upper ? upper : element.attribute("version").value();
}

// What the document is, in words, for the error text.
std::string describe(const pugi::xml_node& root, const std::string& ns, const std::string& version) {
  const std::string local = localName(root.name());
  const std::string versionText = version.empty() ? "sin versión" : "versión " + version;
  if (local == "Comprobante" && cfdiVersionOfNamespace(ns))
    return "un CFDI " + versionText + " (espacio de nombres " + ns + ")";
  if (local == "Comprobante" && ns.rfind("http://www.sat.gob.mx/cfd/", 0) == 0)
    return "un CFD " + versionText + " (espacio de nombres " + ns + ")";
  if (local == "Retenciones" && ns.rfind("http://www.sat.gob.mx/esquemas/retencionpago/", 0) == 0)
    return "un comprobante de retenciones e información de pagos " + versionText;
  const std::string where = ns.empty() ? "sin espacio de nombres" : "del espacio de nombres " + ns;
  return "un XML que no es un CFDI: su elemento raíz es \"" + std::string(root.name()) + "\" " + where +
         (version.empty() ? "" : ", " + versionText);
}

// The complements a document carries: the elements of its Complemento (of the CFDI's own
// namespace), by local name.
std::vector<std::string> complementsOf(const pugi::xml_node& root, const std::string& ns) {
  std::vector<std::string> names;
  for (pugi::xml_node complemento : root.children()) {
    if (localName(complemento.name()) != "Complemento") continue;
    const char* colon = std::strchr(complemento.name(), ':');
    const std::string prefix = colon ? std::string(complemento.name(), colon) : "";
    const char* declared = prefix.empty() ? root.attribute("xmlns").value()
                                          : root.attribute(("xmlns:" + prefix).c_str()).value();
    if (ns != declared) continue;
    for (pugi::xml_node c : complemento.children())
      if (c.type() == pugi::node_element) names.push_back(localName(c.name()));
  }
  return names;
}

}  // namespace

bool CfdiDocumentKind::carries(const char* complement) const {
  for (const std::string& name : complements)
    if (name == complement) return true;
  return false;
}

CfdiDocumentKind identifyCfdi(const std::string& xmlPath) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_file(xmlPath.c_str());
  if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error)
    raise(kind::EFileError, format("No se puede leer el archivo XML \"%s\"", xmlPath.c_str()));
  if (parsed.status == pugi::status_out_of_memory) raise(kind::EOutOfMemory, "Memoria insuficiente");
  if (!parsed) {
    // The text is read again only to say where it breaks.
    const std::string text = readWholeFile(xmlPath);
    raise(kind::EDOMParseError,
          "El archivo \"" + xmlPath + "\" " + notValidXmlAt(text, parsed.offset, xmlLibrarySays("pugixml", parsed.description())));
  }
  const pugi::xml_node root = doc.document_element();
  if (!root) raise(kind::EDOMParseError, format("El archivo \"%s\" no tiene elemento raíz", xmlPath.c_str()));

  const std::string ns = namespaceOf(root);
  const std::string version = versionOf(root);
  if (localName(root.name()) == "Comprobante")
    if (const CfdiVersion* row = cfdiVersionOf(ns, version))
      return {row, root.attribute("TipoDeComprobante").value(), complementsOf(root, ns)};
  raise(kind::EUnsupportedDocument,
        format("El archivo \"%s\" es %s; solo se imprimen CFDI %s", xmlPath.c_str(),
               describe(root, ns, version).c_str(), cfdiVersionList(" y ").c_str()));
}

}  // namespace fe::report
