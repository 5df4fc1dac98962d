// Writes what our template draws on the first page of a CFDI as a flat scene (texts with their
// fonts at fixed positions, rules, boxes and the QR), so that the other renderers of the comparison
// (bare_page.c, pdfmake_page.js, weasyprint_page.py) draw exactly the same page.
//   page_scene CFDI.xml TEMPLATE.xml TRANSFORMATIONS_FOLDER OUT.scene OUT_QR.png
// The QR is also written as a PNG, for the renderer that takes it as a picture (WeasyPrint).
// Scene lines are tab-separated, millimetres and points:
//   page W H
//   text X Y WIDTH BASELINE FAMILY SIZE BOLD ITALIC RRGGBB TEXT [XML_PATH]   (X includes the alignment)
//   rect X Y W H PEN PEN_RRGGBB FILL_RRGGBB|-
//   line X1 Y1 X2 Y2 PEN RRGGBB
//   qr X Y W H VERIFICATION_TEXT
// XML_PATH names the attribute of the CFDI whose value the text prints verbatim
// ("cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]/@Descripcion"), for the bare program that
// reads the XML (bare_xml_page); the renderers that draw the scene as it is ignore it.
#include "report/modules/calc_fields.h"
#include "report/modules/tdmod_xml_to_pdf33.h"

#include <cairo.h>
#include <pugixml.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

std::string rgb(uint32_t argb) {
  char b[8];
  std::snprintf(b, sizeof b, "%06X", argb & 0xFFFFFF);
  return b;
}

bool writePng(const fe::report::Bitmap32& bm, const char* path) {
  cairo_surface_t* image =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(bm.pixels.data())),
                                          CAIRO_FORMAT_ARGB32, bm.width, bm.height, bm.width * 4);
  const bool ok = cairo_surface_write_to_png(image, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(image);
  return ok;
}

// Where each attribute value of the CFDI first occurs, as "element[n]/.../@name" (n counts the
// element's same-named siblings from 1 and is left out for the first).
void collectValuePaths(pugi::xml_node element, const std::string& path, std::map<std::string, std::string>& paths) {
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
    if (std::string(a.value()).size() > 1) paths.emplace(a.value(), path + "/@" + a.name());
  std::map<std::string, int> seen;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const int n = ++seen[child.name()];
    collectValuePaths(child, path + "/" + child.name() + (n > 1 ? "[" + std::to_string(n) + "]" : ""), paths);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: page_scene CFDI.xml TEMPLATE.xml TRANSFORMATIONS_FOLDER OUT.scene OUT_QR.png\n";
    return 2;
  }
  try {
    fe::report::TdmodXMLtoPDF33 module(std::string(argv[3]) + "/");
    module.CargaPlantilla(argv[2]);
    module.loadData(argv[1], argv[1]);
    const fe::report::LaidOutReport report = module.layout();
    const auto& xml = module.cfdiData().data().dataset("cdsXML");
    const std::string qrText = fe::report::verificationText(
        fe::report::verificationAddress(), xml.fieldByName("UUID").asString(), xml.fieldByName("Emisor_Rfc").asString(),
        xml.fieldByName("Receptor_Rfc").asString(), xml.fieldByName("Total").asBcd().value_or(fe::report::Bcd{}),
        xml.fieldByName("Sello").asString());
    pugi::xml_document cfdi;
    std::map<std::string, std::string> valuePaths;
    if (cfdi.load_file(argv[1])) {
      const pugi::xml_node root = cfdi.document_element();
      collectValuePaths(root, root.name(), valuePaths);
    }
    const auto& page = report.pages.at(0);
    std::ofstream out(argv[4], std::ios::binary);
    out << "page\t" << num(page.width) << '\t' << num(page.height) << '\n';
    using fe::report::ItemKind;
    for (const auto& item : page.items) {
      switch (item.kind) {
        case ItemKind::Text:
          if (item.text.empty()) break;
          out << "text\t" << num(item.x + item.indent) << '\t' << num(item.y) << '\t' << num(item.width) << '\t'
              << num(item.baseline) << '\t' << item.font.family << '\t' << num(item.font.size) << '\t' << item.font.bold
              << '\t' << item.font.italic << '\t' << rgb(item.font.color) << '\t' << item.text;
          if (auto found = valuePaths.find(item.text); found != valuePaths.end()) out << '\t' << found->second;
          out << '\n';
          break;
        case ItemKind::Rectangle:
          out << "rect\t" << num(item.x) << '\t' << num(item.y) << '\t' << num(item.width) << '\t' << num(item.height)
              << '\t' << num(item.penWidth) << '\t' << rgb(item.penColor) << '\t'
              << (item.fillColor ? rgb(item.fillColor) : "-") << '\n';
          break;
        case ItemKind::Line:
          out << "line\t" << num(item.x) << '\t' << num(item.y) << '\t' << num(item.x + item.width) << '\t'
              << num(item.y + item.height) << '\t' << num(item.penWidth) << '\t' << rgb(item.penColor) << '\n';
          break;
        case ItemKind::Image:
          if (!item.picture || !writePng(item.picture->bitmap, argv[5])) {
            std::cerr << "page_scene: cannot write " << argv[5] << '\n';
            return 1;
          }
          out << "qr\t" << num(item.x) << '\t' << num(item.y) << '\t' << num(item.width) << '\t' << num(item.height)
              << '\t' << qrText << '\n';
          break;
      }
    }
    return out.good() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "page_scene: " << e.what() << '\n';
    return 1;
  }
}
