#pragma once
// How the engine reaches the PDF renderer (the report modules on cairo, pango and fontconfig). The
// formatengine command loads it from libFormatEngineRender.so beside itself the first time a PDF is
// asked for (render_library.cpp), so that a command that only builds or checks XML never maps or
// relocates the rendering libraries, which would cost it most of its start-up. libFormatEngine.so
// links it in (render_linked.cpp): hosts deploy it as one file, and each of its calls that does
// work renders a PDF.
#include "common/exe_dir.h"

#include <string>

namespace fe::engine {

// fe::report::renderCfdiPdf (report/modules/cfdi_pdf.h): the same result, and its errors arrive
// as the same fe::Error kinds and messages. A render library that cannot be loaded is an
// EFileError that names it.
std::string renderCfdiPdf(const std::string& addendaSource, const std::string& xmlPath, const std::string& templateName,
                          const std::string& hostFolder = fe::executableDir());

// What crosses between the command and libFormatEngineRender.so; both are built by the same
// compiler and C++ library.
namespace render_abi {

inline constexpr const char* kLibraryName = "libFormatEngineRender.so";
inline constexpr const char* kEntryName = "FormatEngineRenderCfdiPdf";

struct Request {
  const std::string& addendaSource;
  const std::string& xmlPath;
  const std::string& templateName;
  const std::string& hostFolder;
};

enum class Failure { None, Error, OutOfMemory, Other };

struct Outcome {
  std::string pdfPath;
  Failure failure = Failure::None;
  std::string errorKind;  // of an fe::Error
  std::string errorMessage;
};

// The entry never throws: an error travels back in the outcome and is raised again on this side.
using Entry = void (*)(const Request&, Outcome&);

}  // namespace render_abi
}  // namespace fe::engine
