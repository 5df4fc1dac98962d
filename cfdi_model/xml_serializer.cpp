#include "cfdi_model/xml_serializer.h"

#include "common/xml_escape.h"

namespace cfdi {

void AppendEscapedAttribute(std::string_view value, std::string& out) {
  fe::appendXmlEscaped(out, value, fe::XmlContext::attribute);
}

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
        // Kept on one line, as the generator's text series expects.
        fe::appendXmlEscaped(out, node.value(), fe::XmlContext::lineText);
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
