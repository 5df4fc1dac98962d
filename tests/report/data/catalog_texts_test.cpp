// Codes printed with their meaning: the built-in catalogues, their check against the published
// payroll schema, and the "Texto" fields of real documents of both CFDI versions.
#include "common/error.h"
#include "report/data/catalog_texts.h"
#include "report/data/cfdi_report_data.h"
#include "report/data/sat_catalogs.h"
#include "report/data/transformation.h"
#include "tests/report/data/sample_paths.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fe::report {
namespace {

std::vector<CatalogEntry> builtIn(const std::string& name) {
  for (const CatalogFile& file : embeddedCatalogFiles())
    if (name == file.name) return parseCatalog(file.name, file.text);
  ADD_FAILURE() << "no built-in catalogue " << name;
  return {};
}

TEST(SatCatalogs, EveryFileParsesWithOneDescriptionPerCodeAndVersion) {
  ASSERT_GE(embeddedCatalogFiles().size(), 14u);
  for (const CatalogFile& file : embeddedCatalogFiles()) {
    const auto entries = parseCatalog(file.name, file.text);
    EXPECT_FALSE(entries.empty()) << file.name;
    std::set<std::string> seen33, seen40;
    for (const CatalogEntry& e : entries) {
      if (e.onlyVersion != "4.0") {
        EXPECT_TRUE(seen33.insert(e.code).second) << file.name << " " << e.code;
      }
      if (e.onlyVersion != "3.3") {
        EXPECT_TRUE(seen40.insert(e.code).second) << file.name << " " << e.code;
      }
    }
  }
}

// The payroll catalogues are published with their codes as schema enumerations: what we ship
// must be exactly those codes, neither an invented one nor a missing one.
TEST(SatCatalogs, PayrollCodesAreThePublishedEnumerations) {
  pugi::xml_document xsd;
  const std::string path =
      std::string(FE_SOURCE_DIR) + "/resources/sat/www.sat.gob.mx/sitio_internet/cfd/catalogos/Nomina/catNomina.xsd";
  ASSERT_TRUE(xsd.load_file(path.c_str())) << path;
  for (const char* name :
       {"c_TipoNomina", "c_PeriodicidadPago", "c_TipoContrato", "c_TipoRegimen", "c_TipoJornada", "c_RiesgoPuesto"}) {
    const pugi::xml_node type = xsd.document_element().find_child_by_attribute("xs:simpleType", "name", name);
    ASSERT_TRUE(type) << name;
    std::set<std::string> published, shipped;
    for (pugi::xml_node e : type.child("xs:restriction").children("xs:enumeration"))
      published.insert(e.attribute("value").value());
    for (const CatalogEntry& e : builtIn(name)) shipped.insert(e.code);
    EXPECT_FALSE(published.empty()) << name;
    EXPECT_EQ(shipped, published) << name;
  }
}

TEST(SatCatalogs, MalformedLinesAreNamedAndCommentsSkipped) {
  const auto entries = parseCatalog("c_X", "# comment\r\n\nA|Uno\r\nB|Dos|4.0\n");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].description, "Uno");
  EXPECT_EQ(entries[1].onlyVersion, "4.0");
  for (const char* bad : {"A\n", "A|\n", "|Uno\n", "A|Uno|5.0\n", "A|Uno|4.0|x\n"}) {
    try {
      parseCatalog("c_X", std::string("# ok\n") + bad);
      ADD_FAILURE() << bad;
    } catch (const fe::Error& e) {
      EXPECT_NE(std::string(e.what()).find("c_X, línea 2"), std::string::npos) << e.what();
    }
  }
}

TEST(SatCatalogs, DescriptionsDependOnTheCfdiVersion) {
  struct Case {
    const char* catalog;
    const char* code;
    const char* version;
    const char* description;  // nullptr: unknown there
  };
  const Case cases[] = {
      {"c_FormaPago", "03", "3.3", "Transferencia electrónica de fondos"},
      {"c_FormaPago", "03", "4.0", "Transferencia electrónica de fondos"},
      {"c_UsoCFDI", "P01", "3.3", "Por definir"},
      {"c_UsoCFDI", "P01", "4.0", nullptr},
      {"c_UsoCFDI", "S01", "4.0", "Sin efectos fiscales"},
      {"c_UsoCFDI", "S01", "3.3", nullptr},
      {"c_RegimenFiscal", "628", "3.3", "Hidrocarburos"},
      {"c_RegimenFiscal", "628", "4.0", nullptr},
      {"c_RegimenFiscal", "626", "4.0", "Régimen Simplificado de Confianza"},
      {"c_Impuesto", "002", "4.0", "IVA"},
      {"c_Impuesto", "004", "4.0", nullptr},
      {"c_NoSuchCatalog", "01", "4.0", nullptr},
  };
  for (const Case& c : cases) {
    const auto d = catalogDescription(c.catalog, c.code, c.version);
    if (c.description) EXPECT_EQ(d, std::optional<std::string>(c.description)) << c.catalog << " " << c.code;
    else EXPECT_EQ(d, std::nullopt) << c.catalog << " " << c.code << " " << c.version;
  }
}

// A known code shows with its description (a tax by its name alone), an unknown one as it is,
// an absent one as nothing.
TEST(CatalogTexts, KnownUnknownAndAbsentCodes) {
  const char* xml = R"(<Docs><Doc FormaPago="03" Impuesto="002"/><Doc FormaPago="77" Impuesto="009"/><Doc/></Docs>)";
  const char* xtr = R"(<transformation dataset="Docs">
  <rows select="Docs/Doc">
    <text name="FormaPago" from="@FormaPago"/>
    <text name="Impuesto" from="@Impuesto"/>
  </rows>
</transformation>)";
  Dataset docs("Docs", {{"FormaPago", FieldType::String, 10},
                        {"Impuesto", FieldType::String, 10},
                        {"FormaPagoTexto", FieldType::String, 255, true},
                        {"ImpuestoTexto", FieldType::String, 255, true}});
  docs.onCalcFields = [](Dataset& ds) { fillCatalogTexts(ds, "4.0"); };
  docs.load(Transformation::fromText(xtr, "docs.xtr").runOnText(xml, "docs.xml"));
  const std::pair<const char*, const char*> expected[] = {
      {"03 - Transferencia electrónica de fondos", "IVA"}, {"77", "009"}, {"", ""}};
  for (const auto& [forma, impuesto] : expected) {
    EXPECT_EQ(docs.fieldByName("FormaPagoTexto").asString(), forma);
    EXPECT_EQ(docs.fieldByName("ImpuestoTexto").asString(), impuesto);
    docs.next();
  }
}

struct TextCase {
  const char* dataset;
  const char* field;
  const char* text;
};

struct DocumentCase {
  const char* sample;
  std::vector<TextCase> texts;
};

TEST(CatalogTexts, RealDocumentsOfBothVersions) {
  const DocumentCase cases[] = {
      {"cfdi33_factura.xml",
       {{"cdsXML", "FormaPagoTexto", "03 - Transferencia electrónica de fondos"},
        {"cdsXML", "MetodoPagoTexto", "PUE - Pago en una sola exhibición"},
        {"cdsXML", "UsoCFDITexto", "G03 - Gastos en general"},
        {"cdsXML", "RegimenFiscalTexto", "601 - General de Ley Personas Morales"},
        {"cdsXML", "TipoDeComprobanteTexto", "I - Ingreso"},
        {"ClientDataSetConceptoTraslado", "ImpuestoTexto", "IVA"},
        {"ClientDataSetTraslado", "ImpuestoTexto", "IVA"}}},
      {"cfdi33_nomina.xml",
       {{"cdsXML", "UsoCFDITexto", "P01 - Por definir"},
        {"cdsXML", "TipoNominaTexto", "O - Nómina ordinaria"},
        {"cdsXML", "PeriodicidadPagoTexto", "04 - Quincenal"}}},
      {"cfdi33_pago.xml",
       {{"ClientDataSetPago", "FormaDePagoPTexto", "03 - Transferencia electrónica de fondos"},
        {"ClientDataSet1PagoDoctoRelacionado", "MetodoDePagoDRTexto", "PPD - Pago en parcialidades o diferido"}}},
      {"cfdi40_factura.xml",
       {{"cdsXML", "UsoCFDITexto", "S01 - Sin efectos fiscales"},
        {"cdsXML", "RegimenFiscalReceptorTexto", "616 - Sin obligaciones fiscales"},
        {"cdsXML", "ExportacionTexto", "01 - No aplica"},
        {"cdsConcepto", "ObjetoImpTexto", "02 - Sí objeto de impuesto"},
        {"ClientDataSetConceptoTraslado", "ImpuestoTexto", "IVA"}}},
      {"cfdi40_nomina.xml",
       {{"cdsXML", "UsoCFDITexto", "CN01 - Nómina"},
        {"ClientDataSetComplementos", "TipoNominaTexto", "O - Nómina ordinaria"},
        {"ClientDataSetComplementos", "PeriodicidadPagoTexto", "04 - Quincenal"}}},
      {"cfdi40_pago.xml",
       {{"cdsXML", "TipoDeComprobanteTexto", "P - Pago"},
        {"ClientDataSetPago", "FormaDePagoPTexto", "03 - Transferencia electrónica de fondos"}}},
  };
  for (const DocumentCase& c : cases) {
    const std::string sample = testing::samplePath(c.sample);
    CfdiReportData33 data33;
    CfdiReportData40 data40;
    const bool is33 = std::string(c.sample).starts_with("cfdi33");
    if (is33) data33.runTransformations(TransformationFiles33::inFolder(testing::engineXtrFolder()), sample, sample);
    else data40.runTransformation(transformationPath(testing::engineXtrFolder(), kMainTransformation40), sample);
    const ReportData& data = is33 ? data33.data() : data40.data();
    for (const TextCase& t : c.texts)
      EXPECT_EQ(data.dataset(t.dataset).fieldByName(t.field).asString(), t.text)
          << c.sample << " " << t.dataset << "." << t.field;
  }
}

}  // namespace
}  // namespace fe::report
