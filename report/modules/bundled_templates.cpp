#include "report/modules/bundled_templates.h"

#include "common/exe_dir.h"

#include <pugixml.hpp>

namespace fe::report {

std::string bundledTemplatesFolder() {
  std::string folder = fe::executableDir();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + "templates/";
}

std::string plantillaPara(const std::string& cfdiXmlPath, const std::string& folder) {
  pugi::xml_document doc;
  std::string tipo;
  if (doc.load_file(cfdiXmlPath.c_str())) tipo = doc.document_element().attribute("TipoDeComprobante").value();
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  if (tipo == "N") return base + "nomina33.xml";
  if (tipo == "P") return base + "pago33.xml";
  return base + "factura33.xml";
}

}  // namespace fe::report
