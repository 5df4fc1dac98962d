// Which module and template print a CFDI XML file: the file's own namespace and version decide,
// documents of any other kind are refused with what they are, and nothing is written for them.
#include "common/error.h"
#include "report/modules/bundled_templates.h"
#include "report/modules/cfdi_document_kind.h"
#include "report/modules/cfdi_pdf.h"
#include "tests/report/modules/module_test_folder.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/run_shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace fe::report {
namespace {
namespace fs = std::filesystem;

class CfdiPdf : public ModuleTestFolder {
 protected:
  std::string write(const std::string& name, const std::string& content) {
    fe::test::writeFile(dir / name, content);
    return (dir / name).string();
  }
};

TEST_F(CfdiPdf, TheFileSaysWhichCfdiItHolds) {
  struct Case {
    const char* xml;
    const fe::CfdiVersion* version;
    const char* tipo;
  } cases[] = {
      {"<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.3\" TipoDeComprobante=\"N\"/>",
       &fe::kCfdi33, "N"},
      {"<c:Comprobante xmlns:c=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\" TipoDeComprobante=\"P\"/>",
       &fe::kCfdi40, "P"},
      // The prefix is not what counts, nor whether there is one.
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?><Comprobante xmlns=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\"/>",
       &fe::kCfdi40, ""},
  };
  for (const auto& c : cases) {
    const CfdiDocumentKind kind = identifyCfdi(write("doc.xml", c.xml));
    EXPECT_EQ(kind.version, c.version) << c.xml;
    EXPECT_EQ(kind.tipoDeComprobante, c.tipo) << c.xml;
  }
  EXPECT_EQ(identifyCfdi(kSamples + "cfdi40_nomina.xml").version, &fe::kCfdi40);
  EXPECT_EQ(identifyCfdi(kSamples + "cfdi33_pago.xml").tipoDeComprobante, "P");
  EXPECT_EQ(identifyCfdi(kSamples + "cfdi40_nomina.xml").complements,
            (std::vector<std::string>{"Nomina", "TimbreFiscalDigital"}));
  EXPECT_TRUE(identifyCfdi(kSamples + "cfdi40_traslado_carta_porte.xml").carries("CartaPorte"));
  // Only the CFDI's own Complemento counts: one of another namespace names no complement.
  EXPECT_TRUE(identifyCfdi(write("doc.xml", "<c:Comprobante xmlns:c=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\" "
                                            "xmlns:z=\"urn:z\"><z:Complemento><CartaPorte/></z:Complemento>"
                                            "</c:Comprobante>"))
                  .complements.empty());
}

// Each refused document: the error names what the file holds, and no PDF is written even with a
// template that would print.
TEST_F(CfdiPdf, OtherDocumentsAreRefusedWithWhatTheyAre) {
  struct Case {
    const char* xml;
    const char* kind;
    const char* found;
  } cases[] = {
      {"<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" version=\"3.2\" total=\"1\"/>",
       kind::EUnsupportedDocument, "es un CFDI versión 3.2 (espacio de nombres http://www.sat.gob.mx/cfd/3)"},
      {"<Comprobante xmlns=\"http://www.sat.gob.mx/cfd/2\" version=\"2.2\"/>", kind::EUnsupportedDocument,
       "es un CFD versión 2.2"},
      {"<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Version=\"3.3\"/>", kind::EUnsupportedDocument,
       "es un CFDI versión 3.3 (espacio de nombres http://www.sat.gob.mx/cfd/4)"},
      {"<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\"/>", kind::EUnsupportedDocument,
       "es un CFDI sin versión"},
      {"<retenciones:Retenciones xmlns:retenciones=\"http://www.sat.gob.mx/esquemas/retencionpago/2\" "
       "Version=\"2.0\"/>",
       kind::EUnsupportedDocument, "es un comprobante de retenciones e información de pagos versión 2.0"},
      {"<Comprobante Version=\"4.0\"/>", kind::EUnsupportedDocument,
       "es un XML que no es un CFDI: su elemento raíz es \"Comprobante\" sin espacio de nombres, versión 4.0"},
      {"<html xmlns=\"http://www.w3.org/1999/xhtml\"><body/></html>", kind::EUnsupportedDocument,
       "su elemento raíz es \"html\" del espacio de nombres http://www.w3.org/1999/xhtml"},
      {"<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\">", kind::EDOMParseError,
       "no es XML válido"},
      {"", kind::EDOMParseError, "no es XML válido"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    const std::string xml = write("doc.xml", c.xml);
    EXPECT_TRUE(fe::test::throwsError([&] { renderCfdiPdf(xml, xml, kTemplates + "factura40.xml", FE_BIN_DIR); },
                                      c.kind, "\"" + xml + "\"", c.found));
    EXPECT_EQ(files(), std::vector<std::string>{"doc.xml"});
  }
}

TEST(BundledTemplates, OneForEachVersionAndType) {
  struct Case {
    const fe::CfdiVersion* version;
    const char* tipo;
    std::vector<std::string> complements;
    const char* file;
  } cases[] = {
      {&fe::kCfdi33, "N", {}, "nomina33.xml"},
      {&fe::kCfdi33, "P", {}, "pago33.xml"},
      {&fe::kCfdi33, "I", {}, "factura33.xml"},
      {&fe::kCfdi33, "E", {}, "factura33.xml"},
      {&fe::kCfdi33, "", {}, "factura33.xml"},
      {&fe::kCfdi33, "T", {"CartaPorte"}, "factura33.xml"},
      {&fe::kCfdi40, "N", {}, "nomina40.xml"},
      {&fe::kCfdi40, "P", {}, "pago40.xml"},
      {&fe::kCfdi40, "T", {}, "factura40.xml"},
      // A transfer with Carta Porte has its own; a freight invoice with it is an invoice.
      {&fe::kCfdi40, "T", {"TimbreFiscalDigital", "CartaPorte"}, "traslado40.xml"},
      {&fe::kCfdi40, "I", {"CartaPorte"}, "factura40.xml"},
      {&fe::kCfdi40, "T", {"ComercioExterior"}, "factura40.xml"},
      {&fe::kCfdi40, "n", {}, "factura40.xml"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bundledTemplateFor({c.version, c.tipo, c.complements}, "/plantillas"),
              std::string("/plantillas/") + c.file)
        << c.tipo;
  EXPECT_EQ(bundledTemplatesFolder("/opt/fe"), "/opt/fe/templates/");
}

// A bundled family's name picks the file of the document's version; paths and other names stay.
TEST(BundledTemplates, NamesPickTheFileOfTheVersion) {
  struct Case {
    const char* given;
    const fe::CfdiVersion* version;
    const char* resolved;
  } cases[] = {
      {"ticket80", &fe::kCfdi33, "/plantillas/ticket80_33.xml"},
      {"ticket80", &fe::kCfdi40, "/plantillas/ticket80_40.xml"},
      {"nomina", &fe::kCfdi40, "/plantillas/nomina40.xml"},
      {"factura", &fe::kCfdi33, "/plantillas/factura33.xml"},
      {"traslado", &fe::kCfdi40, "/plantillas/traslado40.xml"},
      {"ticket81", &fe::kCfdi40, "ticket81"},
      {"mis/ticket80", &fe::kCfdi40, "mis/ticket80"},
      {"/abs/ticket80.xml", &fe::kCfdi33, "/abs/ticket80.xml"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(resolveTemplateName(c.given, {c.version, "I", {}}, "/plantillas"), c.resolved) << c.given;
}

// `--template ticket80` prints any invoice on roll paper: one page, narrower than a letter page.
TEST_F(CfdiPdf, TicketByNamePrintsEitherVersion) {
  for (const char* sample : {"cfdi33_factura.xml", "cfdi40_factura.xml"}) {
    SCOPED_TRACE(sample);
    const std::string xml = copySample(sample, sample);
    const std::string pdf = renderCfdiPdf(xml, xml, "ticket80", FE_BIN_DIR);
    ASSERT_EQ(pdf, fs::path(xml).replace_extension(".PDF").string());
    const fe::test::CommandResult info = fe::test::runShell("pdfinfo '" + pdf + "'", true);
    const std::string& text = info.out;
    ASSERT_EQ(info.status, 0) << "pdfinfo (poppler-utils) failed:\n" << text;
    EXPECT_NE(text.find("Pages:           1\n"), std::string::npos) << text;
    // 80 mm is about 227 points: the page's width says which template printed.
    const size_t size = text.find("Page size:");
    ASSERT_NE(size, std::string::npos) << text;
    double width = 0;
    std::sscanf(text.c_str() + size, "Page size: %lf", &width);
    EXPECT_NEAR(width, 226.8, 1.0);
  }
}

// Without a template each sample prints with the bundled one of its version and type.
TEST_F(CfdiPdf, WithoutTemplateTheBundledOneOfTheDocumentPrints) {
  const std::pair<const char*, const char*> cases[] = {{"cfdi33_nomina.xml", "RECIBO DE NÓMINA"},
                                                       {"cfdi40_nomina.xml", "RECIBO DE NÓMINA"},
                                                       {"cfdi40_pago.xml", "RECIBO DE PAGO"},
                                                       {"cfdi40_factura.xml", "FACTURA"},
                                                       {"cfdi40_traslado_carta_porte.xml", "TRASLADO"}};
  for (const auto& [sample, title] : cases) {
    SCOPED_TRACE(sample);
    const std::string xml = copySample(sample, sample);
    const std::string pdf = renderCfdiPdf(xml, xml, "", FE_BIN_DIR);
    EXPECT_EQ(pdf, fs::path(xml).replace_extension(".PDF").string());
    const std::string bytes = fe::test::readFile(pdf);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // The templates of a version bind only that version's fields: had the other version's module
    // or template been used, the rendering would have failed on a missing field.
    EXPECT_GT(bytes.size(), 1000u);
    const auto text = fe::test::runShell("pdftotext '" + pdf + "' -", true);
    EXPECT_NE(text.out.find(title), std::string::npos) << text.out;
    // The transfer's own template, not the invoice's: no amount in words.
    if (std::string(title) == "FACTURA") {
      EXPECT_NE(text.out.find("Importe con letra"), std::string::npos);
    }
    if (std::string(title) == "TRASLADO") {
      EXPECT_EQ(text.out.find("Importe con letra"), std::string::npos);
    }
  }
  EXPECT_EQ(files().size(), 10u);
}

TEST_F(CfdiPdf, MissingXmlWritesNothingButAGivenTemplateIsStillChecked) {
  const std::string xml = (dir / "no_existe.xml").string();
  EXPECT_EQ(renderCfdiPdf(xml, xml, "", FE_BIN_DIR), "");
  EXPECT_EQ(renderCfdiPdf(xml, xml, kTemplates + "factura40.xml", FE_BIN_DIR), "");
  for (const char* family : {"ticket80", "factura", "nomina", "pago"})  // no version to pick the file by
    EXPECT_EQ(renderCfdiPdf(xml, xml, family, FE_BIN_DIR), "") << family;
  EXPECT_TRUE(fe::test::throwsError([&] { renderCfdiPdf(xml, xml, (dir / "no_hay.xml").string(), FE_BIN_DIR); },
                                    kind::ETemplateError, "no_hay.xml"));
  EXPECT_TRUE(files().empty());
}

// A template made for the other version's schema fails on its first unknown field; no PDF.
TEST_F(CfdiPdf, TemplateOfTheOtherSchemaFailsAndWritesNothing) {
  copySample("cfdi40_factura.xml", "F40.xml");
  copySample("cfdi33_factura.xml", "F33.xml");
  struct Case {
    const char* sample;
    const char* templateName;
    const char* missingField;
  } cases[] = {{"F40.xml", "factura33.xml", "\"Serie1\""},
               {"F33.xml", "factura40.xml", "\"DomicilioFiscalReceptor\""}};  // the first 4.0 field
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    const std::string xml = (dir / c.sample).string();
    EXPECT_TRUE(fe::test::throwsError([&] { renderCfdiPdf(xml, xml, kTemplates + c.templateName, FE_BIN_DIR); },
                                      kind::ETemplateError, std::string("el campo ") + c.missingField + " no existe"));
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"F33.xml", "F40.xml"}));
}

}  // namespace
}  // namespace fe::report
