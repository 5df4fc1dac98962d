// Codes printed with their meaning: the catalogue database's descriptions, its payroll codes
// against the published payroll schema, and the "Texto" fields of real documents of both versions.
#include "common/error.h"
#include "report/data/catalog_texts.h"
#include "report/data/cfdi_report_data.h"
#include "catalogs/catalog_location.h"
#include "report/data/catalog_descriptions.h"
#include "report/data/transformation.h"
#include "tests/report/data/sample_paths.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fe::report {
namespace {

// The payroll catalogues are published with their codes as schema enumerations: the database
// the documents print from holds exactly those codes, neither an invented one nor a missing one.
// (c_TipoPercepcion and c_TipoDeduccion gained codes after the bundled catNomina.xsd.)
TEST(CatalogDescriptions, PayrollCodesAreThePublishedEnumerations) {
  pugi::xml_document xsd;
  const std::string path =
      std::string(FE_SOURCE_DIR) + "/resources/sat/www.sat.gob.mx/sitio_internet/cfd/catalogos/Nomina/catNomina.xsd";
  ASSERT_TRUE(xsd.load_file(path.c_str())) << path;
  const auto& catalogs = fe::catalogs::sharedSatCatalogs();
  const std::pair<const char*, const char*> payroll[] = {
      {"c_TipoNomina", fe::catalogs::table::kTipoNomina},       {"c_PeriodicidadPago", fe::catalogs::table::kPeriodicidadPago},
      {"c_TipoContrato", fe::catalogs::table::kTipoContrato},   {"c_TipoRegimen", fe::catalogs::table::kTipoRegimen},
      {"c_TipoJornada", fe::catalogs::table::kTipoJornada},     {"c_RiesgoPuesto", fe::catalogs::table::kRiesgoPuesto},
      {"c_TipoOtroPago", fe::catalogs::table::kTipoOtroPago},   {"c_TipoIncapacidad", fe::catalogs::table::kTipoIncapacidad},
      {"c_TipoHoras", fe::catalogs::table::kTipoHoras},         {"c_OrigenRecurso", fe::catalogs::table::kOrigenRecurso},
      {"c_Banco", fe::catalogs::table::kBanco},
  };
  for (const auto& [name, tableName] : payroll) {
    const pugi::xml_node type = xsd.document_element().find_child_by_attribute("xs:simpleType", "name", name);
    ASSERT_TRUE(type) << name;
    std::set<std::string> published, shipped;
    for (pugi::xml_node e : type.child("xs:restriction").children("xs:enumeration"))
      published.insert(e.attribute("value").value());
    const auto* table = catalogs.find(tableName);
    ASSERT_TRUE(table) << tableName;
    for (size_t row = 0; row < table->rowCount(); ++row) shipped.insert(std::string(table->cell(row, table->column("id"))));
    EXPECT_FALSE(published.empty()) << name;
    EXPECT_EQ(shipped, published) << name;
  }
}

// Descriptions as the database has them, without a trailing period; the current catalogue serves
// both CFDI versions, and a code it dropped that 3.3 knew comes from the withdrawn keys' table.
TEST(CatalogDescriptions, ComeFromTheCatalogueDatabase) {
  struct Case {
    const char* catalog;
    const char* code;
    const char* description;  // nullptr: none
  };
  const Case cases[] = {
      {"c_FormaPago", "03", "Transferencia electrónica de fondos"},
      {"c_UsoCFDI", "G03", "Gastos en general"},  // "Gastos en general." in the catalogue
      {"c_UsoCFDI", "S01", "Sin efectos fiscales"},
      {"c_UsoCFDI", "P01", "Por definir"},        // a use of 3.3 only
      {"c_RegimenFiscal", "628", "Hidrocarburos"},  // withdrawn before 4.0
      {"c_FormaPago", "P01", nullptr},            // a withdrawn key of another catalogue
      {"c_RegimenFiscal", "P01", nullptr},
      {"c_RegimenFiscal", "626", "Régimen Simplificado de Confianza"},
      {"c_Impuesto", "002", "IVA"},
      {"c_Impuesto", "004", nullptr},
      {"c_ClaveUnidad", "H87", "Pieza"},
      {"c_ClaveProdServ", "01010101", nullptr},  // only in a fuller database
      {"c_TipoNomina", "E", "Nómina extraordinaria"},
      {"c_NoSuchCatalog", "01", nullptr},
  };
  for (const Case& c : cases) {
    const auto d = catalogDescription(c.catalog, c.code);
    if (c.description) EXPECT_EQ(d, std::optional<std::string>(c.description)) << c.catalog << " " << c.code;
    else EXPECT_EQ(d, std::nullopt) << c.catalog << " " << c.code;
  }
}

// A known code shows with its description (a tax by its name alone, a unit with its name), an
// unknown one as it is, an absent one as nothing.
TEST(CatalogTexts, KnownUnknownAndAbsentCodes) {
  const char* xml =
      R"(<Docs><Doc FormaPago="03" Impuesto="002" ClaveUnidad="H87"/><Doc FormaPago="77" Impuesto="009" ClaveUnidad="ZZZ"/><Doc/></Docs>)";
  const char* xtr = R"(<transformation dataset="Docs">
  <rows select="Docs/Doc">
    <text name="FormaPago" from="@FormaPago"/>
    <text name="Impuesto" from="@Impuesto"/>
    <text name="ClaveUnidad" from="@ClaveUnidad"/>
  </rows>
</transformation>)";
  Dataset docs("Docs", {{"FormaPago", FieldType::String, 10},
                        {"Impuesto", FieldType::String, 10},
                        {"FormaPagoTexto", FieldType::String, 255, true},
                        {"ImpuestoTexto", FieldType::String, 255, true},
                        {"ClaveUnidad", FieldType::String, 10},
                        {"ClaveUnidadTexto", FieldType::String, 255, true}});
  docs.onCalcFields = [](Dataset& ds) { fillCatalogTexts(ds); };
  docs.load(Transformation::fromText(xtr, "docs.xtr").runOnText(xml, "docs.xml"));
  const std::array<const char*, 3> expected[] = {
      {"03 - Transferencia electrónica de fondos", "IVA", "H87 - Pieza"}, {"77", "009", "ZZZ"}, {"", "", ""}};
  for (const auto& [forma, impuesto, unidad] : expected) {
    EXPECT_EQ(docs.fieldByName("FormaPagoTexto").asString(), forma);
    EXPECT_EQ(docs.fieldByName("ImpuestoTexto").asString(), impuesto);
    EXPECT_EQ(docs.fieldByName("ClaveUnidadTexto").asString(), unidad);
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
       {{"cdsXML", "UsoCFDITexto", "P01 - Por definir"},  // withdrawn from the current catalogue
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
