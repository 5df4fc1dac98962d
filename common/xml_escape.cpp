#include "common/xml_escape.h"

namespace fe {
namespace {

const char* replacementFor(char c, XmlContext context) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return context == XmlContext::attribute ? nullptr : "&gt;";
    case '"':
      return context == XmlContext::attribute ? "&quot;" : nullptr;
    case '\t':
      return context == XmlContext::attribute ? "&#9;" : nullptr;
    case '\n':
      return context == XmlContext::text ? nullptr : "&#10;";
    case '\r':
      return "&#13;";
    default:
      return nullptr;
  }
}

}  // namespace

void appendXmlEscaped(std::string& out, std::string_view value, XmlContext context) {
  // Runs of ordinary characters are copied in one go: the CFDI writer spends most of its time here
  // on large documents.
  size_t runStart = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char* replacement = replacementFor(value[i], context);
    if (!replacement) continue;
    out.append(value.data() + runStart, i - runStart);
    out += replacement;
    runStart = i + 1;
  }
  out.append(value.data() + runStart, value.size() - runStart);
}

std::string xmlEscaped(std::string_view value, XmlContext context) {
  std::string out;
  out.reserve(value.size());
  appendXmlEscaped(out, value, context);
  return out;
}

}  // namespace fe
