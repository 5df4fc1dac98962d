#include "report/data/xml_source.h"

#include "common/error.h"
#include "common/xml_position.h"
#include "common/xml_text_check.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fe::report {
namespace {

// The standard options: comments, processing instructions and the declaration are skipped;
// a byte-order mark and any declared "utf-8"/"UTF-8" spelling are handled by the parser.
constexpr unsigned kParseOptions = pugi::parse_default;

}  // namespace

void loadXmlText(XmlSource& source, std::string_view text, const std::string& name, const char* parseErrorKind) {
  source.name = name;
  if (text.data() != source.text.data()) source.text.assign(text);
  pugi::xml_parse_result result = source.document.load_buffer(source.text.data(), source.text.size(), kParseOptions);
  if (!result) {
    source.document.reset();
    fe::raise(parseErrorKind,
              "El archivo \"" + name + "\" " + notValidXmlAt(text, result.offset, result.description()));
  }
  // What the parser lets through but a CFDI may not hold; validate refuses the same (common/xml_text_check.h).
  if (const auto fault = firstXmlTextFault(source.text)) {
    source.document.reset();
    fe::raise(parseErrorKind, xmlTextFaultMessage(source.text, name, *fault));
  }
  if (!source.document.document_element())
    fe::raise(parseErrorKind, fe::format("El archivo \"%s\" no tiene elemento raíz", name.c_str()));
}

void loadXmlFile(XmlSource& source, const std::string& path, const char* readErrorKind, const char* parseErrorKind) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    fe::raise(readErrorKind, fe::format("No se puede leer el archivo \"%s\": es una carpeta", path.c_str()));
  std::ifstream in(path, std::ios::binary);
  if (!in)
    fe::raise(readErrorKind, fe::format("No se puede leer el archivo \"%s\": %s", path.c_str(), std::strerror(errno)));
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  source.text.resize(size > 0 ? static_cast<size_t>(size) : 0);
  in.read(source.text.data(), static_cast<std::streamsize>(source.text.size()));
  if (in.bad() || size < 0 || in.gcount() != static_cast<std::streamsize>(source.text.size()))
    fe::raise(readErrorKind, fe::format("No se puede leer el archivo \"%s\"", path.c_str()));
  loadXmlText(source, source.text, path, parseErrorKind);
}

int lineOf(const XmlSource& source, pugi::xml_node node) {
  ptrdiff_t offset = node.offset_debug();
  if (offset < 0) return 0;
  return static_cast<int>(positionAt(source.text, offset).line);
}

}  // namespace fe::report
