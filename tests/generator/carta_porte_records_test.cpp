// The Carta Porte 3.1 records (3600 to 3662): each record's segments against the published
// schema's attributes (count and order, read from CartaPorte31.xsd itself), the refusals of records
// that arrive where their element cannot stand, and the elements that repeat.
#include "generator/record_order.h"
#include "generator/record_table.h"

#include "generator_test_support.h"

#include <pugixml.hpp>

#include <map>
#include <set>
#include <regex>

namespace fe::generator::test {
namespace {

namespace fs = std::filesystem;

const std::string kHeader40 = "100|4.0|A|1|2024-09-16T10:20:30|01|||100.00||MXN||116.00|I|PUE|06000||01";

// The element each record writes, as its path of tags under CartaPorte.
const std::map<int, std::string> kElementOf = {
    {3600, ""},
    {3601, "RegimenesAduaneros/RegimenAduaneroCCP"},
    {3602, "Ubicaciones/Ubicacion"},
    {3603, "Ubicaciones/Ubicacion/Domicilio"},
    {3610, "Mercancias"},
    {3611, "Mercancias/Mercancia"},
    {3612, "Mercancias/Mercancia/DocumentacionAduanera"},
    {3613, "Mercancias/Mercancia/GuiasIdentificacion"},
    {3614, "Mercancias/Mercancia/CantidadTransporta"},
    {3615, "Mercancias/Mercancia/DetalleMercancia"},
    {3620, "Mercancias/Autotransporte"},
    {3621, "Mercancias/Autotransporte/IdentificacionVehicular"},
    {3622, "Mercancias/Autotransporte/Seguros"},
    {3623, "Mercancias/Autotransporte/Remolques/Remolque"},
    {3630, "Mercancias/TransporteMaritimo"},
    {3631, "Mercancias/TransporteMaritimo/Contenedor"},
    {3632, "Mercancias/TransporteMaritimo/Contenedor/RemolquesCCP/RemolqueCCP"},
    {3640, "Mercancias/TransporteAereo"},
    {3650, "Mercancias/TransporteFerroviario"},
    {3651, "Mercancias/TransporteFerroviario/DerechosDePaso"},
    {3652, "Mercancias/TransporteFerroviario/Carro"},
    {3653, "Mercancias/TransporteFerroviario/Carro/Contenedor"},
    {3660, "FiguraTransporte/TiposFigura"},
    {3661, "FiguraTransporte/TiposFigura/PartesTransporte"},
    {3662, "FiguraTransporte/TiposFigura/Domicilio"},
};

// The attributes of the schema's element at `path` under CartaPorte, in the schema's order.
std::vector<std::string> schemaAttributes(const std::string& path) {
  static pugi::xml_document schema;
  if (!schema.document_element()) {
    EXPECT_TRUE(schema.load_file(
        (fs::path(FE_SOURCE_DIR) / "resources/sat/www.sat.gob.mx/sitio_internet/cfd/CartaPorte/CartaPorte31.xsd")
            .c_str()));
  }
  pugi::xml_node element = schema.document_element().find_child_by_attribute("xs:element", "name", "CartaPorte");
  std::string rest = path;
  while (!rest.empty()) {
    const std::string tag = rest.substr(0, rest.find('/'));
    rest = rest.find('/') == std::string::npos ? "" : rest.substr(rest.find('/') + 1);
    element = element.select_node(("xs:complexType/xs:sequence/xs:element[@name='" + tag + "']").c_str()).node();
    EXPECT_TRUE(element) << path;
  }
  std::vector<std::string> names;
  for (pugi::xml_node a : element.child("xs:complexType").children("xs:attribute"))
    names.push_back(a.attribute("name").value());
  return names;
}

std::string tagOf(int code) {
  const std::string& path = kElementOf.at(code);
  return path.empty() ? "CartaPorte" : path.substr(path.rfind('/') + 1);
}

// A line of `code` with every attribute given a value of its own ("v3611_4" for segment 4).
std::string fullLine(int code) {
  std::string line = std::to_string(code);
  const size_t count = schemaAttributes(kElementOf.at(code)).size();
  for (size_t s = 1; s <= count; ++s) line += "|v" + std::to_string(code) + "_" + std::to_string(s);
  return line;
}

// The lines that open the elements above `code`, outermost first, each written in full.
std::vector<std::string> openersOf(int code) {
  std::vector<std::string> lines;
  const auto order = cartaPorteOrder();
  const auto find = [&](int c) {
    return std::find_if(order.begin(), order.end(), [&](auto& r) { return r.code == c; });
  };
  for (int parent = find(code)->parent; parent != 0; parent = find(parent)->parent)
    lines.insert(lines.begin(), fullLine(parent));
  return lines;
}

std::string layoutOf(const std::vector<std::string>& lines) {
  std::string text = kHeader40 + "\r\n" + kConcepto1000 + "|02\r\n";
  for (const auto& l : lines) text += l + "\r\n";
  return cp(text);
}

std::string generate(const std::vector<std::string>& lines, bool* ok) {
  static const fe::test::ScratchDir dir;
  TDataModuleGeneraCFDI33 generator;
  return generator.GeneraXMLyPDF(layoutOf(lines), "", dir.str(), "doc", ok);
}

TEST(CartaPorteRecords, TheTableHoldsEveryRecordOfTheTreeFor40Only) {
  ASSERT_EQ(cartaPorteOrder().size(), kElementOf.size());
  for (const OrderedRecord& ordered : cartaPorteOrder()) {
    const RecordShape* record = findRecord(ordered.code);
    ASSERT_NE(record, nullptr) << ordered.code;
    EXPECT_EQ(record->segments, 0u) << ordered.code;
    EXPECT_EQ(record->segments40, 1 + schemaAttributes(kElementOf.at(ordered.code)).size()) << ordered.code;
  }
  for (int code : {3599, 3604, 3616, 3624, 3633, 3641, 3654, 3663, 3700}) EXPECT_EQ(findRecord(code), nullptr) << code;
}

// Each record, its ancestors written before it, puts segment s into the schema's attribute s, in
// the schema's order, under the prefix of the complement's namespace.
TEST(CartaPorteRecords, SegmentsAreTheSchemasAttributesInItsOrder) {
  for (const auto& [code, path] : kElementOf) {
    std::vector<std::string> lines = openersOf(code);
    lines.push_back(fullLine(code));
    std::string expected = "<cartaporte31:" + tagOf(code);
    const auto names = schemaAttributes(path);
    for (size_t s = 0; s < names.size(); ++s)
      expected += " " + names[s] + "=\"v" + std::to_string(code) + "_" + std::to_string(s + 1) + "\"";
    bool ok = false;
    const std::string xml = generate(lines, &ok);
    ASSERT_TRUE(ok) << code << ": " << xml;
    EXPECT_NE(xml.find(expected), std::string::npos) << code << "\n" << expected << "\n" << xml;
    EXPECT_NE(xml.find("xmlns:cartaporte31=\"http://www.sat.gob.mx/CartaPorte31\""), std::string::npos);
    EXPECT_EQ(xml.find("<cfdi:" + tagOf(code)), std::string::npos) << code;
  }
}

TEST(CartaPorteRecords, WrongSegmentCountsAndThe33DocumentAreRefused) {
  for (const auto& [code, path] : kElementOf) {
    std::vector<std::string> lines = openersOf(code);
    const std::string full = fullLine(code);
    const size_t count = 1 + schemaAttributes(path).size();
    const std::string at = "Exception Mensaje del error: La linea " + std::to_string(2 + lines.size());
    const std::string prefix = at + " del codigo " + std::to_string(code) + " debe contener " + std::to_string(count) +
                               " segmentos, actualmente contiene ";
    for (const auto& [line, actual] :
         {std::pair{full + "|extra", count + 1}, {full.substr(0, full.rfind('|')), count - 1}}) {
      auto withLine = lines;
      withLine.push_back(line);
      bool ok = true;
      // A code alone is no record at all.
      EXPECT_EQ(generate(withLine, &ok), actual < 2 ? at + " del del archivo no tiene un codigo valido. "
                                                    : prefix + std::to_string(actual) + ". ")
          << code;
      EXPECT_FALSE(ok);
    }
  }
  // Carta Porte 3.1 goes with CFDI 4.0 only: in a 3.3 document its codes do not exist.
  TDataModuleGeneraCFDI33 generator;
  bool ok = true;
  const std::string text = generator.GeneraXMLyPDF(layout({kHeader100, kConcepto1000, fullLine(3600)}), "",
                                                   fe::test::ScratchDir().str(), "doc", &ok);
  EXPECT_EQ(text, "Exception Mensaje del error: La linea 2 del del archivo no tiene un codigo valido. ");
}

// Lines given by code only are written in full.
std::vector<std::string> linesOf(std::initializer_list<int> codes) {
  std::vector<std::string> lines;
  for (int code : codes) lines.push_back(fullLine(code));
  return lines;
}

TEST(CartaPorteRecords, RecordsWhoseElementCannotStandThereAreRefusedWithTheirLine) {
  const struct {
    std::initializer_list<int> codes;
    std::string message;  // for the last line
  } cases[] = {
      // Without the record of the enclosing element.
      {{3602}, "requiere el registro 3600 en una línea anterior."},
      {{3600, 3603}, "requiere el registro 3602 en una línea anterior."},
      {{3600, 3610, 3612}, "requiere el registro 3611 en una línea anterior."},
      {{3600, 3610, 3621}, "requiere el registro 3620 en una línea anterior."},
      {{3600, 3610, 3630, 3632}, "requiere el registro 3631 en una línea anterior."},
      {{3600, 3610, 3650, 3653}, "requiere el registro 3652 en una línea anterior."},
      {{3600, 3662}, "requiere el registro 3660 en una línea anterior."},
      // Behind an element the schema puts after it.
      {{3600, 3610, 3602}, "llega tarde: su elemento Ubicaciones va antes que Mercancias, que una línea anterior ya escribió."},
      {{3600, 3602, 3601}, "llega tarde: su elemento RegimenesAduaneros va antes que Ubicaciones, que una línea anterior ya escribió."},
      {{3600, 3602, 3603, 3610, 3603}, "llega tarde: su elemento Ubicaciones va antes que Mercancias, que una línea anterior ya escribió."},
      {{3600, 3610, 3611, 3614, 3612}, "llega tarde: su elemento DocumentacionAduanera va antes que CantidadTransporta, que una línea anterior ya escribió."},
      {{3600, 3610, 3611, 3615, 3614}, "llega tarde: su elemento CantidadTransporta va antes que DetalleMercancia, que una línea anterior ya escribió."},
      {{3600, 3610, 3611, 3620, 3611}, "llega tarde: su elemento Mercancia va antes que Autotransporte, que una línea anterior ya escribió."},
      {{3600, 3610, 3620, 3623, 3621}, "llega tarde: su elemento IdentificacionVehicular va antes que Remolques, que una línea anterior ya escribió."},
      {{3600, 3610, 3640, 3630}, "llega tarde: su elemento TransporteMaritimo va antes que TransporteAereo, que una línea anterior ya escribió."},
      {{3600, 3610, 3650, 3652, 3651}, "llega tarde: su elemento DerechosDePaso va antes que Carro, que una línea anterior ya escribió."},
      {{3600, 3660, 3610}, "llega tarde: su elemento Mercancias va antes que FiguraTransporte, que una línea anterior ya escribió."},
      {{3600, 3660, 3662, 3661}, "llega tarde: su elemento PartesTransporte va antes que Domicilio, que una línea anterior ya escribió."},
      // A second time where the schema allows one.
      {{3600, 3600}, "repite el elemento CartaPorte, que va una sola vez en Complemento."},
      {{3600, 3602, 3603, 3603}, "repite el elemento Domicilio, que va una sola vez en Ubicacion."},
      {{3600, 3610, 3611, 3615, 3615}, "repite el elemento DetalleMercancia, que va una sola vez en Mercancia."},
      {{3600, 3610, 3620, 3621, 3622, 3620}, "repite el elemento Autotransporte, que va una sola vez en Mercancias."},
      {{3600, 3610, 3620, 3622, 3622}, "repite el elemento Seguros, que va una sola vez en Autotransporte."},
      {{3600, 3610, 3611, 3610}, "repite el elemento Mercancias, que va una sola vez en CartaPorte."},
      {{3600, 3660, 3662, 3662}, "repite el elemento Domicilio, que va una sola vez en TiposFigura."},
  };
  for (const auto& c : cases) {
    const int code = *(c.codes.end() - 1);
    const std::string expected = "Exception Mensaje del error: La línea " + std::to_string(c.codes.size() + 1) +
                                 " del código " + std::to_string(code) + " " + c.message + " ";
    bool ok = true;
    EXPECT_EQ(generate(linesOf(c.codes), &ok), cp(expected)) << code;
    EXPECT_FALSE(ok);
  }
}

// The start tags inside the complement, in document order, without prefix.
std::vector<std::string> tagsOf(const std::string& xml) {
  std::vector<std::string> tags;
  const std::regex tag("<cartaporte31:([A-Za-z]+)");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator(); ++it)
    tags.push_back((*it)[1]);
  return tags;
}

TEST(CartaPorteRecords, RepeatedRecordsRepeatTheirElementsWhereTheSchemaDoes) {
  const struct {
    std::initializer_list<int> codes;
    std::vector<std::string> tags;
  } cases[] = {
      {{3600, 3601, 3601, 3602, 3603, 3602, 3603, 3602},
       {"CartaPorte", "RegimenesAduaneros", "RegimenAduaneroCCP", "RegimenAduaneroCCP", "Ubicaciones", "Ubicacion",
        "Domicilio", "Ubicacion", "Domicilio", "Ubicacion"}},
      // Each good keeps its own documents, guides and quantities; a new good starts after them.
      {{3600, 3610, 3611, 3612, 3612, 3613, 3613, 3614, 3614, 3615, 3611, 3614, 3611},
       {"CartaPorte", "Mercancias", "Mercancia", "DocumentacionAduanera", "DocumentacionAduanera",
        "GuiasIdentificacion", "GuiasIdentificacion", "CantidadTransporta", "CantidadTransporta", "DetalleMercancia",
        "Mercancia", "CantidadTransporta", "Mercancia"}},
      {{3600, 3610, 3611, 3620, 3621, 3622, 3623, 3623},
       {"CartaPorte", "Mercancias", "Mercancia", "Autotransporte", "IdentificacionVehicular", "Seguros", "Remolques",
        "Remolque", "Remolque"}},
      {{3600, 3610, 3611, 3630, 3631, 3632, 3632, 3631, 3640, 3650, 3651, 3651, 3652, 3653, 3653, 3652},
       {"CartaPorte", "Mercancias", "Mercancia", "TransporteMaritimo", "Contenedor", "RemolquesCCP", "RemolqueCCP",
        "RemolqueCCP", "Contenedor", "TransporteAereo", "TransporteFerroviario", "DerechosDePaso", "DerechosDePaso",
        "Carro", "Contenedor", "Contenedor", "Carro"}},
      {{3600, 3660, 3661, 3661, 3662, 3660, 3661},
       {"CartaPorte", "FiguraTransporte", "TiposFigura", "PartesTransporte", "PartesTransporte", "Domicilio",
        "TiposFigura", "PartesTransporte"}},
  };
  for (const auto& c : cases) {
    bool ok = false;
    const std::string xml = generate(linesOf(c.codes), &ok);
    ASSERT_TRUE(ok) << xml;
    EXPECT_EQ(tagsOf(xml), c.tags) << xml;
  }
}

// Required attributes are written even when empty, so that the schema check names them; optional
// ones are left out.
TEST(CartaPorteRecords, EmptyRequiredAttributesStayAndEmptyOptionalOnesGo) {
  bool ok = false;
  const std::string xml = generate({"3600|3.1|||||||||", "3602|Origen|||||||||2024-09-16T09:00:00||"}, &ok);
  ASSERT_TRUE(ok) << xml;
  EXPECT_NE(xml.find("<cartaporte31:CartaPorte Version=\"3.1\" IdCCP=\"\" TranspInternac=\"\">"), std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<cartaporte31:Ubicacion TipoUbicacion=\"Origen\" RFCRemitenteDestinatario=\"\" "
                     "FechaHoraSalidaLlegada=\"2024-09-16T09:00:00\"/>"),
            std::string::npos)
      << xml;
}

// docs/layout.md gives an example line for every record; written together in the table's order,
// with a destination beside the origin, they make a document the published schemas accept, every
// transport mode included.
TEST(CartaPorteRecords, TheDocumentedExamplesTogetherMakeAValidDocument) {
  const std::string docs = readFile(fs::path(FE_SOURCE_DIR) / "docs/layout.md");
  const std::regex example("\n- (36[0-9][0-9]): `([^`]+)`");
  std::vector<std::string> lines = {"1010|100.00|002|Tasa|0.160000|16.00", "2010|002|Tasa|0.160000|16.00|100.00",
                                    "2011|16.00"};
  std::set<int> documented;
  for (auto it = std::sregex_iterator(docs.begin(), docs.end(), example); it != std::sregex_iterator(); ++it) {
    documented.insert(std::stoi((*it)[1]));
    lines.push_back((*it)[2]);
    if ((*it)[1] == "3603" && documented.size() == 4)
      for (const char* destination :
           {"3602|Destino|DE000001|XIA190128J61|||||||2024-09-16T13:30:00||168", "3603||||||||QUE|MEX|76120"})
        lines.push_back(destination);
  }
  EXPECT_EQ(documented.size(), kElementOf.size());
  bool ok = false;
  static const fe::test::ScratchDir dir;
  TDataModuleGeneraCFDI33 generator;
  std::string text =
      "0|FACTURA|F-9|1.0\r\n100|4.0|F|9|2024-09-16T08:30:00|03|Contado||100.00||MXN||116.00|I|PUE|42501||01\r\n"
      "120|EKU9003173C9|ESCUELA KEMPER URGATE|601|\r\n130|URE180429TM6|UNIVERSIDAD ROBOTICA|||G03|86991|601\r\n"
      "1000|78101802||1|E48||Flete|100.00|100.00||02\r\n";
  for (const auto& l : lines) text += l + "\r\n";
  const std::string xml = generator.GeneraXMLyPDF(cp(text), "", dir.str(), "every", &ok);
  ASSERT_TRUE(ok) << xml;
  EXPECT_EQ(schemaErrors(readFile(dir / "every.XML"), "cfdi40-bundle-addenda.xsd"), "");
}

}  // namespace
}  // namespace fe::generator::test
