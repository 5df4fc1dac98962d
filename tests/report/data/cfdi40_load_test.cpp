// The 4.0 transformation over the sample documents: one dataset filled, everything else nested.
#include "common/error.h"
#include "report/data/cfdi_report_data.h"
#include "sample_paths.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fe::report {
namespace {

using testing::samplePath;
using testing::studioXtrFolder;

class Cfdi40Load : public ::testing::Test {
 protected:
  void load(const std::string& sample) {
    data.runTransformation(transformationPath(studioXtrFolder(), kMainTransformation40), samplePath(sample));
  }
  Dataset& ds(const char* name) { return data.data().dataset(name); }
  std::string text(const char* dataset, const char* field) { return ds(dataset).fieldByName(field).asString(); }
  Bcd bcd(const char* dataset, const char* field) {
    return ds(dataset).fieldByName(field).asBcd().value_or(Bcd::fromUnits(-1));
  }
  int records(const char* pipeline) { return data.data().pipeline(pipeline).dataset().recordCount(); }
  CfdiReportData40 data;
};

TEST_F(Cfdi40Load, InvoiceWithRelatedGroupsThirdPartyConceptStampAndWideAddenda) {
  load("cfdi40_factura.xml");  // this one starts with a byte-order mark
  EXPECT_EQ(records("ppDBPipelineDatosFactura"), 1);
  EXPECT_EQ(text("cdsXML", "Version"), "4.0");
  EXPECT_EQ(text("cdsXML", "Serie"), "FB");
  EXPECT_EQ(ds("cdsXML").fieldByName("Fecha").asDate(), (Date{2023, 2, 10}));
  EXPECT_EQ(text("cdsXML", "Exportacion"), "01");
  EXPECT_EQ(text("cdsXML", "Periodicidad"), "04");
  EXPECT_EQ(ds("cdsXML").fieldByName("Año").asInteger(), 2023);
  EXPECT_EQ(text("cdsXML", "RegimenFiscal"), "601");
  EXPECT_EQ(text("cdsXML", "DomicilioFiscalReceptor"), "44100");
  EXPECT_EQ(text("cdsXML", "RegimenFiscalReceptor"), "616");
  EXPECT_EQ(bcd("cdsXML", "Total"), *Bcd::parse("1160"));
  EXPECT_TRUE(ds("cdsXML").fieldByName("TotalImpuestosRetenidos").isNull());
  EXPECT_EQ(ds("cdsXML").findField("Fecha1"), nullptr);  // 3.3 names are not here
  EXPECT_EQ(ds("cdsXML").findField("Serie1"), nullptr);

  // Related documents: groups with their type, each with its own UUIDs.
  EXPECT_EQ(records("ppDBPipelineCFDIRelacionados"), 2);
  EXPECT_EQ(records("ppDBPipelineCfdiRelacionado"), 1);
  ds("ClientDataSetCFDIRelacionados").next();
  EXPECT_EQ(text("ClientDataSetCFDIRelacionados", "TipoRelacion"), "07");
  EXPECT_EQ(records("ppDBPipelineCfdiRelacionado"), 2);
  ds("ClientDataSetCfdiRelacionado").last();
  EXPECT_EQ(text("ClientDataSetCfdiRelacionado", "UUID"), "BBBBBBBB-CCCC-4DDD-8EEE-FFFFFFFFFFFF");

  EXPECT_EQ(text("cdsConcepto", "ObjetoImp"), "02");
  EXPECT_EQ(text("cdsConcepto", "RfcACuentaTerceros"), "JUFA7608212V6");
  EXPECT_EQ(text("cdsInfoAduanera", "NumeroPedimento"), "23  47  3807  3000123");
  EXPECT_EQ(text("ClientDataSetConceptoParte", "Descripcion"), "Pieza suelta");
  EXPECT_EQ(bcd("ClientDataSetConceptoTraslado", "Base"), *Bcd::parse("1000"));
  EXPECT_EQ(bcd("ClientDataSetTraslado", "Base"), *Bcd::parse("1000"));

  // The stamp lies in the complements dataset.
  EXPECT_EQ(records("ppDBPipelineComplementos"), 1);
  EXPECT_EQ(text("ClientDataSetComplementos", "Version1"), "1.1");
  EXPECT_EQ(text("ClientDataSetComplementos", "TimbreFiscalDigital_UUID"), "D4E5F6A7-B8C9-4012-8EF0-3456789ABCDE");
  EXPECT_EQ(text("ClientDataSetComplementos", "FechaTimbrado1"), "2023-02-10T09:16:30");
  EXPECT_TRUE(ds("ClientDataSetComplementos").fieldByName("version4_1").isNull());  // no 1.0 stamp
  EXPECT_EQ(records("ppDBPipelinePercepcion12"), 0);

  // The addenda: a text wider than the 31 shown arrives whole.
  EXPECT_EQ(data.data().pipeline("ppDBPipelineNimboSys").userName, "AdendaPropia");
  EXPECT_EQ(records("ppDBPipelineNimboSys"), 1);
  const Field& domicilio = ds("ClientDataSetNimboSys").fieldByName("Receptor_Domicilio");
  EXPECT_EQ(domicilio.size(), 31);
  EXPECT_EQ(domicilio.asString(), "Calzada Lázaro Cárdenas 3450, Colonia Jardines del Bosque");
  EXPECT_EQ(ds("ClientDataSetNimboSys").fieldByName("Documento_Fecha").asDate(), (Date{2023, 2, 10}));
}

TEST_F(Cfdi40Load, PayrollHangsFromTheComplements) {
  load("cfdi40_nomina.xml");
  EXPECT_EQ(text("ClientDataSetComplementos", "Nomina_Version"), "1.2");
  EXPECT_EQ(text("ClientDataSetComplementos", "Receptor_Curp"), "PEGJ800101HJCRRN09");
  EXPECT_EQ(text("ClientDataSetComplementos", "Antigüedad"), "P318W");
  EXPECT_EQ(text("ClientDataSetComplementos", "CuentaBancaria"), "1234567890");
  EXPECT_EQ(ds("ClientDataSetComplementos").fieldByName("FechaInicioRelLaboral").asDate(), (Date{2017, 2, 1}));
  EXPECT_EQ(bcd("ClientDataSetComplementos", "TotalImpuestosRetenidos"), *Bcd::parse("1600"));
  EXPECT_EQ(records("ppDBPipelinePercepcion12"), 1);
  EXPECT_EQ(records("ppDBPipelineDeduccion12"), 2);
  EXPECT_EQ(records("ppDBPipelineOtroPago12"), 0);
  EXPECT_EQ(records("ppDBPipelineNimboSys"), 0);
}

TEST_F(Cfdi40Load, PaymentsWithTotalsAndRelatedDocuments) {
  load("cfdi40_pago.xml");
  EXPECT_EQ(text("ClientDataSetComplementos", "Pagos_Version"), "2.0");
  EXPECT_EQ(bcd("ClientDataSetComplementos", "MontoTotalPagos"), *Bcd::parse("1160"));
  EXPECT_EQ(bcd("ClientDataSetComplementos", "TotalTrasladosImpuestoIVA16"), *Bcd::parse("160"));
  EXPECT_EQ(records("ppDBPipelinePAgo"), 1);
  EXPECT_EQ(ds("ClientDataSetPago").fieldByName("FechaPago").asDate(), (Date{2023, 4, 19}));
  EXPECT_EQ(records("ppDBPipelinePagoDoctoRelacionado"), 1);
  EXPECT_EQ(bcd("ClientDataSet1PagoDoctoRelacionado", "EquivalenciaDR"), *Bcd::parse("1"));
  EXPECT_EQ(text("ClientDataSet1PagoDoctoRelacionado", "ObjetoImpDR"), "02");
}

// The details added to the tree: each follows its master's current record.
TEST_F(Cfdi40Load, PropertyAccountsAndPaymentTaxesAreReachable) {
  load("cfdi40_factura_conceptos.xml");
  EXPECT_EQ(records("ppDBPipelineConceptoCuentaPredial"), 2);
  EXPECT_EQ(text("ClientDataSetConceptoCuentaPredial", "Numero"), "1405012345");
  ds("cdsConcepto").next();
  EXPECT_EQ(records("ppDBPipelineConceptoCuentaPredial"), 0);
  EXPECT_EQ(records("ppDBPipelineConceptoInformacionAduanera"), 2);

  load("cfdi40_pago_dolares.xml");
  EXPECT_EQ(records("ppDBPipelinePagoDoctoRelacionado"), 3);
  EXPECT_EQ(records("ppDBPipelinePagoTrasladoDR"), 1);
  EXPECT_EQ(records("ppDBPipelinePagoRetencionDR"), 0);
  ds("ClientDataSet1PagoDoctoRelacionado").next();
  EXPECT_EQ(records("ppDBPipelinePagoRetencionDR"), 1);
  EXPECT_EQ(text("ClientDataSetPagoRetencionDR", "ImpuestoDR"), "001");
  EXPECT_EQ(bcd("ClientDataSetPagoRetencionDR", "ImporteDR"), *Bcd::parse("1750"));
  EXPECT_EQ(bcd("ClientDataSetPagoTrasladoDR", "TasaOCuotaDR"), *Bcd::parse("0.16"));
  EXPECT_EQ(records("ppDBPipelinePagoRetencionP"), 1);
  EXPECT_EQ(bcd("ClientDataSetPagoRetencionP", "ImporteP"), *Bcd::parse("100"));
  EXPECT_EQ(records("ppDBPipelinePagoTrasladoP"), 1);
  EXPECT_EQ(bcd("ClientDataSetPagoTrasladoP", "BaseP"), *Bcd::parse("3000"));
  EXPECT_EQ(text("ClientDataSetPagoTrasladoP", "TipoFactorP"), "Tasa");
  EXPECT_EQ(bcd("ClientDataSetComplementos", "TotalRetencionesISR"), *Bcd::parse("1750"));
}

// Carta Porte and Comercio Exterior 2.0 hang from the complements: their locations, goods,
// figures and the foreign-trade goods each have a pipeline, and addresses print as one text.
TEST_F(Cfdi40Load, CartaPorteAndComercioExteriorHaveTheirOwnDatasets) {
  load("cfdi40_flete_carta_porte.xml");
  EXPECT_EQ(text("ClientDataSetCartaPorte", "IdCCP"), "CCCB71E0-94D2-4C5A-B3F8-2E6D0A9C7F14");
  EXPECT_EQ(text("ClientDataSetCartaPorte", "ConfigVehicular"), "T3S2");
  EXPECT_EQ(text("ClientDataSetCartaPorte", "PlacaRemolque"), "HR1234C");
  EXPECT_EQ(text("ClientDataSetCartaPorte", "MedioTransporte"), "Autotransporte");
  EXPECT_EQ(bcd("ClientDataSetCartaPorte", "PesoBrutoTotal"), *Bcd::parse("1450"));
  EXPECT_EQ(records("ppDBPipelineCartaPorteUbicacion"), 2);
  EXPECT_EQ(text("ClientDataSetCartaPorteUbicacion", "DomicilioTexto"),
            "Blvd. Luis Donaldo Colosio 3120, 048, HID, MEX, C.P. 42501");
  ds("ClientDataSetCartaPorteUbicacion").next();
  EXPECT_EQ(text("ClientDataSetCartaPorteUbicacion", "NombreRemitenteDestinatario"), "XENON INDUSTRIAL ARTICLES");
  EXPECT_EQ(bcd("ClientDataSetCartaPorteUbicacion", "DistanciaRecorrida"), *Bcd::parse("168"));
  EXPECT_EQ(records("ppDBPipelineCartaPorteMercancia"), 2);
  EXPECT_EQ(text("ClientDataSetCartaPorteMercancia", "CveMaterialPeligroso"), "1263");
  EXPECT_EQ(bcd("ClientDataSetCartaPorteMercancia", "PesoEnKg"), *Bcd::parse("880"));
  EXPECT_EQ(records("ppDBPipelineCartaPorteFigura"), 2);
  ds("ClientDataSetCartaPorteFigura").next();
  EXPECT_EQ(text("ClientDataSetCartaPorteFigura", "NombreFigura"), "INDUSTRIA ILUMINADORA DE ALMACENES");
  EXPECT_EQ(text("ClientDataSetCartaPorteFigura", "DomicilioTexto"), "Calle Progreso 45, 048, HID, MEX, C.P. 42080");
  EXPECT_EQ(records("ppDBPipelineComercioExterior20"), 0);

  load("cfdi40_exportacion.xml");
  EXPECT_EQ(records("ppDBPipelineCartaPorte"), 0);
  EXPECT_EQ(records("ppDBPipelineComercioExterior20"), 1);
  EXPECT_EQ(text("ClientDataSetComercioExterior20", "Incoterm"), "CIF");
  EXPECT_EQ(bcd("ClientDataSetComercioExterior20", "TotalUSD"), *Bcd::parse("20000"));
  EXPECT_EQ(records("ppDBPipelineComercioExterior20Mercancia"), 2);
  EXPECT_EQ(text("ClientDataSetComercioExterior20Mercancia", "FraccionArancelaria"), "8471300101");
  EXPECT_EQ(text("ClientDataSetComercioExterior20Mercancia", "NumeroSerie"), "TBX10-000145");
  EXPECT_EQ(text("ClientDataSetComercioExterior20Destinatario", "DomicilioTexto"),
            "Industrial Boulevard 500, Northpark, Laredo, Webb County, TX, USA, C.P. 78045");
  EXPECT_EQ(text("ClientDataSetComercioExterior20Receptor", "DomicilioTexto"),
            "Main Street 1200 int. Suite 300, Downtown, Dallas, Dallas County, TX, USA, C.P. 75201");
  EXPECT_EQ(text("ClientDataSetComercioExterior20Emisor", "Referencia"), "A un costado de la plaza principal");
  // The fields of 1.1 still read the same complement.
  EXPECT_EQ(text("ClientDataSetComplementos", "Incoterm"), "CIF");

  // A 1.1 complement (4.0 documents carried it until 2.0 came) fills the same datasets; what 2.0
  // dropped stays in the 1.1 fields.
  fe::test::ScratchDir scratch;
  const std::filesystem::path cce11 = scratch.path() / "cce11.xml";
  fe::test::writeFile(
      cce11,
      "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\"><cfdi:Complemento>"
      "<cce11:ComercioExterior xmlns:cce11=\"http://www.sat.gob.mx/ComercioExterior11\" Version=\"1.1\" "
      "TipoOperacion=\"2\" Subdivision=\"0\" Incoterm=\"FOB\" TotalUSD=\"10.00\"><cce11:Mercancias>"
      "<cce11:Mercancia FraccionArancelaria=\"8471300101\" ValorDolares=\"10.00\"/></cce11:Mercancias>"
      "</cce11:ComercioExterior></cfdi:Complemento></cfdi:Comprobante>");
  data.runTransformation(transformationPath(studioXtrFolder(), kMainTransformation40), cce11.string());
  EXPECT_EQ(text("ClientDataSetComercioExterior20", "Version"), "1.1");
  EXPECT_EQ(text("ClientDataSetComercioExterior20", "Incoterm"), "FOB");
  EXPECT_EQ(text("ClientDataSetComercioExterior20Mercancia", "FraccionArancelaria"), "8471300101");
  EXPECT_EQ(text("ClientDataSetComplementos", "TipoOperacion"), "2");
}

// What real Carta Porte documents vary: the transport mode (or several, for a journey by sea and
// rail) and addresses with only some of their parts.
TEST_F(Cfdi40Load, TransportModesAndAddressesAsPrinted) {
  struct Case {
    const char* transport;  // the elements of Mercancias after its goods
    const char* address;    // the attributes of a location's Domicilio
    const char* mode;
    const char* printedAddress;
  } cases[] = {
      {"<c:Autotransporte PermSCT=\"TPAF01\"/>",
       "Calle=\"Reforma\" NumeroExterior=\"12\" NumeroInterior=\"3\" Estado=\"CMX\"", "Autotransporte",
       "Reforma 12 int. 3, CMX"},
      {"<c:TransporteMaritimo TipoEmbarcacion=\"B01\"/><c:TransporteFerroviario TipoDeServicio=\"TS01\"/>",
       "Estado=\"VER\" Pais=\"MEX\" CodigoPostal=\"91700\"", "Transporte marítimo / Transporte ferroviario",
       "VER, MEX, C.P. 91700"},
      {"<c:TransporteAereo NumeroGuia=\"AWB123\"/>", "Colonia=\"0123\"", "Transporte aéreo", "0123"},
      {"", "", "", ""},
  };
  fe::test::ScratchDir scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string xml =
        std::string("<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Version=\"4.0\">") +
        "<cfdi:Complemento><c:CartaPorte xmlns:c=\"http://www.sat.gob.mx/CartaPorte31\" IdCCP=\"x\">"
        "<c:Ubicaciones><c:Ubicacion><c:Domicilio " +
        c.address +
        "/></c:Ubicacion></c:Ubicaciones>"
        "<c:Mercancias>" +
        c.transport + "</c:Mercancias></c:CartaPorte></cfdi:Complemento></cfdi:Comprobante>";
    const std::filesystem::path path = scratch.path() / "cp.xml";
    fe::test::writeFile(path, xml);
    data.runTransformation(transformationPath(studioXtrFolder(), kMainTransformation40), path.string());
    EXPECT_EQ(text("ClientDataSetCartaPorte", "MedioTransporte"), c.mode);
    EXPECT_EQ(text("ClientDataSetCartaPorteUbicacion", "DomicilioTexto"), c.printedAddress);
  }
}

TEST_F(Cfdi40Load, TheEnginesThreeThreeTransformationDoesNotFitThe40Schema) {
  EXPECT_TRUE(fe::test::throwsError(
      [&] {
        data.runTransformation(transformationPath(FE_BIN_DIR, kMainTransformation33), samplePath("cfdi40_factura.xml"));
      },
      kind::ETransformError, "\"cdsXML\""));
  EXPECT_FALSE(ds("cdsXML").active());
}

}  // namespace
}  // namespace fe::report
