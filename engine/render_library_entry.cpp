// The one function libFormatEngineRender.so exports (render_library.h): the report modules' PDF,
// with every error turned into the outcome, since exceptions are not to cross the libraries.
#include "common/error.h"
#include "engine/library_abi.h"
#include "engine/render_library.h"
#include "report/modules/cfdi_pdf.h"
#include "report/render/font_map.h"

#include <new>
#include <type_traits>

using fe::engine::render_abi::Failure;

FE_EXPORT_LIBRARY_ABI

extern "C" __attribute__((visibility("default"))) void FormatEngineRenderCfdiPdf(
    const fe::engine::render_abi::Request& request, fe::engine::render_abi::Outcome& outcome) {
  // Only the formatengine command loads this library: its process uses no fonts but ours.
  static const bool ownFonts = (fe::report::useOwnFontsThroughoutProcess(), true);
  (void)ownFonts;
  try {
    outcome.pdfPath =
        fe::report::renderCfdiPdf(request.addendaSource, request.xmlPath, request.templateName, request.hostFolder);
  } catch (const fe::Error& e) {
    outcome = {"", Failure::Error, e.kindName(), e.message()};
  } catch (const std::bad_alloc&) {
    outcome.failure = Failure::OutOfMemory;
  } catch (const std::exception& e) {
    outcome = {"", Failure::Other, "", e.what()};
  } catch (...) {
    outcome = {"", Failure::Other, "", "Error desconocido"};
  }
}

static_assert(std::is_same_v<decltype(&FormatEngineRenderCfdiPdf), fe::engine::render_abi::Entry>,
              "the entry must match what render_library.cpp calls");
