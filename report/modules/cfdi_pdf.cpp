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

std::string renderCfdiPdf(const std::string& fuenteAdenda, const std::string& archivoXML, const std::string& plantilla,
                          const std::string& hostFolder) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(archivoXML, ec)) {
    // Nothing to render, and no version to choose by: a given template is loaded all the same,
    // so that it fails as it would with the document present.
    if (plantilla.empty()) return "";
    return TdmodXMLtoPDF33(hostFolder).GeneraPDF(fuenteAdenda, archivoXML, plantilla);
  }
  const CfdiDocumentKind document = identifyCfdi(archivoXML);
  const std::string templatePath =
      plantilla.empty() ? bundledTemplateFor(document, bundledTemplatesFolder(hostFolder))
                        : resolveTemplateName(plantilla, document, bundledTemplatesFolder(hostFolder));
  return moduleFor(document.version, hostFolder)->GeneraPDF(fuenteAdenda, archivoXML, templatePath);
}

}  // namespace fe::report
