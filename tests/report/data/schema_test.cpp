// The two schemas that templates bind to: dataset sizes, pipelines, names, and the variants.
#include "report/data/cfdi_report_data.h"
#include "report/data/report_schemas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace fe::report {
namespace {

struct CountCase {
  const char* dataset;
  int fields33;  // -1: not in the schema; 0: accepts whatever its packet brings
  int fields40;
};

TEST(Schemas, EveryDatasetHasItsNumberOfFields) {
  const CountCase cases[] = {
      // The listed fields plus, at the end, the printable forms of codes, dates and the title
      // (14 and 10 in cdsXML, one tax name in each tax dataset, ...).
      {"cdsXML", 370, 59},
      {"cdsConcepto", 33, 20},
      {"cdsInfoAduanera", 0, 1},
      {"ClientDataSetTraslado", 5, 6},
      {"ClientDataSetRetencion", 3, 3},
      {"ClientDataSetConceptoParte", 7, 8},
      {"ClientDataSetNimboSys", 200, 200},
      {"ClientDataSetPercepcion12", 8, 8},
      {"ClientDataSetDeduccion12", 4, 4},
      {"ClientDataSetOtroPago12", 8, 8},
      {"ClientDataSetIncapacidad12", 3, 3},
      {"ClientDataSetHorasExtra12", 4, 4},
      {"ClientDataSetCFDIRelacionados", 1, 2},
      {"ClientDataSetConceptoTraslado", 6, 6},
      {"ClientDataSetConceptoRetencion", 6, 6},
      {"ClientDataSetSubContratacion", 2, 2},
      {"ClientDataSetCFDI33", 43, -1},
      {"ClientDataSetPago", 17, 19},
      {"ClientDataSet1PagoDoctoRelacionado", 11, 13},
      {"ClientDataSetCfdiRelacionado", 1, 1},
      {"ClientDataSetComplementos", -1, 387},
      // Added to the 4.0 tree: a concept's property accounts and the Pagos 2.0 taxes, which the
      // published tree leaves unreachable (the payment gains RetencionP and TrasladoP after its 16,
      // before its printable payment form), each tax with its printable name.
      {"ClientDataSetConceptoCuentaPredial", -1, 1},
      {"ClientDataSetPagoRetencionDR", -1, 6},
      {"ClientDataSetPagoTrasladoDR", -1, 6},
      {"ClientDataSetPagoRetencionP", -1, 3},
      {"ClientDataSetPagoTrasladoP", -1, 6},
      // Carta Porte and Comercio Exterior 2.0 (ClientDataSetComplementos gains CartaPorte and
      // ComercioExterior20 at its end); an address adds its parts and its printable text (11).
      {"ClientDataSetCartaPorte", -1, 35},
      {"ClientDataSetCartaPorteUbicacion", -1, 21},
      {"ClientDataSetCartaPorteMercancia", -1, 16},
      {"ClientDataSetCartaPorteFigura", -1, 17},
      {"ClientDataSetComercioExterior20", -1, 17},
      {"ClientDataSetComercioExterior20Propietario", -1, 2},
      {"ClientDataSetComercioExterior20Destinatario", -1, 13},
      {"ClientDataSetComercioExterior20Mercancia", -1, 10},
      {"ClientDataSetComercioExterior20Emisor", -1, 11},
      {"ClientDataSetComercioExterior20Receptor", -1, 11},
  };
  ReportData r33(schema33Engine()), r40(schema40());
  for (const auto& c : cases) {
    for (auto [data, expected] : {std::pair{&r33, c.fields33}, std::pair{&r40, c.fields40}}) {
      Dataset* ds = data->findDataset(c.dataset);
      if (expected < 0) {
        EXPECT_EQ(ds, nullptr) << data->schemaName() << " " << c.dataset;
        continue;
      }
      ASSERT_NE(ds, nullptr) << data->schemaName() << " " << c.dataset;
      EXPECT_EQ(ds->fieldCount(), expected) << data->schemaName() << " " << c.dataset;
      EXPECT_EQ(ds->acceptsAnyFields(), expected == 0);
    }
  }
  EXPECT_EQ(r33.datasets().size(), 20u);
  EXPECT_EQ(r40.datasets().size(), 35u);
}

TEST(Schemas, NoTwoFieldsOfADatasetDifferOnlyInCase) {
  for (const ReportSchema* schema : {&schema33Engine(), &schema33Studio(), &schema40()}) {
    ReportData data(*schema);
    for (const auto& ds : data.datasets()) {
      std::set<std::string> seen;
      for (int i = 0; i < ds->fieldCount(); ++i) {
        std::string lower = ds->field(i).fieldName();
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
        EXPECT_TRUE(seen.insert(lower).second) << ds->name() << "." << ds->field(i).fieldName();
      }
    }
  }
}

struct FieldCase {
  const char* dataset;
  const char* field;
  FieldType type;
  int size;
  bool calculated;
  int position;  // index in declaration order
};

TEST(Schemas, Cfdi33FieldsKeepTheirTypeWidthAndPlace) {
  ReportData data(schema33Engine());
  const FieldCase cases[] = {
      {"cdsXML", "ImporteconLetraIngles", FieldType::String, 255, true, 0},
      {"cdsXML", "CadenaOriginalCFDI", FieldType::String, 99999, true, 7},
      {"cdsXML", "Concepto", FieldType::Dataset, 0, false, 8},
      {"cdsXML", "Version1", FieldType::String, 399, false, 27},
      {"cdsXML", "Fecha1", FieldType::Date, 0, false, 30},
      {"cdsXML", "Emisor_Rfc", FieldType::String, 13, false, 46},
      {"cdsXML", "NumAniosServicio", FieldType::Integer, 0, false, 105},
      {"cdsXML", "Anio1", FieldType::SmallInt, 0, false, 132},
      {"cdsXML", "CuentaBancaria", FieldType::String, 40, false, 355},
      {"cdsXML", "FormaPagoTexto", FieldType::String, 255, true, 356},
      {"cdsXML", "TituloComprobante", FieldType::String, 255, true, 369},
      {"cdsConcepto", "Parte_2", FieldType::Dataset, 0, false, 32},
      {"ClientDataSetNimboSys", "Emisor_RFC", FieldType::String, 15, false, 3},
      {"ClientDataSetNimboSys", "Detalle_Fecha_5", FieldType::Date, 0, false, 199},
      {"ClientDataSetCFDI33", "Fecha", FieldType::String, 399, false, 10},
      {"ClientDataSetPago", "FechaPago", FieldType::String, 399, false, 1},
      {"ClientDataSet1PagoDoctoRelacionado", "NumParcialidad", FieldType::Integer, 0, false, 6},
      {"ClientDataSetOtroPago12", "Anio", FieldType::SmallInt, 0, false, 6},
      // The schema's common width, and a width of its own that 4.0 shares.
      {"ClientDataSetOtroPago12", "TipoOtroPago", FieldType::String, 399, false, 0},
      {"ClientDataSetHorasExtra12", "TipoHoras", FieldType::String, 399, false, 1},
      {"ClientDataSetPercepcion12", "TipoPercepcion", FieldType::String, 31, false, 0},
  };
  for (const auto& c : cases) {
    const Field& f = data.dataset(c.dataset).fieldByName(c.field);
    EXPECT_EQ(f.dataType(), c.type) << c.dataset << "." << c.field;
    EXPECT_EQ(f.size(), c.size) << c.dataset << "." << c.field;
    EXPECT_EQ(f.calculated(), c.calculated) << c.dataset << "." << c.field;
    EXPECT_EQ(f.index(), c.position) << c.dataset << "." << c.field;
  }
}

TEST(Schemas, Cfdi40FieldsKeepTheirTypeWidthAndPlace) {
  ReportData data(schema40());
  const FieldCase cases[] = {
      {"cdsXML", "Version", FieldType::String, 31, false, 8},
      {"cdsXML", "Fecha", FieldType::Date, 0, false, 11},
      {"cdsXML", "Año", FieldType::SmallInt, 0, false, 29},
      {"cdsXML", "NSCuerpo", FieldType::Dataset, 0, false, 48},
      {"ClientDataSetComplementos", "Antigüedad", FieldType::String, 31, false, 52},
      {"ClientDataSetComplementos", "CuentaBancaria", FieldType::String, 40, false, 63},
      {"ClientDataSetComplementos", "NumAñosServicio", FieldType::Integer, 0, false, 78},
      {"ClientDataSetComplementos", "Leyenda_2", FieldType::Dataset, 0, false, 378},
      {"ClientDataSetComplementos", "TipoNominaTexto", FieldType::String, 255, true, 379},
      {"ClientDataSetNimboSys", "Emisor_Numero", FieldType::String, 31, false, 0},
      {"ClientDataSetNimboSys", "Emisor_RFC", FieldType::String, 15, false, 3},
      {"ClientDataSetNimboSys", "Emisor_CP", FieldType::String, 10, false, 8},
      {"ClientDataSetPago", "FechaPago", FieldType::Date, 0, false, 0},
      {"ClientDataSetOtroPago12", "TipoOtroPago", FieldType::String, 31, false, 0},
      {"ClientDataSetOtroPago12", "Año", FieldType::SmallInt, 0, false, 6},
      {"ClientDataSetHorasExtra12", "TipoHoras", FieldType::String, 31, false, 1},
      {"ClientDataSetPercepcion12", "TipoPercepcion", FieldType::String, 31, false, 0},
  };
  for (const auto& c : cases) {
    const Field& f = data.dataset(c.dataset).fieldByName(c.field);
    EXPECT_EQ(f.dataType(), c.type) << c.dataset << "." << c.field;
    EXPECT_EQ(f.size(), c.size) << c.dataset << "." << c.field;
    EXPECT_EQ(f.index(), c.position) << c.dataset << "." << c.field;
  }
  // The 4.0 addenda fields are the 3.3 ones with 31 for every 255.
  ReportData r33(schema33Engine());
  const Dataset& a33 = r33.dataset("ClientDataSetNimboSys");
  const Dataset& a40 = data.dataset("ClientDataSetNimboSys");
  int narrowed = 0;
  for (int i = 0; i < a33.fieldCount(); ++i) {
    EXPECT_EQ(a33.field(i).fieldName(), a40.field(i).fieldName());
    EXPECT_EQ(a33.field(i).dataType(), a40.field(i).dataType());
    if (a33.field(i).size() == 255) {
      EXPECT_EQ(a40.field(i).size(), 31);
      ++narrowed;
    } else {
      EXPECT_EQ(a40.field(i).size(), a33.field(i).size());
    }
  }
  EXPECT_EQ(narrowed, 111);
}

TEST(Schemas, StudioCopyOf33DiffersOnlyInFecha1) {
  ReportData engine(schema33Engine()), studio(schema33Studio());
  ASSERT_EQ(engine.datasets().size(), studio.datasets().size());
  for (size_t d = 0; d < engine.datasets().size(); ++d) {
    const Dataset& a = *engine.datasets()[d];
    const Dataset& b = *studio.datasets()[d];
    ASSERT_EQ(a.fieldCount(), b.fieldCount()) << a.name();
    for (int i = 0; i < a.fieldCount(); ++i) {
      bool isFecha1 = a.name() == "cdsXML" && a.field(i).fieldName() == "Fecha1";
      EXPECT_EQ(a.field(i).fieldName(), b.field(i).fieldName());
      if (isFecha1) {
        EXPECT_EQ(b.field(i).dataType(), FieldType::String);
        EXPECT_EQ(b.field(i).size(), 20);
      } else {
        EXPECT_EQ(a.field(i).dataType(), b.field(i).dataType()) << a.name() << "." << a.field(i).fieldName();
        EXPECT_EQ(a.field(i).size(), b.field(i).size()) << a.name() << "." << a.field(i).fieldName();
      }
    }
  }
}

struct PipelineCase {
  const char* component;
  const char* userName;
  const char* dataset;
  const char* dataSource;
  bool only40 = false;  // added to the 4.0 tree for the bundled templates
};

TEST(Schemas, PipelinesReachTheirDatasetsByComponentAndUserName) {
  const PipelineCase cases[] = {
      {"ppDBPipelineDatosFactura", "DatosFactura", "cdsXML", "DataSourceGenerales"},
      {"ppDBPipelineDatosDetalleFactura", "DatosDetalleFactura", "cdsConcepto", "DataSourceConcepto"},
      {"ppDBPipelineConceptoInformacionAduanera", "DatosInformacionAduanera", "cdsInfoAduanera",
       "DataSourceConceptoInformacionAduanera"},
      {"ppDBPipelineConceptoParte", "ConceptoParte", "ClientDataSetConceptoParte", "DataSourceConceptoParte"},
      {"ppDBPipelineConceptoTraslado", "DatosConceptoTraslado", "ClientDataSetConceptoTraslado",
       "DataSourceConceptoTraslado"},
      {"ppDBPipelineConceptoRetencion", "DatosConceptoRetencion", "ClientDataSetConceptoRetencion",
       "DataSourceConceptoRetencion"},
      {"ppDBPipelineDatosTraslado", "DatosTraslado", "ClientDataSetTraslado", "DataSourceTraslado"},
      {"ppDBPipelineDatosRetencion", "DatosRetencion", "ClientDataSetRetencion", "DataSourceRetencion"},
      {"ppDBPipelineCFDIRelacionados", "CFDIRelacionados", "ClientDataSetCFDIRelacionados",
       "DataSourceCFDIRelacionados"},
      {"ppDBPipelinePercepcion12", "DBPipelinePercepcion12", "ClientDataSetPercepcion12", "DataSourcePercepcion12"},
      {"ppDBPipelineHorasExtra12", "DatosHorasExtras12", "ClientDataSetHorasExtra12", "DataSourceHorasExtra12"},
      {"ppDBPipelineDeduccion12", "DBPipelineDeduccion12", "ClientDataSetDeduccion12", "DataSourceDeduccion12"},
      {"ppDBPipelineOtroPago12", "DBPipelineOtroPago12", "ClientDataSetOtroPago12", "DataSourceOtroPago12"},
      {"ppDBPipelineIncapacidad12", "DBPipelineIncapacidad12", "ClientDataSetIncapacidad12", "DataSourceIncapacidad12"},
      {"ppDBPipelineSubContratacion", "DatosSubContratacion", "ClientDataSetSubContratacion",
       "DataSourceSubContratacion"},
      {"ppDBPipelinePAgo", "DatosPago", "ClientDataSetPago", "DataSourcePago"},
      {"ppDBPipelinePagoDoctoRelacionado", "DatosPagoDoctoRelacionado", "ClientDataSet1PagoDoctoRelacionado",
       "DataSourcePagoDoctoRelacionado"},
      {"ppDBPipelineCfdiRelacionado", "DatosCFDIRelacionado", "ClientDataSetCfdiRelacionado",
       "DataSourceCfdiRelacionado"},
      {"ppDBPipelineConceptoCuentaPredial", "DatosConceptoCuentaPredial", "ClientDataSetConceptoCuentaPredial",
       "DataSourceConceptoCuentaPredial", true},
      {"ppDBPipelinePagoRetencionDR", "DatosPagoRetencionDR", "ClientDataSetPagoRetencionDR",
       "DataSourcePagoRetencionDR", true},
      {"ppDBPipelinePagoTrasladoDR", "DatosPagoTrasladoDR", "ClientDataSetPagoTrasladoDR", "DataSourcePagoTrasladoDR",
       true},
      {"ppDBPipelinePagoRetencionP", "DatosPagoRetencionP", "ClientDataSetPagoRetencionP", "DataSourcePagoRetencionP",
       true},
      {"ppDBPipelinePagoTrasladoP", "DatosPagoTrasladoP", "ClientDataSetPagoTrasladoP", "DataSourcePagoTrasladoP",
       true},
  };
  CfdiReportData33 d33;
  CfdiReportData40 d40;
  for (ReportData* data : {&d33.data(), &d40.data()}) {
    for (const auto& c : cases) {
      if (c.only40 && data == &d33.data()) {
        EXPECT_EQ(data->findPipeline(c.component), nullptr) << c.component;
        continue;
      }
      Pipeline* p = data->findPipeline(c.component);
      ASSERT_NE(p, nullptr) << c.component;
      EXPECT_EQ(p->userName, c.userName);
      EXPECT_EQ(p->dataset().name(), c.dataset);
      EXPECT_EQ(p->dataSource->name, c.dataSource);
      EXPECT_EQ(data->findPipelineByUserName(c.userName), p);
    }
  }
  ReportData& r33 = d33.data();
  ReportData& r40 = d40.data();
  EXPECT_EQ(r33.pipeline("ppDBPipelineNimboSys").userName, "AdendaNimbosys");
  EXPECT_EQ(r40.pipeline("ppDBPipelineNimboSys").userName, "AdendaPropia");
  EXPECT_EQ(r40.pipeline("ppDBPipelineComplementos").userName, "Complementos");
  EXPECT_EQ(r40.pipeline("ppDBPipelineComplementos").dataSource->name, "DataSourceComplementos");
  EXPECT_EQ(r33.pipelines().size(), 19u);
  EXPECT_EQ(r40.pipelines().size(), 35u);  // 25 and the ten of Carta Porte and Comercio Exterior 2.0
  EXPECT_EQ(r33.findPipeline("ppDBPipelineComplementos"), nullptr);
  // The second view of the 3.3 document has neither data source nor pipeline.
  for (const auto& p : r33.pipelines()) EXPECT_NE(p.dataset().name(), "ClientDataSetCFDI33");
  // Masters as the dataset trees say.
  EXPECT_EQ(r33.dataset("ClientDataSetPago").master()->name(), "ClientDataSetCFDI33");
  EXPECT_EQ(r40.dataset("ClientDataSetPago").master()->name(), "ClientDataSetComplementos");
  EXPECT_EQ(r40.dataset("ClientDataSetPercepcion12").masterField(), "Percepcion");
  EXPECT_EQ(r33.dataset("ClientDataSetCfdiRelacionado").master(), nullptr);
  EXPECT_EQ(r40.dataset("ClientDataSetCfdiRelacionado").master()->name(), "ClientDataSetCFDIRelacionados");
}

TEST(Schemas, FieldObjectsAreReachableByDatasetPlusFieldNameInAscii) {
  CfdiReportData33 d33;
  CfdiReportData40 d40;
  Field* total = d33.data().fieldObject("cdsXMLTotal");
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->fieldName(), "Total");
  EXPECT_EQ(&total->dataset(), &d33.data().dataset("cdsXML"));
  EXPECT_NE(d33.data().fieldObject("ClientDataSetNimboSysReceptor_Domicilio"), nullptr);
  Field* anio = d40.data().fieldObject("cdsXMLAo");
  ASSERT_NE(anio, nullptr);
  EXPECT_EQ(anio->fieldName(), "Año");
  Field* antiguedad = d40.data().fieldObject("ClientDataSetComplementosAntigedad");
  ASSERT_NE(antiguedad, nullptr);
  EXPECT_EQ(antiguedad->fieldName(), "Antigüedad");
  EXPECT_EQ(d40.data().fieldObject("cdsXMLFecha1"), nullptr);
}

TEST(Schemas, TransformationPathJoinsFolderAndName) {
  EXPECT_EQ(transformationPath("/opt/pos", kMainTransformation33), "/opt/pos/CFDI33NimboInvoiceERP.xtr");
  EXPECT_EQ(transformationPath("/opt/pos/", kAddendaTransformation), "/opt/pos/AdendaNimbosys.xtr");
  auto files = TransformationFiles33::inFolder("/opt/pos");
  EXPECT_EQ(files.complement, "/opt/pos/CFDI33Complemento.xtr");
}

}  // namespace
}  // namespace fe::report
