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

// Families a user may name instead of a path, one file per version (the field names of the two
// schemas differ, so one template cannot print both).
struct NamedTemplate {
  const char* name;
  CfdiVersion version;
  const char* file;
};
constexpr NamedTemplate kNamedTemplates[] = {
    {"ticket80", CfdiVersion::V33, "ticket80_33.xml"}, {"ticket80", CfdiVersion::V40, "ticket80_40.xml"},
    {"factura", CfdiVersion::V33, "factura33.xml"},    {"factura", CfdiVersion::V40, "factura40.xml"},
    {"nomina", CfdiVersion::V33, "nomina33.xml"},      {"nomina", CfdiVersion::V40, "nomina40.xml"},
    {"pago", CfdiVersion::V33, "pago33.xml"},          {"pago", CfdiVersion::V40, "pago40.xml"},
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

bool isTemplateFamilyName(const std::string& given) {
  std::error_code ec;
  if (given.find('/') != std::string::npos || std::filesystem::exists(given, ec)) return false;
  for (const NamedTemplate& t : kNamedTemplates)
    if (given == t.name) return true;
  return false;
}

std::string resolveTemplateName(const std::string& given, const CfdiDocumentKind& document, const std::string& folder) {
  if (!isTemplateFamilyName(given)) return given;
  for (const NamedTemplate& t : kNamedTemplates)
    if (given == t.name && t.version == document.version) return (std::filesystem::path(folder) / t.file).string();
  return given;
}

}  // namespace fe::report
