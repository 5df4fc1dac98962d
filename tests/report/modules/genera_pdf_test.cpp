// GeneraPDF end to end on the sample documents: the PDF lands next to the XML, its laid-out pages
// match the stored reference, and the Debian PDF tools find the texts, the embedded fonts and a QR
// code that decodes to the verification text.
#include "common/clock.h"
#include "common/error.h"
#include "report/modules/calc_fields.h"
#include "report/modules/cfdi_document_kind.h"
#include "report/modules/tdmod_xml_to_pdf33.h"
#include "report/modules/tdmod_xml_to_pdf40.h"
#include "report/render/layout_dump.h"
#include "report/render/value_format.h"
#include "tests/report/modules/module_test_folder.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/golden.h"
#include "tests/support/tool_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fe::report {
namespace {
namespace fs = std::filesystem;

const std::string kGolden = FE_SOURCE_DIR "/tests/report/modules/golden/";
const std::string kUuid = "A1B2C3D4-E5F6-4789-ABCD-0123456789AB";

using fe::test::toolOutput;

using GeneraPDF = ModuleTestFolder;

// pdftotext drops the blank that some amounts in words begin with.
std::string asExtracted(const std::string& words) { return words.substr(words.rfind(' ', 0) == 0 ? 1 : 0); }

std::unique_ptr<CfdiReportModule> moduleFor(const fe::CfdiVersion* version) {
  if (version == &fe::kCfdi40) return std::make_unique<TdmodXMLtoPDF40>(FE_BIN_DIR);
  return std::make_unique<TdmodXMLtoPDF33>(FE_BIN_DIR);
}

struct Shipped {
  const fe::CfdiVersion* version;
  const char* sample;
  const char* templateName;
  const char* uuid;
  const char* words;  // the amount in words the template prints, or "" when it prints none
};

// Each shipped template on the sample of its kind: the PDF lands next to the XML, the laid-out
// pages match the stored reference, and the texts are searchable in the PDF.
const Shipped kShipped[] = {
    {&fe::kCfdi33, "cfdi33_factura.xml", "factura33", "A1B2C3D4-E5F6-4789-ABCD-0123456789AB",
     "TREINTA Y DOS MIL CUATROCIENTOS OCHENTA PESOS 00/100 M.N."},
    {&fe::kCfdi33, "cfdi33_nomina.xml", "nomina33", "B2C3D4E5-F6A7-4890-BCDE-123456789ABC",
     "SIETE MIL QUINIENTOS CINCUENTA PESOS 00/100 M.N."},
    {&fe::kCfdi33, "cfdi33_pago.xml", "pago33", "C3D4E5F6-A7B8-4901-CDEF-23456789ABCD", ""},
    {&fe::kCfdi40, "cfdi40_factura.xml", "factura40", "D4E5F6A7-B8C9-4012-8EF0-3456789ABCDE",
     " MIL CIENTO SESENTA PESOS 00/100 M.N."},
    {&fe::kCfdi40, "cfdi40_nomina.xml", "nomina40", "E5F6A7B8-C9D0-4123-9F01-456789ABCDEF",
     "NUEVE MIL NOVECIENTOS PESOS 00/100 M.N."},
    {&fe::kCfdi40, "cfdi40_pago.xml", "pago40", "F6A7B8C9-D0E1-4234-A012-56789ABCDEF0", ""},
};

TEST_F(GeneraPDF, ShippedTemplatesPrintTheSamplesAsTheReferencesSay) {
  for (const auto& c : kShipped) {
    SCOPED_TRACE(c.templateName);
    const std::string xml = copySample(c.sample, std::string(c.templateName) + ".xml");
    std::unique_ptr<CfdiReportModule> module = moduleFor(c.version);
    module->layoutOptions.printDate = {2021, 6, 30, 12, 0, 0};
    const std::string pdf = module->GeneraPDF(xml, xml, kTemplates + c.templateName + ".xml");
    EXPECT_EQ(pdf, (dir / (std::string(c.templateName) + ".PDF")).string());
    EXPECT_EQ(fe::test::readFile(pdf).substr(0, 5), "%PDF-");

    const std::string golden = kGolden + c.templateName + "_sample.txt";
    const std::string dump = dumpLayout(module->layout());
    fe::test::expectGolden(golden, dump);

    const std::string text = toolOutput("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find(c.uuid), std::string::npos);
    EXPECT_NE(text.find(std::string("||1.1|") + c.uuid + "|"), std::string::npos);
    EXPECT_NE(text.find(asExtracted(c.words)), std::string::npos);
    EXPECT_NE(text.find("Página 1 de 1"), std::string::npos);
  }
  EXPECT_EQ(files().size(), 12u);  // six XML files, six PDFs, nothing else
}

// A 500-oneConcept invoice with a 1,000-character description: pages follow one another with the
// column header repeated, nothing runs into the footer, every page says "Página N de M", and the
// stamp block lands whole on the last page.
TEST_F(GeneraPDF, FiveHundredConceptsPaginateCleanly) {
  std::string xml = fe::test::readFile(kSamples + "cfdi33_factura.xml");
  const size_t start = xml.find("<cfdi:Concepto ");
  const size_t end = xml.find("</cfdi:Concepto>", start) + std::string("</cfdi:Concepto>").size();
  const std::string oneConcept = xml.substr(start, end - start);
  std::string concepts;
  for (int i = 0; i < 500; ++i) concepts += oneConcept + "\n";
  std::string longDescription;
  while (longDescription.size() < 1000) longDescription += "Descripción muy detallada del concepto vendido ";
  longDescription.resize(1000);
  std::string first = oneConcept;
  first.replace(first.find("Computadora portátil de 14 pulgadas"), 36, longDescription);
  xml.replace(start, end - start, first + "\n" + concepts);
  fe::test::writeFile(dir / "grande.xml", xml);

  TdmodXMLtoPDF33 module(FE_BIN_DIR);
  module.CargaPlantilla(kTemplates + "factura33.xml");
  module.loadData((dir / "grande.xml").string(), (dir / "grande.xml").string());
  const LaidOutReport laid = module.layout();
  ASSERT_GT(laid.pages.size(), 10u);
  size_t pagesWithRows = 0;
  for (const auto& page : laid.pages)
    for (const auto& item : page.items)
      if (item.component == "conClave") {
        ++pagesWithRows;
        break;
      }
  EXPECT_GE(pagesWithRows, laid.pages.size() - 1);
  const double footerTop = 279.4 - 10 - 9;
  const std::string count = std::to_string(laid.pages.size());
  for (size_t p = 0; p < laid.pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    bool header = false, rows = false, pageText = false;
    for (const auto& item : laid.pages[p].items) {
      if (item.component.rfind("pie", 0) != 0) {
        EXPECT_LE(item.y + item.height, footerTop + 0.001) << item.component;
      }
      if (item.component == "cabDescripcion") header = true;
      if (item.component == "conClave") rows = true;
      if (item.component == "piePagina") pageText = item.text == "Página " + std::to_string(p + 1) + " de " + count;
    }
    EXPECT_EQ(header, rows);  // every page with concept rows has the column header above them
    EXPECT_TRUE(pageText);
  }
  std::string description;
  for (const auto& item : laid.pages[0].items)
    if (item.component == "conDescripcion" && description.size() < 1000) description += item.text + " ";
  EXPECT_NE(description.find("Descripción muy detallada"), std::string::npos);
  int stampParts = 0;
  for (const auto& item : laid.pages.back().items)
    if (item.component == "ppImageCFDI" || item.component == "uuid" || item.component == "cadena") ++stampParts;
  EXPECT_GE(stampParts, 3);
}

// A concept and the lines nested under it (its taxes) stay on one page: a page never begins with a
// tax line whose concept row is on the page before. Pages still break between concepts, and a
// concept taller than a page still breaks inside itself.
struct KeptConcepts {
  const char* name;
  int concepts;
  size_t descriptionSize;  // of the first concept; 0 keeps the sample's
  size_t minPages;
  bool firstConceptSpansPages;
};
const KeptConcepts kKeptConcepts[] = {
    {"300 concepts", 300, 0, 10, false},
    {"one concept taller than a page", 1, 30000, 2, true},
};

TEST_F(GeneraPDF, ConceptsKeepTheirTaxLinesOnTheirPage) {
  const std::string sample = fe::test::readFile(kSamples + "cfdi33_factura.xml");
  const size_t start = sample.find("<cfdi:Concepto ");
  const size_t end = sample.find("</cfdi:Concepto>", start) + std::string("</cfdi:Concepto>").size();
  for (const KeptConcepts& c : kKeptConcepts) {
    SCOPED_TRACE(c.name);
    std::string row = sample.substr(start, end - start);
    if (c.descriptionSize > 0) {
      std::string description;
      while (description.size() < c.descriptionSize) description += "Descripción del concepto vendido ";
      row.replace(row.find("Computadora portátil de 14 pulgadas"), 36, description);
    }
    std::string concepts;
    for (int i = 0; i < c.concepts; ++i) concepts += row + "\n";
    std::string xml = sample;
    xml.replace(start, xml.find("</cfdi:Conceptos>") - start, concepts);
    fe::test::writeFile(dir / "F.xml", xml);

    TdmodXMLtoPDF33 module(FE_BIN_DIR);
    module.CargaPlantilla(kTemplates + "factura33.xml");
    module.loadData((dir / "F.xml").string(), (dir / "F.xml").string());
    const LaidOutReport laid = module.layout();
    ASSERT_GE(laid.pages.size(), c.minPages);
    size_t pagesWithDescription = 0, taxLines = 0;
    for (size_t p = 0; p < laid.pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const PageItem* top = nullptr;  // the highest item of the concepts' table
      bool description = false;
      for (const auto& item : laid.pages[p].items) {
        const bool tax = item.component == "trTit" || item.component == "reTit";
        taxLines += tax;
        description = description || item.component == "conDescripcion";
        if ((tax || item.component.rfind("con", 0) == 0) && (!top || item.y < top->y)) top = &item;
      }
      pagesWithDescription += description;
      if (top) EXPECT_NE(top->component.substr(2), "Tit") << top->component << " begins the page";
    }
    EXPECT_GE(taxLines, static_cast<size_t>(c.concepts));
    if (c.firstConceptSpansPages) EXPECT_GE(pagesWithDescription, 2u);
  }
}

// The invoice of each version as the calculated fields and the printed page show it: amount in
// words, date, the stamp's certification string, and a QR code that decodes to the verification
// text of the version's rules.
struct Invoice {
  const fe::CfdiVersion* version;
  const char* sample;
  const char* templateName;
  const CfdiPrintRules& rules;
  const char* words;
  const char* fechahora;
  const char* stampHead;  // the certification string up to the CFDI's seal
  const char* noCertificadoSAT;
  const char* qr;
};
const Invoice kInvoices[] = {
    {&fe::kCfdi33, "cfdi33_factura.xml", "factura33", kPrintRules33,
     "TREINTA Y DOS MIL CUATROCIENTOS OCHENTA PESOS 00/100 M.N.", "15/03/2021",
     "||1.1|A1B2C3D4-E5F6-4789-ABCD-0123456789AB|2021-03-15T10:25:41|SAT970701NN3|", "30001000000400002495",
     "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=A1B2C3D4-E5F6-4789-ABCD-0123456789AB"
     "&re=EKU9003173C9&rr=XAXX010101000&tt=0000032480.000000&fe=ARhcZg=="},
    {&fe::kCfdi40, "cfdi40_factura.xml", "factura40", kPrintRules40, " MIL CIENTO SESENTA PESOS 00/100 M.N.",
     "10/02/2023", "||1.1|D4E5F6A7-B8C9-4012-8EF0-3456789ABCDE|2023-02-10T09:16:30|SAT970701NN3|",
     "30001000000500003456",
     "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=D4E5F6A7-B8C9-4012-8EF0-3456789ABCDE"
     "&re=EKU9003173C9&rr=XAXX010101000&tt=1160.0&fe=4h6hEQ=="},
};

ReportData& dataOf(CfdiReportModule& module) {
  if (auto* m40 = dynamic_cast<TdmodXMLtoPDF40*>(&module)) return m40->cfdiData().data();
  return dynamic_cast<TdmodXMLtoPDF33&>(module).cfdiData().data();
}

TEST_F(GeneraPDF, CalculatedFieldsOfTheInvoice) {
  for (const Invoice& c : kInvoices) {
    SCOPED_TRACE(c.sample);
    const std::string xml = copySample(c.sample, std::string(c.templateName) + ".xml");
    std::unique_ptr<CfdiReportModule> module = moduleFor(c.version);
    module->loadData(xml, xml);
    ReportData& data = dataOf(*module);
    const Dataset& cdsXML = data.dataset("cdsXML");
    EXPECT_EQ(cdsXML.fieldByName("ImporteConLetra").asString(), c.words);
    EXPECT_EQ(cdsXML.fieldByName("ImporteconLetraIngles").asString(), c.words);
    EXPECT_EQ(cdsXML.fieldByName("fechahora").asString(), c.fechahora);
    const std::string selloCfd = data.dataset(c.rules.stampDataset).fieldByName("SelloCFD").asString();
    EXPECT_GT(selloCfd.size(), 300u);  // whole, whatever the field's declared width
    EXPECT_EQ(cdsXML.fieldByName("CadenaOriginalCCDS").asString(),
              c.stampHead + selloCfd + "|" + c.noCertificadoSAT + "||");
    EXPECT_EQ(cdsXML.fieldByName("CadenaOriginal").asString(), "");
    EXPECT_EQ(cdsXML.fieldByName("ImporteLetra").asString(), "");
  }
}

// The 4.0 stamp's certification string follows the published TFD 1.1 stylesheet: a required
// attribute keeps its slot even when empty, the legend appears only when present, and blanks are
// normalised.
TEST_F(GeneraPDF, FourZeroStampStringFollowsThePublishedStylesheet) {
  std::string xml = fe::test::readFile(kSamples + "cfdi40_nomina.xml");
  const std::string rfc = "RfcProvCertif=\"SAT970701NN3\"";
  ASSERT_NE(xml.find(rfc), std::string::npos);
  xml.replace(xml.find(rfc), rfc.size(), "RfcProvCertif=\"\" Leyenda=\"  Leyenda   del\tPAC \"");
  fe::test::writeFile(dir / "N.xml", xml);
  TdmodXMLtoPDF40 module(FE_BIN_DIR);
  module.loadData("", (dir / "N.xml").string());
  ReportData& data = module.cfdiData().data();
  const std::string selloCfd = data.dataset("ClientDataSetComplementos").fieldByName("SelloCFD").asString();
  EXPECT_EQ(data.dataset("cdsXML").fieldByName("CadenaOriginalCCDS").asString(),
            "||1.1|E5F6A7B8-C9D0-4123-9F01-456789ABCDEF|2023-03-15T18:04:00||Leyenda del PAC|" + selloCfd +
                "|30001000000500003456||");
}

TEST_F(GeneraPDF, PdfToolsFindTextsFontsAndTheQrCode) {
  for (const Invoice& c : kInvoices) {
    SCOPED_TRACE(c.sample);
    const std::string xml = copySample(c.sample, std::string(c.templateName) + ".xml");
    const std::string pdf = moduleFor(c.version)->GeneraPDF(xml, xml, kTemplates + c.templateName + ".xml");

    const std::string check = toolOutput("qpdf --check '" + pdf + "'");
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;

    const std::string text = toolOutput("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find(asExtracted(c.words)), std::string::npos) << text;
    EXPECT_NE(text.find(c.stampHead), std::string::npos) << text;
    EXPECT_NE(text.find("Página 1 de 1"), std::string::npos);

    const std::string fonts = toolOutput("pdffonts '" + pdf + "'");
    EXPECT_NE(fonts.find("+LiberationSans"), std::string::npos) << fonts;  // a subset: ABCDEF+Name
    EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "every font embedded:\n" << fonts;

    const std::string page = (dir / c.templateName).string();
    toolOutput("pdftoppm -r 200 -png -f 1 -l 1 '" + pdf + "' '" + page + "'");
    EXPECT_EQ(toolOutput("zbarimg --raw -q '" + page + "-1.png'", false), std::string(c.qr) + "\n");
  }
}

TEST_F(GeneraPDF, MissingTemplateFailsBeforeTheXmlIsLookedAt) {
  TdmodXMLtoPDF33 module(FE_BIN_DIR);
  EXPECT_TRUE(fe::test::throwsError(
      [&] { module.GeneraPDF("/no/existe.xml", "/no/existe.xml", (dir / "no_hay.xml").string()); },
      kind::ETemplateError, "no_hay.xml"));
}

TEST_F(GeneraPDF, MissingXmlGivesEmptyResultAndNoFile) {
  TdmodXMLtoPDF33 module(FE_BIN_DIR);
  EXPECT_EQ(module.GeneraPDF((dir / "X.xml").string(), (dir / "X.xml").string(), kTemplates + "factura33.xml"), "");
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(module.ArchivoPlantilla, kTemplates + "factura33.xml");  // the template was loaded all the same
}

// A failure while printing or while filling the datasets leaves no PDF, whole or partial.
TEST_F(GeneraPDF, FailuresLeaveNoPdf) {
  const std::string xml = copySample("cfdi33_factura.xml", "F.xml");
  {
    std::ofstream(dir / "malo.xml")
        << "<report><body pipeline=\"ppDBPipelineDatosFactura\"><detail height=\"5\">"
           "<dbtext name=\"x\" pipeline=\"DatosFactura\" field=\"NoExiste\"/></detail></body></report>";
  }
  TdmodXMLtoPDF33 module(FE_BIN_DIR);
  EXPECT_THROW(module.GeneraPDF(xml, xml, (dir / "malo.xml").string()), Error);
  EXPECT_THROW(module.GeneraPDF((dir / "sin_adenda.xml").string(), xml, kTemplates + "factura33.xml"), Error);
  EXPECT_EQ(files(), (std::vector<std::string>{"F.xml", "malo.xml"}));
}

// The print date is the clock's local date and time when the module is made, also in a day's
// last second.
TEST_F(GeneraPDF, PrintDateIsTheClocksLocalNow) {
  fe::ScopedNow fixed(fe::localInstant({2024, 12, 31, 23, 59, 59}));
  for (const fe::CfdiVersion* version : {&fe::kCfdi33, &fe::kCfdi40}) {
    const DateTimeValue printed = moduleFor(version)->layoutOptions.printDate;
    EXPECT_EQ(formatDate(printed, "yyyy-mm-dd hh:nn:ss"), "2024-12-31 23:59:59");
  }
}

TEST_F(GeneraPDF, BuiltInLayoutShowsQrUuidAndAddenda) {
  const std::string xml = copySample("cfdi33_factura.xml", "F.xml");
  TdmodXMLtoPDF33 module(FE_BIN_DIR);
  ASSERT_NE(module.ppImageCFDI, nullptr);
  ASSERT_NE(module.ppReport.findParameter("RAP"), nullptr);
  module.loadData(xml, xml);
  const LaidOutReport laid = module.layout();
  ASSERT_EQ(laid.pages.size(), 1u);
  bool qr = false, uuid = false, domicilio = false, designCaption = false;
  for (const auto& item : laid.pages[0].items) {
    if (item.component == "ppImageCFDI") qr = item.picture && !item.picture->smooth && !item.picture->bitmap.empty();
    if (item.text == kUuid) uuid = true;
    if (item.text == "Av. Juárez 1200, Col. Centro") domicilio = true;
    if (item.text == "LabelCadenaOriginal" || item.text == "MemoCadenaOriginal") designCaption = true;
  }
  EXPECT_TRUE(qr);
  EXPECT_TRUE(uuid);
  EXPECT_TRUE(domicilio);
  EXPECT_FALSE(designCaption);
  // Label and memo print the (empty) original string, not their design captions.
  EXPECT_EQ(module.ppLabelCadenaOriginal->text, "");
  EXPECT_EQ(module.ppMemoCadenaOriginal->text, "");
}

}  // namespace
}  // namespace fe::report
