#include "report/data/xml_source.h"

#include "common/encoding.h"
#include "common/error.h"
#include "common/file_reading.h"
#include "common/xml_position.h"
#include "common/xml_text_check.h"

#include <limits>
#include <optional>

namespace fe::report {
namespace {

// The standard options: comments, processing instructions and the declaration are skipped;
// a byte-order mark and any declared "utf-8"/"UTF-8" spelling are handled by the parser.
constexpr unsigned kParseOptions = pugi::parse_default;

// A document saved as UTF-16 (a byte-order mark first, or "<?" as two-byte units) as UTF-8, which
// everything after the parser expects; none for other text. Scanning UTF-16 bytes for forbidden
// characters would find a NUL in every ASCII character.
std::optional<std::string> utf16AsUtf8(std::string_view text, const std::string& name, const char* parseErrorKind) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  if (text.size() < 2) return std::nullopt;
  bool bigEndian;
  size_t start = 0;
  if (byte(0) == 0xFF && byte(1) == 0xFE && !(text.size() >= 4 && byte(2) == 0 && byte(3) == 0)) {
    bigEndian = false, start = 2;
  } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
    bigEndian = true, start = 2;
  } else if (text.size() >= 4 && text.substr(0, 4) == std::string_view("<\0?\0", 4)) {
    bigEndian = false;
  } else if (text.size() >= 4 && text.substr(0, 4) == std::string_view("\0<\0?", 4)) {
    bigEndian = true;
  } else {
    return std::nullopt;
  }
  if ((text.size() - start) % 2 != 0)
    fe::raise(parseErrorKind, "El archivo \"" + name + "\" no es UTF-16 válido: termina a la mitad de un carácter");
  std::u16string units;
  units.reserve((text.size() - start) / 2);
  for (size_t i = start; i + 1 < text.size(); i += 2)
    units.push_back(static_cast<char16_t>(bigEndian ? (byte(i) << 8 | byte(i + 1)) : (byte(i + 1) << 8 | byte(i))));
  size_t badUnit = 0;
  std::string out = utf16ToUtf8(units, &badUnit);
  if (badUnit != std::string::npos)
    fe::raise(parseErrorKind,
              fe::format("El archivo \"%s\" no es UTF-16 válido: sustituto U+%04X suelto en el byte %zu", name.c_str(),
                         static_cast<unsigned>(units[badUnit]), start + 2 * badUnit));
  return out;
}

}  // namespace

void loadXmlText(XmlSource& source, std::string_view text, const std::string& name, const char* parseErrorKind) {
  source.name = name;
  if (text.data() != source.text.data()) source.text.assign(text);
  if (auto converted = utf16AsUtf8(source.text, name, parseErrorKind)) source.text = std::move(*converted);
  pugi::xml_parse_result result =
      source.document.load_buffer(source.text.data(), source.text.size(), kParseOptions, pugi::encoding_utf8);
  if (!result) {
    source.document.reset();
    fe::raise(parseErrorKind,
              "El archivo \"" + name + "\" " + notValidXmlAt(source.text, result.offset, xmlLibrarySays("pugixml", result.description())));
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
  try {
    // Regular files only: a FIFO or a device named by a host would hang the call.
    source.text = readSmallRegularFile(path, std::numeric_limits<size_t>::max(), readErrorKind, "El archivo");
  } catch (const Error& e) {
    // The caller's kind, so that a transformation's own file is reported as the transformation's.
    if (e.kindName() != readErrorKind) raise(readErrorKind, e.message());
    throw;
  }
  loadXmlText(source, source.text, path, parseErrorKind);
}

int lineOf(const XmlSource& source, pugi::xml_node node) {
  ptrdiff_t offset = node.offset_debug();
  if (offset < 0) return 0;
  return static_cast<int>(positionAt(source.text, offset).line);
}

}  // namespace fe::report
