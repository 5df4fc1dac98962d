#include "report/modules/cfdi_pdf.h"

#include "common/error.h"
#include "report/modules/bundled_templates.h"
#include "report/modules/cfdi_document_kind.h"
#include "report/modules/tdmod_xml_to_pdf33.h"
#include "report/modules/tdmod_xml_to_pdf40.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace fe::report {
namespace {

// The report modules by the names the table of versions gives them.
template <class Module>
std::unique_ptr<CfdiReportModule> make(const std::string& hostFolder) {
  return std::make_unique<Module>(hostFolder);
}
struct ModuleMaker {
  std::string_view name;
  std::unique_ptr<CfdiReportModule> (*make)(const std::string& hostFolder);
};
constexpr ModuleMaker kModules[] = {{"TdmodXMLtoPDF33", make<TdmodXMLtoPDF33>},
                                    {"TdmodXMLtoPDF40", make<TdmodXMLtoPDF40>}};

std::unique_ptr<CfdiReportModule> moduleFor(const CfdiVersion& version, const std::string& hostFolder) {
  for (const ModuleMaker& module : kModules)
    if (module.name == version.reportModule) return module.make(hostFolder);
  raise(kind::Exception, format("No hay módulo de reporte \"%s\" para CFDI %s", version.reportModule, version.version));
}

}  // namespace

std::string renderCfdiPdf(const std::string& addendaSource, const std::string& xmlPath, const std::string& templateName,
                          const std::string& hostFolder) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(xmlPath, ec)) {
    // Nothing to render, and no version to choose by: a given template file is loaded all the
    // same, so that it fails as it would with the document present. A family name ("ticket80")
    // means a file only for a document's version: the missing document is what to report.
    if (templateName.empty() || isTemplateFamilyName(templateName)) return "";
    return moduleFor(kCfdi33, hostFolder)->GeneraPDF(addendaSource, xmlPath, templateName);
  }
  const CfdiDocumentKind document = identifyCfdi(xmlPath);
  const std::string templatePath =
      templateName.empty() ? bundledTemplateFor(document, bundledTemplatesFolder(hostFolder))
                           : resolveTemplateName(templateName, document, bundledTemplatesFolder(hostFolder));
  return moduleFor(*document.version, hostFolder)->GeneraPDF(addendaSource, xmlPath, templatePath);
}

}  // namespace fe::report
