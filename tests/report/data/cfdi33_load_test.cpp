// The three 3.3 transformations over the sample documents, as a report module runs them.
#include "common/encoding.h"
#include "common/error.h"
#include "report/data/cfdi_report_data.h"
#include "sample_paths.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fe::report {
namespace {

using fe::test::readFile;
using fe::test::throwsError;
using fe::test::writeFile;
using testing::engineXtrFolder;
using testing::samplePath;
using testing::studioXtrFolder;

class Cfdi33Load : public ::testing::Test {
 protected:
  void load(const std::string& sample) {
    std::string path = samplePath(sample);
    data.runTransformations(TransformationFiles33::inFolder(engineXtrFolder()), path, path);
  }
  Dataset& ds(const char* name) { return data.data().dataset(name); }
  std::string text(const char* dataset, const char* field) { return ds(dataset).fieldByName(field).asString(); }
  Bcd bcd(const char* dataset, const char* field) {
    return ds(dataset).fieldByName(field).asBcd().value_or(Bcd::fromUnits(-1));
  }
  int records(const char* pipeline) { return data.data().pipeline(pipeline).dataset().recordCount(); }
  CfdiReportData33 data;
};

TEST_F(Cfdi33Load, InvoiceFillsHeaderConceptsTaxesStampAndAddenda) {
  load("cfdi33_factura.xml");
  struct Count {
    const char* pipeline;
    int records;
  };
  const Count counts[] = {
      {"ppDBPipelineDatosFactura", 1},    {"ppDBPipelineDatosDetalleFactura", 2}, {"ppDBPipelineDatosTraslado", 1},
      {"ppDBPipelineDatosRetencion", 1},  {"ppDBPipelineCFDIRelacionados", 2},    {"ppDBPipelineNimboSys", 2},
      {"ppDBPipelinePercepcion12", 0},    {"ppDBPipelineDeduccion12", 0},         {"ppDBPipelineOtroPago12", 0},
      {"ppDBPipelineIncapacidad12", 0},   {"ppDBPipelineSubContratacion", 0},     {"ppDBPipelinePAgo", 0},
      {"ppDBPipelineCfdiRelacionado", 0},
  };
  for (const auto& c : counts) EXPECT_EQ(records(c.pipeline), c.records) << c.pipeline;

  EXPECT_EQ(text("cdsXML", "Version1"), "3.3");
  EXPECT_EQ(text("cdsXML", "Serie1"), "FA");
  EXPECT_EQ(text("cdsXML", "Folio1"), "10234");
  EXPECT_EQ(ds("cdsXML").fieldByName("Fecha1").asDate(), (Date{2021, 3, 15}));  // engine: a date
  EXPECT_EQ(text("cdsXML", "CondicionesDePago"), "Crédito a 30 días");
  EXPECT_EQ(bcd("cdsXML", "Total"), *Bcd::parse("32480"));
  EXPECT_EQ(bcd("cdsXML", "Descuento"), *Bcd::parse("1000"));
  EXPECT_TRUE(ds("cdsXML").fieldByName("TipoCambio").isNull());
  EXPECT_EQ(text("cdsXML", "TipoRelacion"), "04");
  EXPECT_EQ(text("cdsXML", "Emisor_Rfc"), "EKU9003173C9");
  EXPECT_EQ(text("cdsXML", "RegimenFiscal"), "601");
  EXPECT_EQ(text("cdsXML", "Receptor_Nombre"), "Distribuidora Peñasco S.A. de C.V.");
  EXPECT_EQ(text("cdsXML", "UsoCFDI"), "G03");
  EXPECT_EQ(bcd("cdsXML", "TotalImpuestosRetenidos1"), *Bcd::parse("2900"));
  EXPECT_EQ(bcd("cdsXML", "TotalImpuestosTrasladados"), *Bcd::parse("4880"));
  EXPECT_EQ(text("cdsXML", "TimbreFiscalDigital_Version"), "1.1");
  EXPECT_EQ(text("cdsXML", "UUID"), "A1B2C3D4-E5F6-4789-ABCD-0123456789AB");
  EXPECT_EQ(text("cdsXML", "FechaTimbrado"), "2021-03-15T10:25:41");
  EXPECT_EQ(text("cdsXML", "NoCertificadoSAT"), "30001000000400002495");
  EXPECT_EQ(text("cdsXML", "Sello").size(), 344u);
  EXPECT_TRUE(ds("cdsXML").fieldByName("Leyenda").isNull());
  EXPECT_TRUE(ds("cdsXML").fieldByName("Nomina_Version").isNull());
  EXPECT_TRUE(ds("cdsXML").fieldByName("FechaPago").isNull());

  EXPECT_EQ(text("ClientDataSetTraslado", "TasaOCuota"), "0.16");
  EXPECT_EQ(text("ClientDataSetRetencion", "Impuesto"), "001");
  Dataset& related = ds("ClientDataSetCFDIRelacionados");
  related.last();
  EXPECT_EQ(related.fieldByName("UUID").asString(), "0D3C7A0E-8E77-4B7C-A0F5-6F2B7F3C1A22");

  // Details follow the current concept.
  Dataset& concepto = ds("cdsConcepto");
  EXPECT_EQ(text("cdsConcepto", "Descripcion"), "Computadora portátil de 14 pulgadas");
  EXPECT_EQ(records("ppDBPipelineConceptoTraslado"), 1);
  EXPECT_EQ(records("ppDBPipelineConceptoRetencion"), 1);
  EXPECT_EQ(records("ppDBPipelineConceptoParte"), 0);
  EXPECT_EQ(bcd("ClientDataSetConceptoRetencion", "Importe"), *Bcd::parse("2900"));
  concepto.next();
  EXPECT_EQ(text("cdsConcepto", "ClaveUnidad"), "E48");
  EXPECT_EQ(records("ppDBPipelineConceptoRetencion"), 0);
  EXPECT_EQ(records("ppDBPipelineConceptoParte"), 2);
  EXPECT_EQ(records("ppDBPipelineConceptoInformacionAduanera"), 1);
  EXPECT_EQ(text("cdsInfoAduanera", "NumeroPedimento"), "21  47  3807  8003832");
  EXPECT_EQ(text("ClientDataSetConceptoParte", "descripcion"), "Cable de red de 2 metros");
  ds("ClientDataSetConceptoParte").next();
  // 33.333333 in the document: the field's declared four decimals, and all six for printing.
  EXPECT_EQ(bcd("ClientDataSetConceptoParte", "valorUnitario").units(), 333333);
  EXPECT_EQ(bcd("ClientDataSetConceptoParte", "valorUnitario").micros(), 33333333);
  EXPECT_EQ(bcd("ClientDataSetConceptoParte", "cantidad"), *Bcd::parse("1.5"));

  // Our addenda: dates and numbers in each accepted form.
  Dataset& addenda = ds("ClientDataSetNimboSys");
  EXPECT_EQ(text("ClientDataSetNimboSys", "Receptor_Domicilio"), "Av. Juárez 1200, Col. Centro");
  EXPECT_EQ(bcd("ClientDataSetNimboSys", "Emisor_Numerico_1"), *Bcd::parse("12.5"));
  EXPECT_EQ(addenda.fieldByName("Emisor_Fecha_1").asDate(), (Date{2021, 3, 1}));
  EXPECT_EQ(addenda.fieldByName("Documento_Fecha").asDate(), (Date{2021, 3, 15}));
  EXPECT_EQ(addenda.fieldByName("Documento_Fecha_Vencimiento").asDate(), (Date{2021, 4, 14}));
  EXPECT_TRUE(addenda.fieldByName("Detalle_Unidades").isNull());
  addenda.next();
  EXPECT_EQ(text("ClientDataSetNimboSys", "Detalle_Descripcion"), "Instalación");
  EXPECT_EQ(bcd("ClientDataSetNimboSys", "Detalle_Numerico_5").units(), -31416);  // -3.14159 in the addenda

  // Second view of the document: no payments in an invoice; calculated fields stay empty.
  EXPECT_TRUE(ds("ClientDataSetCFDI33").active());
  EXPECT_EQ(text("ClientDataSetCFDI33", "Fecha"), "2021-03-15T10:20:30");
  EXPECT_EQ(text("ClientDataSetCFDI33", "UUID"), "A1B2C3D4-E5F6-4789-ABCD-0123456789AB");
  EXPECT_EQ(text("ClientDataSetCFDI33", "ImporteConLetra"), "");
  EXPECT_FALSE(ds("ClientDataSetCfdiRelacionado").active());
}

TEST_F(Cfdi33Load, PayrollFillsItsDatasetsAndExtraHoursFollowTheirPerception) {
  load("cfdi33_nomina.xml");
  EXPECT_EQ(text("cdsXML", "Nomina_Version"), "1.2");
  EXPECT_EQ(ds("cdsXML").fieldByName("FechaPago").asDate(), (Date{2021, 6, 15}));
  EXPECT_EQ(bcd("cdsXML", "NumDiasPagados"), *Bcd::parse("15"));
  EXPECT_EQ(text("cdsXML", "RegistroPatronal"), "B5510768108");
  EXPECT_EQ(text("cdsXML", "ReceptorN_Curp"), "PEGJ800101HJCRRN09");
  EXPECT_EQ(text("cdsXML", "Antiguedad"), "P227W");
  EXPECT_EQ(text("cdsXML", "Puesto"), "Ejecutivo de cuenta");
  EXPECT_EQ(text("cdsXML", "CuentaBancaria"), "1234567890");
  EXPECT_EQ(bcd("cdsXML", "SalarioDiarioIntegrado"), *Bcd::parse("615.25"));
  EXPECT_EQ(bcd("cdsXML", "TotalSueldos"), *Bcd::parse("9000"));
  EXPECT_EQ(bcd("cdsXML", "TotalImpuestosRetenidos2"), *Bcd::parse("1200"));
  EXPECT_TRUE(ds("cdsXML").fieldByName("TotalImpuestosRetenidos1").isNull());
  EXPECT_TRUE(ds("cdsXML").fieldByName("NumAniosServicio").isNull());
  EXPECT_EQ(records("ppDBPipelinePercepcion12"), 2);
  EXPECT_EQ(records("ppDBPipelineHorasExtra12"), 0);
  ds("ClientDataSetPercepcion12").next();
  EXPECT_EQ(text("ClientDataSetPercepcion12", "TipoPercepcion"), "019");
  EXPECT_EQ(records("ppDBPipelineHorasExtra12"), 2);
  EXPECT_EQ(ds("ClientDataSetHorasExtra12").fieldByName("HorasExtra").asInteger(), 4);
  EXPECT_EQ(records("ppDBPipelineDeduccion12"), 2);
  EXPECT_EQ(text("ClientDataSetDeduccion12", "Concepto"), "ISR");
  EXPECT_EQ(records("ppDBPipelineOtroPago12"), 1);
  EXPECT_EQ(bcd("ClientDataSetOtroPago12", "SubsidioCausado"), *Bcd::parse("250"));
  EXPECT_TRUE(ds("ClientDataSetOtroPago12").fieldByName("Anio").isNull());
  EXPECT_EQ(records("ppDBPipelineIncapacidad12"), 1);
  EXPECT_EQ(ds("ClientDataSetIncapacidad12").fieldByName("DiasIncapacidad").asInteger(), 3);
  EXPECT_EQ(records("ppDBPipelineNimboSys"), 0);  // no addenda: no records, no error
}

TEST_F(Cfdi33Load, PaymentsAreReachableThroughTheSecondViewOfTheDocument) {
  load("cfdi33_pago.xml");
  EXPECT_EQ(text("ClientDataSetCFDI33", "Pagos_Version"), "1.0");
  EXPECT_EQ(records("ppDBPipelinePAgo"), 2);
  EXPECT_EQ(text("ClientDataSetPago", "FechaPago"), "2021-04-19T09:30:00");
  EXPECT_EQ(records("ppDBPipelinePagoDoctoRelacionado"), 1);
  EXPECT_EQ(bcd("ClientDataSet1PagoDoctoRelacionado", "ImpSaldoInsoluto"), *Bcd::parse("15000"));
  ds("ClientDataSetPago").next();
  EXPECT_EQ(bcd("ClientDataSetPago", "TipoCambioP"), *Bcd::parse("20.1234"));
  EXPECT_EQ(records("ppDBPipelinePagoDoctoRelacionado"), 2);
  ds("ClientDataSet1PagoDoctoRelacionado").last();
  EXPECT_EQ(bcd("ClientDataSet1PagoDoctoRelacionado", "TipoCambioDR"), *Bcd::parse("20.1234"));
  EXPECT_EQ(ds("ClientDataSet1PagoDoctoRelacionado").fieldByName("NumParcialidad").asInteger(), 1);
  EXPECT_TRUE(ds("ClientDataSet1PagoDoctoRelacionado").fieldByName("Serie").isNull());
  EXPECT_EQ(bcd("cdsXML", "Total"), *Bcd::parse("0"));
}

TEST_F(Cfdi33Load, EachProgramsTransformationFitsOnlyItsOwnSchema) {
  std::string invoice = samplePath("cfdi33_factura.xml");
  auto engineFiles = TransformationFiles33::inFolder(engineXtrFolder());
  auto studioFiles = TransformationFiles33::inFolder(studioXtrFolder());

  CfdiReportData33 studio(Schema33Variant::Studio);
  studio.runTransformations(studioFiles, invoice, invoice);
  EXPECT_EQ(studio.data().dataset("cdsXML").fieldByName("Fecha1").asString(), "2021-03-15T10:20:30");

  for (auto [schema, files] :
       {std::pair{Schema33Variant::Studio, engineFiles}, std::pair{Schema33Variant::Engine, studioFiles}}) {
    CfdiReportData33 crossed(schema);
    EXPECT_TRUE(throwsError([&] { crossed.runTransformations(files, invoice, invoice); }, kind::ETransformError,
                            "\"Fecha1\"", "\"cdsXML\""));
    EXPECT_FALSE(crossed.data().dataset("cdsXML").active());
    EXPECT_FALSE(crossed.data().dataset("ClientDataSetNimboSys").active());  // later steps did not run
  }
}

class Cfdi33Errors : public Cfdi33Load {
 protected:
  void SetUp() override {
    for (const char* name : {kMainTransformation33, kAddendaTransformation, kComplementTransformation33})
      std::filesystem::copy_file(transformationPath(engineXtrFolder(), name), dir / name,
                                 std::filesystem::copy_options::overwrite_existing);
  }
  void edit(const char* name, const std::string& from, const std::string& to) {
    std::string text = readFile(dir / name);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    writeFile(dir / name, text);
  }
  fe::test::ScratchDir scratch;
  const std::filesystem::path& dir = scratch.path();
};

TEST_F(Cfdi33Errors, MissingFieldOfADetailDatasetFailsTheMainLoadNamingIt) {
  edit(kMainTransformation33, "<decimal name=\"TasaOCuota\" from=\"@TasaOCuota\"/>", "");
  std::string invoice = samplePath("cfdi33_factura.xml");
  EXPECT_TRUE(
      throwsError([&] { data.runTransformations(TransformationFiles33::inFolder(dir.string()), invoice, invoice); },
                  kind::ETransformError, "\"TasaOCuota\""));
  EXPECT_FALSE(ds("cdsXML").active());
  EXPECT_FALSE(ds("cdsConcepto").active());
}

TEST_F(Cfdi33Errors, MissingTransformationFileOrDocumentIsNamed) {
  std::filesystem::remove(dir / kComplementTransformation33);
  std::string invoice = samplePath("cfdi33_factura.xml");
  EXPECT_TRUE(
      throwsError([&] { data.runTransformations(TransformationFiles33::inFolder(dir.string()), invoice, invoice); },
                  kind::ETransformError, (dir / kComplementTransformation33).string()));
  EXPECT_TRUE(ds("cdsXML").active());  // the steps before it had run
  EXPECT_FALSE(ds("ClientDataSetCFDI33").active());

  EXPECT_TRUE(throwsError(
      [&] {
        data.runTransformations(TransformationFiles33::inFolder(engineXtrFolder()), invoice, "/nonexistent/A1.xml");
      },
      kind::EFileError, "/nonexistent/A1.xml"));
  EXPECT_FALSE(ds("cdsXML").active());
}

TEST_F(Cfdi33Errors, UnreadableValueInTheDocumentNamesFieldDatasetAndValue) {
  std::filesystem::path bad = dir / "mala.xml";
  std::string text = readFile(samplePath("cfdi33_factura.xml"));
  text.replace(text.find("Emisor_Fecha_1=\"2021-03-01\""), 27, "Emisor_Fecha_1=\"31/31/2021\"");
  writeFile(bad, text);
  EXPECT_TRUE(throwsError(
      [&] {
        data.runTransformations(TransformationFiles33::inFolder(engineXtrFolder()), bad.string(),
                                samplePath("cfdi33_factura.xml"));
      },
      kind::ETransformError, "\"31/31/2021\"", "\"Emisor_Fecha_1\"", "\"ClientDataSetNimboSys\"", "mala.xml"));
  EXPECT_TRUE(ds("cdsXML").active());
  EXPECT_FALSE(ds("ClientDataSetNimboSys").active());
}

// XML 1.0 forbids NUL and most control characters, written as references or raw; the parser would
// take them and a NUL would cut the value short.
TEST_F(Cfdi33Errors, ForbiddenCharactersAreRefusedWithLineAndColumn) {
  const std::string sample = readFile(samplePath("cfdi33_factura.xml"));
  const size_t at = sample.find("Folio=\"10234\"");
  ASSERT_NE(at, std::string::npos);
  const size_t line = 1 + std::count(sample.begin(), sample.begin() + static_cast<long>(at), '\n');
  const size_t column = at - sample.rfind('\n', at) + 7;  // the character after `Folio="`
  const struct {
    std::string written;
    const char* character;
  } cases[] = {
      {"&#0;", "U+0000"}, {"&#1;", "U+0001"}, {"&#x1F;", "U+001F"}, {"&#xFFFE;", "U+FFFE"}, {"\x02", "U+0002"}};
  for (const auto& c : cases) {
    std::string text = sample;
    text.insert(at + 7, c.written);
    const std::filesystem::path bad = dir / "control.xml";
    writeFile(bad, text);
    EXPECT_TRUE(throwsError(
        [&] {
          data.runTransformations(TransformationFiles33::inFolder(engineXtrFolder()), bad.string(), bad.string());
        },
        kind::EDOMParseError,
        fe::format("(línea %zu, columna %zu): el carácter %s no está permitido en XML", line, column, c.character)))
        << c.character;
  }
  // Characters XML allows, written as references, still load.
  std::string text = sample;
  text.insert(at + 7, "&#9;&#xE9;&#x10000;");
  writeFile(dir / "allowed.xml", text);
  EXPECT_NO_THROW(data.runTransformations(TransformationFiles33::inFolder(engineXtrFolder()),
                                          (dir / "allowed.xml").string(), (dir / "allowed.xml").string()));
}

// A CFDI saved as UTF-16, with or without its byte-order mark, reads as the same document; one cut
// inside a character is refused as what it is.
TEST_F(Cfdi33Errors, Utf16DocumentsReadAsTheirText) {
  const std::u16string units = fe::utf8ToUtf16(readFile(samplePath("cfdi33_factura.xml")));
  const auto bytes = [&](bool bigEndian, bool mark) {
    std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char16_t u : units) {
      const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
      out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
  };
  const struct {
    const char* name;
    std::string written;
  } cases[] = {{"little endian with mark", bytes(false, true)},
               {"big endian with mark", bytes(true, true)},
               {"little endian without mark", bytes(false, false)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir / "utf16.xml", c.written);
    const std::string path = (dir / "utf16.xml").string();
    ASSERT_NO_THROW(data.runTransformations(TransformationFiles33::inFolder(engineXtrFolder()), path, path));
    EXPECT_EQ(data.data().dataset("cdsXML").fieldByName("Receptor_Nombre").asString(),
              "Distribuidora Peñasco S.A. de C.V.");
  }
  writeFile(dir / "cut.xml", bytes(false, true) + "<");
  EXPECT_TRUE(throwsError(
      [&] {
        data.runTransformations(TransformationFiles33::inFolder(engineXtrFolder()), (dir / "cut.xml").string(),
                                (dir / "cut.xml").string());
      },
      kind::EDOMParseError, "no es UTF-16 válido: termina a la mitad de un carácter"));
}

}  // namespace
}  // namespace fe::report
