#include "report/data/xml_source.h"

#include "common/error.h"
#include "common/xml_position.h"
#include "common/xml_text_check.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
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
  const auto unit = [&](size_t i) -> unsigned {
    return bigEndian ? (byte(i) << 8 | byte(i + 1)) : (byte(i + 1) << 8 | byte(i));
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = start; i < text.size(); i += 2) {
    if (i + 1 >= text.size())
      fe::raise(parseErrorKind, "El archivo \"" + name + "\" no es UTF-16 válido: termina a la mitad de un carácter");
    unsigned long c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < text.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      fe::raise(parseErrorKind, fe::format("El archivo \"%s\" no es UTF-16 válido: sustituto U+%04lX suelto en el "
                                           "byte %zu",
                                           name.c_str(), c, i));
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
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
