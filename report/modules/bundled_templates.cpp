#include "report/modules/bundled_templates.h"

#include <filesystem>

// Which template prints which document, and which families a user may name, is the templates
// list of each version's row in the table of versions (common/cfdi_versions.h).
namespace fe::report {

std::string bundledTemplatesFolder(const std::string& hostFolder) {
  return (std::filesystem::path(hostFolder) / "templates/").string();
}

std::string bundledTemplateFor(const CfdiDocumentKind& document, const std::string& folder) {
  for (const BundledTemplate& t : document.version->templates)
    if (t.tipoDeComprobante && (!*t.tipoDeComprobante || document.tipoDeComprobante == t.tipoDeComprobante) &&
        (!t.complement || document.carries(t.complement)))
      return (std::filesystem::path(folder) / t.file).string();
  return {};  // unreachable: every version has a template for any type
}

bool isTemplateFamilyName(const std::string& given) {
  std::error_code ec;
  if (given.find('/') != std::string::npos || std::filesystem::exists(given, ec)) return false;
  for (const CfdiVersion& version : kCfdiVersions)
    for (const BundledTemplate& t : version.templates)
      if (given == t.family) return true;
  return false;
}

std::string resolveTemplateName(const std::string& given, const CfdiDocumentKind& document, const std::string& folder) {
  if (!isTemplateFamilyName(given)) return given;
  for (const BundledTemplate& t : document.version->templates)
    if (given == t.family) return (std::filesystem::path(folder) / t.file).string();
  return given;
}

}  // namespace fe::report
