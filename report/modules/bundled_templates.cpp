#include "report/modules/bundled_templates.h"

#include <filesystem>

namespace fe::report {
namespace {

// The one place that says which template prints which document. The first row of the version
// whose type matches wins; an empty type matches every type.
struct BundledTemplate {
  CfdiVersion version;
  const char* tipoDeComprobante;
  const char* file;
};
constexpr BundledTemplate kBundledTemplates[] = {
    {CfdiVersion::V33, "N", "nomina33.xml"}, {CfdiVersion::V33, "P", "pago33.xml"},
    {CfdiVersion::V33, "", "factura33.xml"}, {CfdiVersion::V40, "N", "nomina40.xml"},
    {CfdiVersion::V40, "P", "pago40.xml"},   {CfdiVersion::V40, "", "factura40.xml"},
};

}  // namespace

std::string bundledTemplatesFolder(const std::string& hostFolder) {
  return (std::filesystem::path(hostFolder) / "templates/").string();
}

std::string bundledTemplateFor(const CfdiDocumentKind& document, const std::string& folder) {
  for (const BundledTemplate& t : kBundledTemplates)
    if (t.version == document.version && (!*t.tipoDeComprobante || document.tipoDeComprobante == t.tipoDeComprobante))
      return (std::filesystem::path(folder) / t.file).string();
  return {};  // unreachable: every version has a row for any type
}

}  // namespace fe::report
