// fe::engine::renderCfdiPdf with the renderer linked in: libFormatEngine.so, which hosts deploy as
// one file and which renders a PDF on every call that does work, carries it (render_library.h).
#include "engine/render_library.h"
#include "report/modules/cfdi_pdf.h"

namespace fe::engine {

std::string renderCfdiPdf(const std::string& addendaSource, const std::string& xmlPath, const std::string& templateName,
                          const std::string& hostFolder) {
  return fe::report::renderCfdiPdf(addendaSource, xmlPath, templateName, hostFolder);
}

}  // namespace fe::engine
