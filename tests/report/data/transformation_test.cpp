// Transformation files: their errors, and how they read real-world CFDI text.
#include "common/error.h"
#include "report/data/transformation.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fe::report {
namespace {

using fe::test::throwsError;

struct BadFileCase {
  const char* what;
  const char* xtr;
  const char* mentions;
};

TEST(TransformationFile, InvalidFileNamesTheFileAndTheLine) {
  const BadFileCase cases[] = {
      {"not XML", "<transformation dataset=\"X\">\n<rows select=\"A\">\n<text name=\"a\" from=\"@a\">\n</rows>",
       "línea 4"},
      {"other root", "<mapping dataset=\"X\"/>", "<transformation>"},
      {"no dataset", "<transformation>\n<rows select=\"A\"/></transformation>", "dataset"},
      {"no rows", "<transformation dataset=\"X\"/>", "<rows>"},
      {"unknown column kind",
       "<transformation dataset=\"X\"><rows select=\"A\">\n\n<money name=\"a\" from=\"@a\"/></rows></transformation>",
       "línea 3"},
      {"column without name",
       "<transformation dataset=\"X\"><rows select=\"A\"><text from=\"@a\"/></rows></transformation>", "name"},
      {"bad path",
       "<transformation dataset=\"X\"><rows select=\"A\"><text name=\"a\" from=\"B//@a\"/></rows></transformation>",
       "ruta"},
      {"bad position",
       "<transformation dataset=\"X\"><rows select=\"A\"><text name=\"a\" from=\"B[0]/@a\"/></rows></transformation>",
       "B[0]"},
      {"repeated column",
       "<transformation dataset=\"X\"><rows select=\"A\"><text name=\"a\" from=\"@a\"/>\n<date name=\"a\" "
       "from=\"@b\"/></rows></transformation>",
       "línea 2"},
      {"attribute of another kind",
       "<transformation dataset=\"X\"><rows select=\"A\">\n<date name=\"a\" from=\"@a\" "
       "width=\"20\"/></rows></transformation>",
       "width"},
      {"decimal scale",
       "<transformation dataset=\"X\"><rows select=\"A\"><decimal name=\"a\" from=\"@a\" "
       "scale=\"9\"/></rows></transformation>",
       "scale"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(
        throwsError([&] { Transformation::fromText(c.xtr, "bad.xtr"); }, kind::ETransformError, "bad.xtr", c.mentions))
        << c.what;
}

TEST(TransformationFile, MissingFileIsATransformationErrorNamingIt) {
  EXPECT_TRUE(throwsError([] { Transformation::fromFile("/nonexistent/CFDI33NimboInvoiceERP.xtr"); },
                          kind::ETransformError, "/nonexistent/CFDI33NimboInvoiceERP.xtr"));
}

TEST(TransformationFile, AnEditedFileIsReadAgain) {
  const fe::test::ScratchDir dir;
  const auto path = dir / "edit.xtr";
  auto write = [&](const char* dataset) {
    fe::test::writeFile(
        path, std::string("<transformation dataset=\"") + dataset + "\"><rows select=\"A\"/></transformation>");
  };
  write("D1");
  EXPECT_EQ(Transformation::fromFile(path.string()).datasetName(), "D1");
  write("D2");  // same size: only the modification time tells
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
  EXPECT_EQ(Transformation::fromFile(path.string()).datasetName(), "D2");
  std::filesystem::remove(path);
  // A file removed since is not served from memory.
  EXPECT_TRUE(throwsError([&] { Transformation::fromFile(path.string()); }, kind::ETransformError, path.string()));
}

const char* kHeaderXtr = R"(<transformation dataset="cdsXML">
  <rows select="Comprobante">
    <text name="Folio1" from="@Folio"/>
    <decimal name="Total" from="@Total"/>
    <date name="Fecha1" from="@Fecha"/>
    <text name="UUID" from="Complemento/TimbreFiscalDigital/@UUID"/>
    <text name="Second" from="Items/Item[2]"/>
    <nested name="Concepto" select="Conceptos/Concepto">
      <text name="Descripcion" from="@Descripcion"/>
    </nested>
  </rows>
</transformation>)";

TEST(TransformationRun, SourceErrorsNameFileAndLine) {
  auto t = Transformation::fromText(kHeaderXtr, "h.xtr");
  EXPECT_TRUE(throwsError([&] { t.run("/nonexistent/factura.xml"); }, kind::EFileError, "/nonexistent/factura.xml"));
  EXPECT_TRUE(throwsError([&] { t.runOnText("<Comprobante>\n<Emisor>\n</Comprobante>", "roto.xml"); },
                          kind::EDOMParseError, "roto.xml", "línea 3"));
}

struct BadValueCase {
  const char* attributes;
  const char* value;
  const char* field;
};

TEST(TransformationRun, UnreadableValueNamesValueFieldDatasetAndLine) {
  auto t = Transformation::fromText(kHeaderXtr, "h.xtr");
  const BadValueCase cases[] = {
      {"Fecha=\"31/31/2021\"", "31/31/2021", "Fecha1"},
      {"Total=\"12,5\"", "12,5", "Total"},
      {"Fecha=\"2021-02-30T10:00:00\"", "2021-02-30T10:00:00", "Fecha1"},
  };
  for (const auto& c : cases) {
    std::string xml = std::string("<?xml version=\"1.0\"?>\n\n<Comprobante ") + c.attributes + "/>";
    EXPECT_TRUE(throwsError([&] { t.runOnText(xml, "doc.xml"); }, kind::ETransformError,
                            std::string("\"") + c.value + "\"", std::string("\"") + c.field + "\"", "\"cdsXML\"",
                            "doc.xml", "línea 3"));
  }
}

// Real files come from many programs: all of these must read the same.
TEST(TransformationRun, ReadsWhateverFormTheIssuersProgramWrote) {
  auto t = Transformation::fromText(kHeaderXtr, "h.xtr");
  const std::string body =
      "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:otro=\"urn:otro\" xsi:schemaLocation=\"http://www.sat.gob.mx/cfd/3 x.xsd urn:otro otro.xsd\" "
      "Total=\"100.50\" Folio=\"77\" Fecha=\"2021-03-15T10:20:30\">\n"
      "<cfdi:Conceptos><cfdi:Concepto Descripcion=\"Café\"/></cfdi:Conceptos>\n"
      "<cfdi:Items><cfdi:Item>uno</cfdi:Item><cfdi:Item>dos</cfdi:Item></cfdi:Items>\n"
      "<cfdi:Complemento><otro:Desconocido Algo=\"1\"/></cfdi:Complemento>\n"
      "<cfdi:Complemento><tfd:TimbreFiscalDigital xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" "
      "UUID=\"U-1\"/></cfdi:Complemento>\n"
      "<cfdi:Addenda><Cualquier><Cosa x=\"y\"/></Cualquier></cfdi:Addenda>\n"
      "</cfdi:Comprobante>\n";
  std::string crlf;
  for (char ch : body) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  // The same document in the default namespace: no prefix at all on the CFDI elements.
  std::string defaultNamespace = body;
  for (size_t at; (at = defaultNamespace.find("cfdi:")) != std::string::npos;) defaultNamespace.erase(at, 5);
  defaultNamespace.replace(defaultNamespace.find("xmlns:cfdi="), 11, "xmlns=");
  const std::string variants[] = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body,
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + crlf,
      "<?xml version='1.0' encoding='utf-8' standalone='yes'?>" + defaultNamespace,
  };
  for (const auto& xml : variants) {
    auto packet = t.runOnText(xml, "v.xml");
    ASSERT_EQ(packet->rows.size(), 1u) << xml;
    const auto& values = packet->rows[0].values;
    EXPECT_EQ(std::get<std::string>(values[0]), "77");
    EXPECT_EQ(std::get<Bcd>(values[1]), *Bcd::parse("100.5"));
    EXPECT_EQ(std::get<Date>(values[2]), (Date{2021, 3, 15}));
    EXPECT_EQ(std::get<std::string>(values[3]), "U-1");  // second Complemento searched too
    EXPECT_EQ(std::get<std::string>(values[4]), "dos");
    const auto& conceptos = std::get<PacketRows>(values[5]);
    ASSERT_EQ(conceptos.size(), 1u);
    EXPECT_EQ(std::get<std::string>(conceptos[0].values[0]), "Café");
  }
}

// A document may carry elements and attributes of other namespaces beside the CFDI's; the printed
// values come only from the CFDI's own (its root's, a complement's under the tax authority's, and
// anything inside the Addenda), so a decoy placed first is never printed.
TEST(TransformationRun, ReadsOnlyTheCfdisOwnNamespaces) {
  auto t = Transformation::fromText(kHeaderXtr, "h.xtr");
  const std::string root =
      "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" xmlns:z=\"urn:z\" xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" ";
  const struct {
    const char* what;
    std::string xml;
  } cases[] = {
      {"prefixed attribute first", root + "z:Total=\"1.00\" Total=\"100.50\"/>"},
      {"stamp of another namespace first",
       root + "Total=\"100.50\"><cfdi:Complemento><z:TimbreFiscalDigital UUID=\"FALSO\"/>"
              "<tfd:TimbreFiscalDigital UUID=\"U-1\"/></cfdi:Complemento></cfdi:Comprobante>"},
      {"stamp in no namespace first",
       root + "Total=\"100.50\"><cfdi:Complemento><TimbreFiscalDigital UUID=\"FALSO\"/>"
              "<tfd:TimbreFiscalDigital UUID=\"U-1\"/></cfdi:Complemento></cfdi:Comprobante>"},
      {"concepts of another namespace first",
       root + "Total=\"100.50\"><z:Conceptos><z:Concepto Descripcion=\"FALSO\"/></z:Conceptos>"
              "<cfdi:Conceptos><cfdi:Concepto Descripcion=\"Café\"/></cfdi:Conceptos></cfdi:Comprobante>"},
      {"a decoy is not counted among positions",
       root + "Total=\"100.50\"><cfdi:Items><cfdi:Item>uno</cfdi:Item><z:Item>FALSO</z:Item>"
              "<cfdi:Item>dos</cfdi:Item></cfdi:Items></cfdi:Comprobante>"},
  };
  for (const auto& c : cases) {
    auto packet = t.runOnText(c.xml, "n.xml");
    ASSERT_EQ(packet->rows.size(), 1u) << c.what;
    const auto& values = packet->rows[0].values;
    EXPECT_EQ(std::get<Bcd>(values[1]), *Bcd::parse("100.5")) << c.what;
    EXPECT_EQ(packetToText(*packet).find("FALSO"), std::string::npos) << c.what << "\n" << packetToText(*packet);
  }
  EXPECT_EQ(std::get<std::string>(t.runOnText(cases[1].xml, "n.xml")->rows[0].values[3]), "U-1");
  EXPECT_EQ(std::get<std::string>(t.runOnText(cases[2].xml, "n.xml")->rows[0].values[3]), "U-1");
  EXPECT_EQ(std::get<std::string>(t.runOnText(cases[4].xml, "n.xml")->rows[0].values[4]), "dos");
}

TEST(TransformationRun, AbsentElementsGiveNullsAndEmptyNestedRowsNeverErrors) {
  auto t = Transformation::fromText(kHeaderXtr, "h.xtr");
  auto packet = t.runOnText("<Comprobante Total=\"\" Fecha=\"  \"/>", "vacio.xml");
  ASSERT_EQ(packet->rows.size(), 1u);
  const auto& values = packet->rows[0].values;
  for (int i : {0, 1, 2, 3, 4}) EXPECT_TRUE(std::holds_alternative<std::monostate>(values[i])) << i;
  EXPECT_TRUE(std::get<PacketRows>(values[5]).empty());
  // A root that is not the selected element yields no records, not an error.
  EXPECT_TRUE(t.runOnText("<Retenciones/>", "otro.xml")->rows.empty());
}

TEST(TransformationRun, PacketPrintsAsText) {
  auto t = Transformation::fromText(kHeaderXtr, "h.xtr");
  auto packet = t.runOnText(
      "<Comprobante Folio=\"9\" Total=\"1.5\"><Conceptos><Concepto Descripcion=\"x\"/></Conceptos></Comprobante>",
      "p.xml");
  EXPECT_EQ(packetToText(*packet),
            "dataset cdsXML (from p.xml)\n"
            "fields\n"
            "  Folio1: text\n  Total: decimal(4)\n  Fecha1: date\n  UUID: text\n  Second: text\n"
            "  Concepto: nested\n    Descripcion: text\n"
            "records 1\n"
            "  row 1\n"
            "    Folio1 = \"9\"\n    Total = 1.5000\n    Concepto = 1 rows\n"
            "      row 1\n        Descripcion = \"x\"\n");
}

}  // namespace
}  // namespace fe::report
