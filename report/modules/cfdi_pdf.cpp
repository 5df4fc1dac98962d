#include "report/modules/cfdi_pdf.h"

#include "report/modules/bundled_templates.h"
#include "report/modules/cfdi_document_kind.h"
#include "report/modules/tdmod_xml_to_pdf33.h"
#include "report/modules/tdmod_xml_to_pdf40.h"

#include <filesystem>
#include <memory>

namespace fe::report {
namespace {

std::unique_ptr<CfdiReportModule> moduleFor(CfdiVersion version, const std::string& hostFolder) {
  if (version == CfdiVersion::V40) return std::make_unique<TdmodXMLtoPDF40>(hostFolder);
  return std::make_unique<TdmodXMLtoPDF33>(hostFolder);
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
    return TdmodXMLtoPDF33(hostFolder).GeneraPDF(addendaSource, xmlPath, templateName);
  }
  const CfdiDocumentKind document = identifyCfdi(xmlPath);
  const std::string templatePath =
      templateName.empty() ? bundledTemplateFor(document, bundledTemplatesFolder(hostFolder))
                           : resolveTemplateName(templateName, document, bundledTemplatesFolder(hostFolder));
  return moduleFor(document.version, hostFolder)->GeneraPDF(addendaSource, xmlPath, templatePath);
}

}  // namespace fe::report
