// Foreign trade 2.0 (records 3701 to 3710): each record's segment count, the complement's element
// order checked as the records arrive, the records that repeat and the ones that may not.
#include "generator_test_support.h"

#include <algorithm>
#include <map>

namespace fe::generator::test {
namespace {

const std::string kExport40 =
    "100|4.0|E|1|2024-06-15T11:30:00|03|||100.00||USD|17.2500|100.00|I|PUE|42501||02\r\n"
    "120|EKU9003173C9|ESCUELA KEMPER URGATE|601|\r\n"
    "130|XEXX010101000|ACME IMPORTS LLC|USA|123456789|S01|42501|616\r\n"
    "1000|43211509|TAB-10|1|H87|Pieza|Tableta|100.00|100.00||02\r\n"
    "1010|100.00|002|Tasa|0.000000|0.00\r\n2010|002|Tasa|0.000000|0.00|100.00\r\n2011|0.00\r\n";
constexpr int kFirstLine = 7;  // the line index of the first record behind kExport40

// One well-formed line of each record.
const std::map<int, std::string> kLine = {
    {3701, "3701|2.0|05|A1|0|||CIF||17.2500|100.00"},
    {3702, "3702|AAAA800101HDFRRR09"},
    {3703, "3703|Avenida Juárez|120||0001|01||003|HID|MEX|42501"},
    {3704, "3704|123456789|USA"},
    {3705, "3705|"},
    {3706, "3706|Main Street|1200||||||TX|USA|75201"},
    {3707, "3707|987654321|ACME DISTRIBUTION"},
    {3708, "3708|Industrial Blvd|500||||||TX|USA|78045"},
    {3709, "3709|TAB-10|8471300101|1|06|100.00|100.00"},
    {3710, "3710|Tabletix|T10||"},
};

std::string layoutOf(const std::vector<int>& codes) {
  std::string text = kExport40;
  for (int code : codes) text += kLine.at(code) + "\r\n";
  return cp(text);
}

// The returned text (UTF-8) of the export with these records behind it, saved into `dir`.
std::string run(const std::vector<int>& codes, bool* ok, const fe::test::ScratchDir& dir) {
  TDataModuleGeneraCFDI33 generator;
  return cp1252ToUtf8(generator.GeneraXMLyPDF(layoutOf(codes), "", dir.str(), "doc", ok));
}

std::string run(const std::vector<int>& codes, bool* ok) { return cp1252ToUtf8(generate(layoutOf(codes), ok)); }

std::string error(const std::string& message) { return "Exception Mensaje del error: " + message + " "; }

std::string lineOf(size_t index, int code) {
  return "La línea " + std::to_string(kFirstLine + static_cast<int>(index)) + " del código " + std::to_string(code);
}

TEST(ComercioExterior20, EachRecordHasItsSegmentCountIn40Only) {
  const std::map<int, int> segments = {{3701, 11}, {3702, 2}, {3703, 11}, {3704, 3}, {3705, 2},
                                       {3706, 11}, {3707, 3}, {3708, 11}, {3709, 7}, {3710, 5}};
  for (const auto& [code, count] : segments) {
    ASSERT_EQ(std::count(kLine.at(code).begin(), kLine.at(code).end(), '|') + 1, count) << code;
    // One segment more than the record has: refused before its opener is looked for.
    bool ok = true;
    EXPECT_EQ(
        generate(cp(kExport40 + kLine.at(code) + "|\r\n"), &ok),
        error("La linea " + std::to_string(kFirstLine) + " del codigo " + std::to_string(code) + " debe contener " +
              std::to_string(count) + " segmentos, actualmente contiene " + std::to_string(count + 1) + "."));
    EXPECT_FALSE(ok);
    // A CFDI 3.3 document has no foreign trade 2.0.
    EXPECT_EQ(generate(cp(std::string(kHeader100) + "\r\n" + kLine.at(code))),
              error("La linea 1 del del archivo no tiene un codigo valido."));
  }
}

TEST(ComercioExterior20, RecordsOutOfTheSchemasOrderAreRefused) {
  const struct {
    std::vector<int> codes;
    std::string message;  // for the last line
  } cases[] = {
      {{3701, 3706, 3704},
       "llega tarde: su elemento Propietario va antes que Receptor, que una línea anterior ya escribió."},
      {{3701, 3709, 3703},
       "llega tarde: su elemento Emisor va antes que Mercancias, que una línea anterior ya escribió."},
      {{3701, 3704, 3702},
       "llega tarde: su elemento Emisor va antes que Propietario, que una línea anterior ya escribió."},
      {{3701, 3707, 3705},
       "llega tarde: su elemento Receptor va antes que Destinatario, que una línea anterior ya escribió."},
      {{3701, 3707, 3709, 3708},
       "llega tarde: su elemento Destinatario va antes que Mercancias, que una línea anterior ya escribió."},
      {{3701, 3709, 3707},
       "llega tarde: su elemento Destinatario va antes que Mercancias, que una línea anterior ya escribió."},
      // Records that need an earlier one.
      {{3702}, "requiere el registro 3701 en una línea anterior."},
      {{3709}, "requiere el registro 3701 en una línea anterior."},
      {{3701, 3708}, "requiere el registro 3707 en una línea anterior."},
      {{3701, 3710}, "requiere el registro 3709 en una línea anterior."},
      {{3703}, "requiere el registro 3701 en una línea anterior."},
      // Elements the complement has once.
      {{3701, 3701}, "repite el elemento ComercioExterior, que va una sola vez en Complemento."},
      {{3701, 3702, 3702}, "repite el elemento Emisor, que va una sola vez en ComercioExterior."},
      {{3701, 3703, 3702}, "repite el elemento Emisor, que va una sola vez en ComercioExterior."},
      {{3701, 3703, 3703}, "repite el elemento Domicilio, que va una sola vez en Emisor."},
      {{3701, 3705, 3705}, "repite el elemento Receptor, que va una sola vez en ComercioExterior."},
      {{3701, 3706, 3706}, "repite el elemento Domicilio, que va una sola vez en Receptor."},
  };
  for (const auto& c : cases) {
    bool ok = true;
    const std::string out = run(c.codes, &ok);
    EXPECT_FALSE(ok);
    const size_t last = c.codes.size() - 1;
    const std::string line = lineOf(last, c.codes[last]);
    EXPECT_EQ(out, error(line + " " + c.message)) << c.codes.size() << " lines, last " << c.codes[last];
  }
}

size_t countOf(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(ComercioExterior20, OwnersRecipientsAddressesAndGoodsRepeat) {
  bool ok = false;
  const fe::test::ScratchDir dir;
  const std::string out =
      run({3701, 3702, 3703, 3704, 3704, 3705, 3706, 3707, 3708, 3708, 3707, 3708, 3709, 3710, 3710, 3709}, &ok, dir);
  ASSERT_TRUE(ok) << out;
  EXPECT_EQ(countOf(out, "<cce20:Propietario "), 2u);
  EXPECT_EQ(countOf(out, "<cce20:Destinatario "), 2u);
  EXPECT_EQ(countOf(out, "<cce20:Mercancia "), 2u);
  EXPECT_EQ(countOf(out, "<cce20:DescripcionesEspecificas "), 2u);
  // The first recipient has both of its addresses, the second its one; the descriptions belong to
  // the first good.
  EXPECT_NE(out.find("<cce20:Destinatario NumRegIdTrib=\"987654321\" Nombre=\"ACME DISTRIBUTION\"><cce20:Domicilio "
                     "Calle=\"Industrial Blvd\" NumeroExterior=\"500\" Estado=\"TX\" Pais=\"USA\" "
                     "CodigoPostal=\"78045\"/><cce20:Domicilio Calle=\"Industrial Blvd\""),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<cce20:DescripcionesEspecificas Marca=\"Tabletix\" Modelo=\"T10\"/></cce20:Mercancia>"
                     "<cce20:Mercancia "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<cce20:Emisor Curp=\"AAAA800101HDFRRR09\"><cce20:Domicilio Calle=\"Avenida Juárez\""),
            std::string::npos)
      << out;
  EXPECT_EQ(schemaErrors(readFile(dir / "doc.XML"), "cfdi40-bundle-addenda.xsd"), "");
}

// The issuer's and the receiver's own records carry only an optional attribute: their address
// alone makes them, and may still be followed by the later elements.
TEST(ComercioExterior20, AnAddressMakesItsPartyWithoutThePartysRecord) {
  bool ok = false;
  const std::string out = run({3701, 3703, 3704, 3706, 3707, 3709}, &ok);
  ASSERT_TRUE(ok) << out;
  EXPECT_NE(out.find("<cce20:Emisor><cce20:Domicilio Calle=\"Avenida Juárez\""), std::string::npos) << out;
  EXPECT_NE(out.find("<cce20:Receptor><cce20:Domicilio "), std::string::npos) << out;
}

}  // namespace
}  // namespace fe::generator::test
