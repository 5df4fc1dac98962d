// The buyer's addenda (records 9990 and 9991): what is accepted and kept as written, what is refused
// with its line, where it lands beside our own addenda, and which files a layout may name.
#include "generator/buyer_addenda.h"

#include "generator_test_support.h"

#include <sys/stat.h>

namespace fe::generator::test {
namespace {

namespace fs = std::filesystem;

const std::string kHeader40 = "100|4.0|A|1|2023-05-03T10:20:30|01|||100.00||MXN||116.00|I|PUE|06000||01";
const std::string kParties40 =
    "120|EKU9003173C9|ESCUELA KEMPER URGATE|601|\r\n"
    "130|URE180429TM6|UNIVERSIDAD ROBOTICA ESPAÑOLA|||G01|86991|601\r\n"
    "1000|01010101||1|H87||Producto|100.00|100.00||02\r\n"
    "1010|100.00|002|Tasa|0.160000|16.00\r\n"
    "2010|002|Tasa|0.160000|16.00|100.00\r\n2011|16.00";

// A 4.0 invoice with `extra` lines behind its taxes.
std::string invoiceWith(const std::string& extra) { return cp(kHeader40 + "\r\n" + kParties40 + "\r\n" + extra); }

// The layout segment of a piece of XML: quoted, its double quotes doubled.
std::string quotedSegment(const std::string& xml) {
  std::string out = "\"";
  for (char c : xml) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Every piece, good or bad, as the line 7 of a 4.0 invoice.
TEST(BuyerAddenda, AcceptsOneElementWithItsNamespaceAndRefusesTheRest) {
  const std::string refused =
      "Exception Mensaje del error: La línea 7 del código 9990 trae una addenda del comprador "
      "que no se admite: ";
  const struct {
    const char* name;
    std::string xml;
    const char* error;  // the message behind `refused`, or nullptr when accepted
  } cases[] = {
      {"good", R"(<wm:Pedido xmlns:wm="urn:walmart:pedido" Orden="4500123" Tienda="Sucursal 12 | Norte"/>)", nullptr},
      {"default namespace, nested, entities kept",
       R"(<Addenda_Pedido xmlns="urn:buyer" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="urn:buyer https://buyer.example/a.xsd"><Addenda_Linea Texto="A &amp; B &lt;cfdi:Concepto&gt;">Addenda cfdi:Addenda</Addenda_Linea></Addenda_Pedido>)",
       nullptr},
      {"xsi bound by the CFDI root", R"(<b:Entrega xmlns:b="urn:b" xsi:schemaLocation="urn:b b.xsd"/>)", nullptr},
      {"declaration in front", R"(<?xml version="1.0" encoding="UTF-8"?><b:Entrega xmlns:b="urn:b"/>)", nullptr},
      {"ill-formed", R"(<b:Pedido xmlns:b="urn:b"><b:Linea></b:Pedido>)",
       "no es XML válido (línea 1, columna 47): Opening and ending tag mismatch: Linea line 1 and Pedido"},
      {"two root elements", R"(<b:Uno xmlns:b="urn:b"/><b:Dos xmlns:b="urn:b"/>)",
       "trae 2 elementos en su primer nivel, y debe ser un solo elemento"},
      {"text beside the element", R"(<b:Uno xmlns:b="urn:b"/>sobra)",
       "trae contenido fuera de su elemento, y debe ser un solo elemento"},
      {"no namespace", R"(<Pedido Orden="1"/>)", "su elemento \"Pedido\" no declara su espacio de nombres (xmlns)"},
      {"the CFDI's namespace", R"(<x:Complemento xmlns:x="http://www.sat.gob.mx/cfd/4"/>)",
       "su elemento \"Complemento\" está en el espacio de nombres del CFDI (http://www.sat.gob.mx/cfd/4); la addenda "
       "del comprador lleva el suyo"},
      {"undeclared prefix", R"(<b:Pedido Orden="1"/>)",
       "no es XML válido (línea 1, columna 20): Namespace prefix b on Pedido is not defined"},
      {"DOCTYPE", R"(<!DOCTYPE b [<!ENTITY x "y">]><b:P xmlns:b="urn:b">&x;</b:P>)",
       "no es XML válido (línea 1, columna 1): trae una declaración DOCTYPE; un CFDI no la lleva y no se admite"},
      {"undefined entity", R"(<b:P xmlns:b="urn:b">&x;</b:P>)",
       "no es XML válido (línea 1, columna 25): Entity 'x' not defined"},
      {"empty", "", "no trae ningún elemento XML"},
  };
  for (const auto& c : cases) {
    bool ok = false;
    const std::string out = cp1252ToUtf8(generate(invoiceWith("9990|" + quotedSegment(c.xml)), &ok));
    if (!c.error) {
      EXPECT_TRUE(ok) << c.name << ": " << out;
      const std::string kept = c.xml.substr(c.xml.find("?>") == std::string::npos ? 0 : c.xml.find("?>") + 2);
      EXPECT_NE(out.find("<cfdi:Addenda>" + kept + "</cfdi:Addenda></cfdi:Comprobante>"), std::string::npos)
          << c.name << ": " << out;
    } else {
      EXPECT_FALSE(ok) << c.name;
      EXPECT_EQ(out, refused + c.error + ". ") << c.name;
    }
  }
}

// Beside our own addenda, in record order behind it, and the document still validates with its
// addenda against the published schemas.
TEST(BuyerAddenda, GoesBehindOurAddendaAndTheDocumentValidates) {
  const fs::path sat = fs::path(FE_SOURCE_DIR) / "resources" / "sat";
  const fe::test::ScratchDir dir;
  const std::string first = R"(<b:Pedido xmlns:b="urn:b" Orden="45"/>)";
  const std::string second = R"(<c:Proveedor xmlns:c="urn:c" Numero="Ñandú 7"/>)";
  const std::string text =
      invoiceWith("9990|" + quotedSegment(first) + "\r\n" + addendaLine({{1, "1"}, {3, "Ferretería"}}) + "\r\n9990|" +
                  quotedSegment(second));
  TDataModuleGeneraCFDI33 generator;
  bool ok = false;
  const std::string out = cp1252ToUtf8(generator.GeneraXMLyPDF(text, "", dir.str(), "doc", &ok));
  ASSERT_TRUE(ok) << out;
  EXPECT_NE(out.find("</Nimbosys>" + first + second + "</cfdi:Addenda>       </cfdi:Comprobante>"), std::string::npos)
      << out;
  const std::string saved = readFile(dir / "doc.XML");
  EXPECT_NE(saved.find("</Nimbosys>" + first + second + "</cfdi:Addenda>"), std::string::npos) << saved;
  EXPECT_EQ(schemaErrors(saved, "cfdi40-bundle-addenda.xsd"), "");
}

// Record 9991 reads nothing without the folder the settings name; none is set beside the tests.
TEST(BuyerAddenda, AFileNeedsTheConfiguredFolder) {
  bool ok = true;
  const std::string out = cp1252ToUtf8(generate(invoiceWith("9991|pedido.xml"), &ok));
  EXPECT_FALSE(ok);
  EXPECT_EQ(out,
            "Exception Mensaje del error: La línea 7 del código 9991 trae una addenda del comprador que no se "
            "admite: la configuración no nombra la carpeta de addendas del comprador (clave \"folder\" de la sección "
            "[addenda] de formatengine.conf), y sin ella no se lee ningún archivo. ");
}

TEST(BuyerAddenda, FilesOnlyFromInsideTheFolder) {
  const fe::test::ScratchDir scratch;
  const fs::path folder = scratch / "addendas";
  fs::create_directories(folder / "walmart");
  const std::string good =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<b:Pedido xmlns:b=\"urn:b\">\n  <b:Linea/>\n</b:Pedido>\n";
  fe::test::writeFile(folder / "walmart" / "pedido.xml", good);
  fe::test::writeFile(scratch / "secreto.xml", "<s:S xmlns:s=\"urn:s\"/>");
  fs::create_symlink(scratch / "secreto.xml", folder / "enlace.xml");
  fs::create_directory_symlink(scratch.path(), folder / "fuera");
  fe::test::writeFile(folder / "grande.xml", std::string(kMaxBuyerAddendaBytes + 1, ' '));
  ASSERT_EQ(::mkfifo((folder / "tubo").c_str(), 0600), 0);

  EXPECT_EQ(readBuyerAddendaFile(folder.string(), "walmart/pedido.xml"), good);
  EXPECT_EQ(checkedBuyerAddenda(readBuyerAddendaFile(folder.string(), "walmart/pedido.xml")),
            "<b:Pedido xmlns:b=\"urn:b\">\n  <b:Linea/>\n</b:Pedido>");
  const struct {
    std::string name;
    std::string error;
  } refused[] = {
      {"../secreto.xml", "el archivo \"../secreto.xml\" no está dentro de la carpeta de addendas del comprador"},
      {"walmart/../../secreto.xml",
       "el archivo \"walmart/../../secreto.xml\" no está dentro de la carpeta de addendas del comprador"},
      {(scratch / "secreto.xml").string(), "el archivo \"" + (scratch / "secreto.xml").string() +
                                               "\" no está dentro de la carpeta de addendas del comprador"},
      {"enlace.xml", "el archivo \"enlace.xml\" es un enlace simbólico, y no se sigue ninguno"},
      {"fuera/secreto.xml", "el archivo \"fuera/secreto.xml\" no está dentro de la carpeta de addendas del comprador"},
      {"walmart", "\"walmart\" no es un archivo regular"},
      {"tubo", "\"tubo\" no es un archivo regular"},
      {"grande.xml", "el archivo \"grande.xml\" pasa de 1048576 bytes"},
      {"falta.xml", "el archivo \"falta.xml\" no se puede abrir: No such file or directory"},
      {"", "no nombra ningún archivo"},
  };
  for (const auto& c : refused) {
    try {
      readBuyerAddendaFile(folder.string(), c.name);
      ADD_FAILURE() << c.name << " was read";
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), c.error) << c.name;
    }
  }
}

}  // namespace
}  // namespace fe::generator::test
