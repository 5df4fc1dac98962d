#include "cfdi_model/xml_serializer.h"

namespace cfdi {
namespace {

// Appends `text`, copying runs of ordinary characters in one go and replacing the ones `escape`
// names; the writer spends most of its time here on large documents.
template <class Escape>
void appendEscaped(std::string_view text, std::string& out, Escape escape) {
  size_t runStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* replacement = escape(text[i]);
    if (!replacement) continue;
    out.append(text.data() + runStart, i - runStart);
    out += replacement;
    runStart = i + 1;
  }
  out.append(text.data() + runStart, text.size() - runStart);
}

const char* textEscape(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '\r':
      return "&#13;";
    case '\n':
      return "&#10;";
    default:
      return nullptr;
  }
}

const char* attributeEscape(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '"':
      return "&quot;";
    case '\t':
      return "&#9;";
    case '\r':
      return "&#13;";
    case '\n':
      return "&#10;";
    default:
      return nullptr;
  }
}

void appendEscapedText(std::string_view text, std::string& out) { appendEscaped(text, out, textEscape); }

}  // namespace

void AppendEscapedAttribute(std::string_view value, std::string& out) { appendEscaped(value, out, attributeEscape); }

void SerializeElement(pugi::xml_node element, std::string& out) {
  // Iterative walk: documents with 100,000 concepts are deep in count, and a recursive writer must
  // not depend on the stack for hostile nesting either.
  pugi::xml_node node = element;
  for (;;) {
    bool descended = false;
    switch (node.type()) {
      case pugi::node_element: {
        out.push_back('<');
        out += node.name();
        for (pugi::xml_attribute a : node.attributes()) {
          out.push_back(' ');
          out += a.name();
          out += "=\"";
          AppendEscapedAttribute(a.value(), out);
          out.push_back('"');
        }
        if (node.first_child()) {
          out.push_back('>');
          node = node.first_child();
          descended = true;
        } else {
          out += "/>";
        }
        break;
      }
      case pugi::node_pcdata:
      case pugi::node_cdata:
        appendEscapedText(node.value(), out);
        break;
      case pugi::node_comment:
        out += "<!--";
        out += node.value();
        out += "-->";
        break;
      default:
        break;  // declarations and processing instructions inside the root are not part of a CFDI
    }
    if (descended) continue;
    // Climb until a next sibling exists, closing the elements left behind.
    while (node != element && !node.next_sibling()) {
      node = node.parent();
      out += "</";
      out += node.name();
      out.push_back('>');
    }
    if (node == element) return;
    node = node.next_sibling();
  }
}

}  // namespace cfdi
