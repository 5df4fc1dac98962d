// pugixml for bare_xml_page (see bare_xml.h): a plain parse and child walks, nothing of ours.
#include "bare_xml.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct BareXml {
  pugi::xml_document document;
};

BareXml* bareXmlLoad(const char* path) {
  auto* xml = new BareXml;
  if (!xml->document.load_file(path)) {
    delete xml;
    return nullptr;
  }
  return xml;
}

const char* bareXmlValue(const BareXml* xml, const char* path) {
  pugi::xml_node node = xml->document;
  for (const char* step = path; *step;) {
    const char* end = std::strchr(step, '/');
    const std::string name(step, end ? end - step : std::strlen(step));
    if (name[0] == '@') return node.attribute(name.c_str() + 1).value();
    const size_t bracket = name.find('[');
    const std::string element = name.substr(0, bracket);
    int index = bracket == std::string::npos ? 1 : std::atoi(name.c_str() + bracket + 1);
    node = node.child(element.c_str());
    while (node && --index > 0) node = node.next_sibling(element.c_str());
    if (!node || !end) return "";
    step = end + 1;
  }
  return "";
}

void bareXmlVerificationText(const BareXml* xml, const char* address, char* out, int size) {
  const pugi::xml_node cfdi = xml->document.child("cfdi:Comprobante");
  const char* uuid = cfdi.child("cfdi:Complemento").child("tfd:TimbreFiscalDigital").attribute("UUID").value();
  const char* sello = cfdi.attribute("Sello").value();
  const size_t selloLength = std::strlen(sello);
  std::snprintf(out, size, "%s?id=%s&re=%s&rr=%s&tt=%017.6f&fe=%s", address, uuid,
                cfdi.child("cfdi:Emisor").attribute("Rfc").value(),
                cfdi.child("cfdi:Receptor").attribute("Rfc").value(), cfdi.attribute("Total").as_double(),
                sello + (selloLength > 8 ? selloLength - 8 : 0));
}

void bareXmlFree(BareXml* xml) { delete xml; }
