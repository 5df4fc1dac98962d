#include "stamping/xml_writer.h"

#include "common/encoding.h"
#include "common/error.h"
#include "common/xml_escape.h"

#include <stdexcept>

namespace fe::stamping {

std::string xmlTextProblem(std::string_view text) {
  if (!isValidUtf8(text)) return "el texto no es UTF-8 válido";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      return format("el texto tiene el carácter de control U+%04X, que XML no puede llevar", c);
    }
    // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are not XML characters either.
    if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(text[i + 2]) == 0xBE || static_cast<unsigned char>(text[i + 2]) == 0xBF)) {
      return format("el texto tiene U+FFF%c, que XML no puede llevar", text[i + 2] == '\xBE' ? 'E' : 'F');
    }
  }
  return {};
}

void XmlWriter::declaration(std::string_view encoding) {
  out_ += "<?xml version=\"1.0\" encoding=\"";
  out_ += encoding;
  out_ += "\"?>";
}

void XmlWriter::newline(size_t depth) {
  if (out_.empty()) return;
  out_ += '\n';
  out_.append(depth * 2, ' ');
}

void XmlWriter::closeStartTag() {
  if (startTagOpen_) {
    out_ += '>';
    startTagOpen_ = false;
  }
}

void XmlWriter::start(std::string_view qualifiedName) {
  closeStartTag();
  if (!open_.empty()) {
    open_.back().hasContent = true;
    open_.back().hasChildElements = true;
  }
  newline(open_.size());
  out_ += '<';
  out_ += qualifiedName;
  open_.push_back({std::string(qualifiedName)});
  startTagOpen_ = true;
}

void XmlWriter::attribute(std::string_view qualifiedName, std::string_view value) {
  if (!startTagOpen_) throw std::logic_error("XmlWriter: attribute outside a start tag");
  out_ += ' ';
  out_ += qualifiedName;
  out_ += "=\"";
  appendXmlEscaped(out_, value, XmlContext::attribute);
  out_ += '"';
}

void XmlWriter::text(std::string_view value) {
  if (open_.empty()) throw std::logic_error("XmlWriter: text outside an element");
  closeStartTag();
  open_.back().hasContent = true;
  appendXmlEscaped(out_, value, XmlContext::text);
}

void XmlWriter::end() {
  if (open_.empty()) throw std::logic_error("XmlWriter: end without an open element");
  Open element = std::move(open_.back());
  open_.pop_back();
  if (!element.hasContent) {
    out_ += "/>";
    startTagOpen_ = false;
    return;
  }
  closeStartTag();
  if (element.hasChildElements) newline(open_.size());
  out_ += "</";
  out_ += element.name;
  out_ += '>';
}

std::string XmlWriter::finish() {
  if (!open_.empty()) throw std::logic_error("XmlWriter: unclosed element " + open_.back().name);
  out_ += '\n';
  return std::move(out_);
}

}  // namespace fe::stamping
