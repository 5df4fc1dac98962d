// Every bundled template over every sample and over the shapes real documents take (long names, a
// long serie and folio, local taxes, dollars, two payroll complements, sixty concepts): no line is
// clipped, and the printed amounts add up to the printed total.
#include "report/data/cfdi_report_data.h"
#include "report/modules/calc_fields.h"
#include "report/modules/dataset_pipelines.h"
#include "report/modules/tdmod_xml_to_pdf33.h"
#include "report/render/pdf_writer.h"
#include "report/render/report_layout.h"
#include "report/render/template_loader.h"
#include "report/render/text_shaper.h"
#include "tests/support/run_shell.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

namespace fe::report {
namespace {
namespace fs = std::filesystem;

const std::string kSamples = FE_SOURCE_DIR "/resources/samples/";
const std::string kTemplates = FE_SOURCE_DIR "/resources/templates/";

using Change = std::function<void(pugi::xml_node comprobante)>;

pugi::xml_node child(pugi::xml_node n, const char* localName) {
  for (pugi::xml_node c : n.children()) {
    const std::string name = c.name();
    const size_t colon = name.find(':');
    if ((colon == std::string::npos ? name : name.substr(colon + 1)) == localName) return c;
  }
  return {};
}

void setText(pugi::xml_node n, const char* attribute, const char* value) {
  if (!n.attribute(attribute)) n.append_attribute(attribute);
  n.attribute(attribute).set_value(value);
}

void setAmount(pugi::xml_node n, const char* attribute, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  setText(n, attribute, text);
}

const std::string kLongIssuer =
    "COMERCIALIZADORA Y DISTRIBUIDORA INTERNACIONAL DE PRODUCTOS FARMACEUTICOS, MEDICOS Y DE LABORATORIO DEL "
    "NORTE Y OCCIDENTE DE LA REPUBLICA MEXICANA SOCIEDAD ANONIMA DE CAPITAL VARIABLE";
const std::string kLongReceiver = "DISTRIBUIDORA PEÑASCO DEL GOLFO DE CALIFORNIA, S. DE R.L. DE C.V.";

void longNames(pugi::xml_node c) {
  child(c, "Emisor").attribute("Nombre").set_value(kLongIssuer.c_str());
  child(c, "Receptor").attribute("Nombre").set_value(kLongReceiver.c_str());
}

// Values that other boxes of the invoice used to cut: a long unit name, identification number and
// conditions of payment.
void longValues(pugi::xml_node c) {
  setText(c, "CondicionesDePago",
          "CREDITO A 30 DIAS NATURALES CONTADOS A PARTIR DE LA FECHA DE RECEPCION DE LA MERCANCIA");
  for (pugi::xml_node concepto : child(c, "Conceptos").children()) {
    setText(concepto, "Unidad", "UNIDAD DE SERVICIO PROFESIONAL");
    setText(concepto, "NoIdentificacion", "SKU-2021-000123456789-ABC");
  }
}

// Both ends of the top of the page growing at once: the parties' frames and the document-data
// panel under them.
void longNamesAndConditions(pugi::xml_node c) {
  longNames(c);
  setText(c, "CondicionesDePago",
          "PAGO EN TRES EXHIBICIONES: 40 % AL PEDIDO, 30 % A LA ENTREGA DE LA MERCANCIA Y 30 % A LOS 60 DIAS "
          "NATURALES CONTADOS A PARTIR DE LA FECHA DE RECEPCION, SALVO ACUERDO POR ESCRITO");
}

void longFolio(pugi::xml_node c) {
  c.attribute("Serie").set_value("CFDI33-SUCURSAL-NORTE-01");            // 24 of at most 25 characters
  c.attribute("Folio").set_value("0010020040050060070080090100110120");  // 34 of at most 40
}

// A hotel invoice: lodging tax "IH" 2.5 % on the subtotal, added to the total.
void localTaxes(pugi::xml_node c) {
  const double local = std::round(c.attribute("SubTotal").as_double() * 2.5) / 100;
  setAmount(c, "Total", c.attribute("Total").as_double() + local);
  pugi::xml_node complemento = child(c, "Complemento");
  pugi::xml_node implocal = complemento.append_child("implocal:ImpuestosLocales");
  implocal.append_attribute("xmlns:implocal") = "http://www.sat.gob.mx/implocal";
  implocal.append_attribute("version") = "1.0";
  setAmount(implocal, "TotaldeRetenciones", 0);
  setAmount(implocal, "TotaldeTraslados", local);
  pugi::xml_node traslado = implocal.append_child("implocal:TrasladosLocales");
  traslado.append_attribute("ImpLocTrasladado") = "IH";
  traslado.append_attribute("TasadeTraslado") = "2.50";
  setAmount(traslado, "Importe", local);
}

void dollars(pugi::xml_node c) {
  c.attribute("Moneda").set_value("USD");
  setText(c, "TipoCambio", "20.123456");
}

void euros(pugi::xml_node c) {
  c.attribute("Moneda").set_value("EUR");
  setText(c, "TipoCambio", "21.5");
}

// A credit note: same amounts, another document type and so another title.
void creditNote(pugi::xml_node c) { c.attribute("TipoDeComprobante").set_value("E"); }

// The longest descriptions of the catalogues the templates print beside their codes.
void longCatalogTexts(pugi::xml_node c) {
  const bool v40 = std::string(c.attribute("Version").value()) == "4.0";
  child(c, "Emisor").attribute("RegimenFiscal").set_value("625");
  setText(child(c, "Receptor"), "UsoCFDI", "D09");
  if (v40) {
    setText(child(c, "Receptor"), "RegimenFiscalReceptor", "625");
    setText(c, "Exportacion", "04");
  }
  if (c.attribute("FormaPago")) c.attribute("FormaPago").set_value("30");
  if (c.attribute("MetodoPago")) c.attribute("MetodoPago").set_value("PPD");
}

// Quantities and unit prices with six decimals, the amounts still adding up to cents.
void sixDecimals(pugi::xml_node c) {
  pugi::xml_node concepto = child(child(c, "Conceptos"), "Concepto");
  setText(concepto, "Cantidad", "12345.678901");
  setText(concepto, "ValorUnitario", "1.123456");
}

// Sixty copies of the last concept, with the document's amounts to match.
void sixtyConcepts(pugi::xml_node c) {
  pugi::xml_node conceptos = child(c, "Conceptos");
  pugi::xml_node model = conceptos.last_child();
  while (conceptos.first_child() != model) conceptos.remove_child(conceptos.first_child());
  double importe = model.attribute("Importe").as_double(), traslados = 0;
  if (pugi::xml_node t = child(child(child(model, "Impuestos"), "Traslados"), "Traslado"))
    traslados = t.attribute("Importe").as_double();
  for (int i = 1; i < 60; ++i) conceptos.append_copy(model);
  c.remove_attribute("Descuento");
  setAmount(c, "SubTotal", 60 * importe);
  setAmount(c, "Total", 60 * (importe + traslados));
  pugi::xml_node impuestos = child(c, "Impuestos");
  impuestos.remove_attribute("TotalImpuestosRetenidos");
  impuestos.remove_child(child(impuestos, "Retenciones"));
  setAmount(impuestos, "TotalImpuestosTrasladados", 60 * traslados);
  setAmount(child(child(impuestos, "Traslados"), "Traslado"), "Importe", 60 * traslados);
}

// An employee paid twice in one receipt (ordinary and extraordinary payroll).
void twoPayrolls(pugi::xml_node c) {
  pugi::xml_node complemento = child(c, "Complemento");
  complemento.insert_copy_after(child(complemento, "Nomina"), child(complemento, "Nomina"));
  for (const char* a : {"SubTotal", "Descuento", "Total"}) setAmount(c, a, 2 * c.attribute(a).as_double());
  pugi::xml_node concepto = child(child(c, "Conceptos"), "Concepto");
  for (const char* a : {"ValorUnitario", "Importe", "Descuento"})
    setAmount(concepto, a, 2 * concepto.attribute(a).as_double());
}

// The longest values of the complements' sections: names, descriptions and addresses that wrap,
// licences and ids as long as their schemas allow (nothing where a document has no complement).
void longComplementValues(pugi::xml_node c) {
  const std::string address = "Boulevard Manuel Ávila Camacho y Periférico Norte, Edificio Torre Corporativa";
  const std::function<void(pugi::xml_node)> visit = [&](pugi::xml_node n) {
    const std::string name = n.name();
    const std::string local = name.substr(name.find(':') + 1);
    if (local == "Ubicacion") setText(n, "NombreRemitenteDestinatario", kLongIssuer.c_str());
    if (local == "Domicilio") {
      setText(n, "Calle", address.c_str());
      setText(n, "NumeroInterior", "Piso 12, oficina 1203-B");
      setText(n, "Referencia",
              "Entre la avenida de los Insurgentes y la calle de Río Churubusco, acceso por el estacionamiento");
    }
    if (local == "TiposFigura") {
      setText(n, "NombreFigura", kLongIssuer.c_str());
      setText(n, "NumLicencia", "HGO0012345678901");
    }
    if (local == "Mercancia" && n.attribute("BienesTransp"))
      setText(n, "Descripcion",
              "Pintura de esmalte base solvente para uso industrial en estructuras metálicas, cubeta de 19 litros");
    if (local == "Mercancia" && n.attribute("FraccionArancelaria"))
      setText(n, "NoIdentificacion", "SKU-2021-000123456789-ABC");
    if (local == "Destinatario") setText(n, "Nombre", kLongIssuer.c_str());
    if (local == "Seguros") setText(n, "AseguraRespCivil", kLongIssuer.c_str());
    for (pugi::xml_node child : n.children()) visit(child);
  };
  visit(child(c, "Complemento"));
}

// Another program's writing of the same document: the complements' and the stamp's namespaces
// under prefixes of its own choosing (the XML is the same; only the prefixes differ).
void anotherWritersPrefixes(pugi::xml_node c) {
  static const std::map<std::string, std::string> kOtherPrefix = {
      {"cartaporte31", "cp"}, {"cce20", "ce"},   {"nomina12", "nom"}, {"pago20", "pagos"},
      {"pago10", "pagos"},    {"tfd", "timbre"}, {"implocal", "il"}};
  const std::function<void(pugi::xml_node)> visit = [&](pugi::xml_node n) {
    const std::string name = n.name();
    if (const size_t colon = name.find(':'); colon != std::string::npos) {
      const auto other = kOtherPrefix.find(name.substr(0, colon));
      if (other != kOtherPrefix.end()) n.set_name((other->second + name.substr(colon)).c_str());
    }
    for (pugi::xml_attribute a : n.attributes()) {
      const std::string attribute = a.name();
      if (attribute.rfind("xmlns:", 0) != 0) continue;
      const auto other = kOtherPrefix.find(attribute.substr(6));
      if (other != kOtherPrefix.end()) a.set_name(("xmlns:" + other->second).c_str());
    }
    for (pugi::xml_node child : n.children())
      if (child.type() == pugi::node_element) visit(child);
  };
  visit(c);
}

enum Kind { kInvoice = 1, kPayroll = 2, kPayment = 4, kAny = 7 };

struct Shape {
  std::string name;
  Change change;
  int kinds;  // the documents this shape is real for
};

const std::vector<Shape> kShapes = {{"as shipped", nullptr, kAny},
                                    {"long names", longNames, kAny},
                                    {"long names and conditions", longNamesAndConditions, kAny},
                                    {"long serie and folio", longFolio, kAny},
                                    {"long values", longValues, kInvoice},
                                    {"local taxes", localTaxes, kInvoice},
                                    {"dollars", dollars, kInvoice},
                                    {"euros", euros, kInvoice},
                                    {"credit note", creditNote, kInvoice},
                                    {"long catalogue texts", longCatalogTexts, kAny},
                                    {"six decimals", sixDecimals, kInvoice},
                                    {"sixty concepts", sixtyConcepts, kInvoice},
                                    {"two payroll complements", twoPayrolls, kPayroll},
                                    {"long complement values", longComplementValues, kInvoice | kPayment},
                                    {"another writer's prefixes", anotherWritersPrefixes, kAny}};

const Shape& shapeNamed(const std::string& name) {
  return *std::find_if(kShapes.begin(), kShapes.end(), [&](const Shape& s) { return s.name == name; });
}

struct Sample {
  std::string file, templateName;
  Kind kind;
};

const std::vector<Sample> kSamplesToPrint = {
    {"cfdi33_factura.xml", "factura33", kInvoice},
    {"cfdi33_nomina.xml", "nomina33", kPayroll},
    {"cfdi33_pago.xml", "pago33", kPayment},
    {"cfdi40_factura.xml", "factura40", kInvoice},
    {"cfdi40_nomina.xml", "nomina40", kPayroll},
    {"cfdi40_pago.xml", "pago40", kPayment},
    {"cfdi33_factura.xml", "ticket80_33", kInvoice},
    {"cfdi40_factura.xml", "ticket80_40", kInvoice},
    // What real documents carry besides the plain fields: concepts with a discount, customs numbers,
    // property accounts and a third party; payroll with overtime, disabilities and a replaced
    // receipt; payments in dollars of several documents, with their taxes (Pagos 2.0).
    {"cfdi33_factura_conceptos.xml", "factura33", kInvoice},
    {"cfdi40_factura_conceptos.xml", "factura40", kInvoice},
    {"cfdi33_factura_conceptos.xml", "ticket80_33", kInvoice},
    {"cfdi40_factura_conceptos.xml", "ticket80_40", kInvoice},
    {"cfdi33_nomina_incapacidades.xml", "nomina33", kPayroll},
    {"cfdi40_nomina_incapacidades.xml", "nomina40", kPayroll},
    {"cfdi33_pago_dolares.xml", "pago33", kPayment},
    {"cfdi40_pago_dolares.xml", "pago40", kPayment},
    // Carta Porte and Comercio Exterior: a freight invoice, an export invoice and a transfer on
    // its own template (no amounts: it is checked as a payment receipt is).
    {"cfdi40_flete_carta_porte.xml", "factura40", kInvoice},
    {"cfdi40_exportacion.xml", "factura40", kInvoice},
    {"cfdi40_traslado_carta_porte.xml", "traslado40", kPayment},
    {"cfdi40_flete_carta_porte.xml", "ticket80_40", kInvoice},
    {"cfdi40_exportacion.xml", "ticket80_40", kInvoice}};

// The 4.0 documents are printed straight from their datasets: the print handlers only draw the QR
// code and the original string, which play no part in what is checked here.
LaidOutReport print40(const std::string& xml, const std::string& templateName) {
  CfdiReportData40 data;
  data.data().dataset("cdsXML").onCalcFields = [&data](Dataset& ds) {
    computeDerivedFields(ds, data.data(), kPrintRules40);
  };
  data.runTransformation(FE_BIN_DIR "/TraductorCFDI40.xtr", xml);
  DatasetPipelines pipelines(data.data());
  Report report = loadTemplate(kTemplates + templateName + ".xml");
  PrintHandlers handlers;
  for (const char* name : {"ppImageCFDIPrint", "ppLabelCadenaOriginalPrint", "ppMemoCadenaOriginalPrint"})
    handlers[name] = [](Component&) {};
  TextShaper shaper;
  return layoutReport(report, pipelines, handlers, LayoutOptions{}, shaper);
}

// "$1,234.50" as printed; an empty box is zero.
double amountOf(const LaidOutReport& laid, const std::string& component) {
  for (const auto& page : laid.pages)
    for (const auto& item : page.items)
      if (item.component == component) {
        std::string digits;
        for (char ch : item.text)
          if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-') digits += ch;
        return digits.empty() ? 0 : std::stod(digits);
      }
  return 0;
}

std::string textOf(const LaidOutReport& laid, const std::string& component) {
  std::string all;
  for (const auto& page : laid.pages)
    for (const auto& item : page.items)
      if (item.component == component) all += (all.empty() ? "" : " ") + item.text;
  return all;
}

class PrintedDocuments : public ::testing::Test {
 protected:
  LaidOutReport print(const Sample& sample, const Shape& shape) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((kSamples + sample.file).c_str()));
    if (shape.change) shape.change(doc.document_element());
    const std::string xml = (dir / sample.file).string();
    doc.save_file(xml.c_str(), "  ", pugi::format_default, pugi::encoding_utf8);
    if (sample.templateName.back() == '0') return print40(xml, sample.templateName);
    TdmodXMLtoPDF33 module(FE_BIN_DIR);
    module.CargaPlantilla(kTemplates + sample.templateName + ".xml");
    module.loadData(xml, xml);
    return module.layout();
  }
  fe::test::ScratchDir scratch;
  const fs::path& dir = scratch.path();
};

TEST_F(PrintedDocuments, NothingIsClippedAndTheAmountsAddUp) {
  for (const Sample& sample : kSamplesToPrint) {
    for (const Shape& shape : kShapes) {
      if (!(shape.kinds & sample.kind)) continue;
      SCOPED_TRACE(sample.templateName + ", " + shape.name);
      const LaidOutReport laid = print(sample, shape);
      // To look at them: FE_PRINTED_PDF_DIR=/some/folder keeps every printed document there.
      if (const char* keep = std::getenv("FE_PRINTED_PDF_DIR")) {
        TextShaper shaper;
        std::string name =
            fs::path(sample.file).stem().string() + "_" + sample.templateName + "_" + shape.name + ".pdf";
        std::replace(name.begin(), name.end(), ' ', '_');
        writePdf(laid, (fs::path(keep) / name).string(), shaper);
      }
      for (const ClippedLine& line : laid.clipped)
        ADD_FAILURE() << "clipped in " << line.component << ": " << line.text;
      if (sample.kind == kPayment) continue;  // a payment receipt states no amounts of its own
      if (sample.kind == kPayroll) {
        const double net = amountOf(laid, "totGravado") + amountOf(laid, "totExento") + amountOf(laid, "totOtros") -
                           amountOf(laid, "totDeducciones");
        EXPECT_NEAR(net, amountOf(laid, "neto"), 0.005);
        EXPECT_GT(amountOf(laid, "neto"), 0);
      } else {
        const double total = amountOf(laid, "subtotal") - amountOf(laid, "descuento") + amountOf(laid, "traslados") -
                             amountOf(laid, "retenidos") + amountOf(laid, "locTraslados") -
                             amountOf(laid, "locRetenidos");
        EXPECT_NEAR(total, amountOf(laid, "total"), 0.005);
        EXPECT_GT(amountOf(laid, "total"), 0);
      }
    }
  }
}

TEST_F(PrintedDocuments, ValuesThatUsedToBeCutPrintWhole) {
  const Sample& factura = kSamplesToPrint[0];
  std::string folio;
  for (char ch : textOf(print(factura, shapeNamed("long serie and folio")), "encFolio"))
    if (ch != ' ') folio += ch;  // it may wrap
  EXPECT_EQ(folio, "0010020040050060070080090100110120");
  const LaidOutReport usd = print(factura, shapeNamed("dollars"));
  EXPECT_NE(textOf(usd, "letra").find("DOLARES"), std::string::npos);
  EXPECT_NE(textOf(usd, "letra").find("/100 USD"), std::string::npos);
  const LaidOutReport local = print(factura, shapeNamed("local taxes"));
  EXPECT_GT(amountOf(local, "locTraslados"), 0);
}

// A name typed over several lines, with runs of blanks, prints as one name on every bundled
// template, the way the certification string reads it.
TEST_F(PrintedDocuments, NamesOverSeveralLinesPrintAsOneName) {
  const Shape typedOverLines{"names over lines",
                             [](pugi::xml_node c) {
                               child(c, "Emisor").attribute("Nombre").set_value("  EMPRESA\n\nDE   PRUEBA\r\n SA\t");
                               child(c, "Receptor").attribute("Nombre").set_value("JUAN\n  PEREZ");
                             },
                             kAny};
  for (size_t i = 0; i < 8; ++i) {  // one sample of each template
    const Sample& sample = kSamplesToPrint[i];
    SCOPED_TRACE(sample.templateName);
    const LaidOutReport laid = print(sample, typedOverLines);
    const struct {
      const char* component;
      const char* name;
    } names[] = {{"emisorNombre", "EMPRESA DE PRUEBA SA"}, {"receptorNombre", "JUAN PEREZ"}};
    for (const auto& n : names) {
      size_t lines = 0;
      for (const auto& page : laid.pages)
        for (const auto& item : page.items) lines += item.component == n.component;
      EXPECT_EQ(lines, 1u) << n.component;
      EXPECT_EQ(textOf(laid, n.component), n.name);
    }
  }
}

// A document without the tax authority's stamp (a draft, or sealed but not yet stamped) never
// looks like a fiscal document: the bundled templates print a plain mark instead of the stamp
// block, with no QR code, no certification string and no empty folio; a stamped one has no mark.
TEST_F(PrintedDocuments, UnstampedDocumentsSayTheyHaveNoFiscalValue) {
  const Shape unstamped{"unstamped",
                        [](pugi::xml_node c) {
                          pugi::xml_node complemento = child(c, "Complemento");
                          complemento.remove_child(child(complemento, "TimbreFiscalDigital"));
                        },
                        kAny};
  // The 4.0 documents are printed here with empty print handlers, which draw no QR code.
  const auto stampParts = [](const Sample& sample) {
    std::vector<std::string> parts = {"uuid", "cadena", "selloSat"};
    if (sample.templateName.back() == '3') parts.push_back("ppImageCFDI");
    return parts;
  };
  for (size_t i = 0; i < 8; ++i) {  // one sample of each template
    const Sample& sample = kSamplesToPrint[i];
    SCOPED_TRACE(sample.templateName);
    for (const Shape* shape : {&unstamped, &shapeNamed("as shipped")}) {
      SCOPED_TRACE(shape->name);
      const LaidOutReport laid = print(sample, *shape);
      const bool stamped = shape->change == nullptr;
      EXPECT_EQ(textOf(laid, "sinTimbreTexto"), stamped ? "" : "Sin timbrar: sin validez fiscal");
      for (const std::string& part : stampParts(sample)) {
        bool printed = false;
        for (const auto& page : laid.pages)
          for (const auto& item : page.items) printed = printed || item.component == part;
        EXPECT_EQ(printed, stamped) << part;
      }
    }
  }
}

// A receipt with two payroll complements of different contracts and regimes shows both of each in
// the employee panel, each code with its meaning; two equal ones show it once.
TEST_F(PrintedDocuments, TwoPayrollComplementsShowBothContractsAndRegimes) {
  const Shape different{"two payrolls, another contract",
                        [](pugi::xml_node c) {
                          twoPayrolls(c);
                          pugi::xml_node second = child(child(c, "Complemento"), "Nomina").next_sibling();
                          child(second, "Receptor").attribute("TipoContrato").set_value("09");
                          child(second, "Receptor").attribute("TipoRegimen").set_value("09");
                        },
                        kPayroll};
  for (const Sample& sample : {kSamplesToPrint[1], kSamplesToPrint[4]}) {
    SCOPED_TRACE(sample.templateName);
    const LaidOutReport both = print(sample, different);
    for (const char* component : {"tipoContrato", "tipoRegimen"}) {
      const std::string shown = textOf(both, component);
      EXPECT_NE(shown.find("09 - "), std::string::npos) << shown;
      EXPECT_NE(shown.find(" / "), std::string::npos) << shown;
    }
    EXPECT_NE(textOf(both, "tipoContrato").find("01 - "), std::string::npos);
    EXPECT_NE(textOf(both, "tipoRegimen").find("02 - "), std::string::npos);
    const LaidOutReport same = print(sample, shapeNamed("two payroll complements"));
    EXPECT_EQ(textOf(same, "tipoContrato").find(" / "), std::string::npos);
    EXPECT_EQ(textOf(same, "tipoContrato").rfind("01 - ", 0), 0u);
  }
}

// Every 4.0 template prints the receiver's fiscal postal code, which 4.0 requires of the receiver.
TEST_F(PrintedDocuments, FourZeroTemplatesPrintTheReceiversFiscalPostalCode) {
  for (const Sample& sample : kSamplesToPrint) {
    if (sample.templateName.back() != '0') continue;
    SCOPED_TRACE(sample.templateName + " " + sample.file);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kSamples + sample.file).c_str()));
    const std::string code = child(doc.document_element(), "Receptor").attribute("DomicilioFiscalReceptor").value();
    ASSERT_EQ(code.size(), 5u);
    const LaidOutReport laid = print(sample, shapeNamed("as shipped"));
    EXPECT_EQ(textOf(laid, "receptorCp"), code);
    EXPECT_FALSE(textOf(laid, "receptorCpTit").empty());
  }
}

// Blanks collapsed: pdftotext and the printed pedimento ("21  47  3807  8003832") space words their way.
std::string words(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const bool blank = ch == ' ' || ch == '\n' || ch == '\t' || ch == '\f';
    if (!blank) out += ch;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  return out;
}

// The details print where the document has them, and nothing (no empty label) where it has not.
TEST_F(PrintedDocuments, DetailsOfConceptsPayrollAndPaymentsAreInThePdf) {
  struct Case {
    Sample sample;
    std::vector<std::string> present, absent;
  };
  const std::vector<std::string> concepts33 = {"Descuento: $2,500.00",       "Descuento: $1,200.00",
                                               "Cuenta predial: 1405012345", "A cuenta de terceros: JUFA7608212V6",
                                               "ADRIANA JUAREZ FERNANDEZ",   "Pedimento: 21 47 3807 8003832"};
  const std::vector<std::string> concepts40 = {"Descuento: $2,500.00",         "Cuenta predial: 1405012345",
                                               "Cuenta predial: U07060123",    "A cuenta de terceros: JUFA7608212V6",
                                               "ADRIANA JUAREZ FERNANDEZ",     "Pedimento: 23 47 3807 3000123",
                                               "Pedimento: 23 47 3807 3000124"};
  const std::vector<Case> cases = {
      {{"cfdi33_factura_conceptos.xml", "factura33", kInvoice}, concepts33, {}},
      {{"cfdi40_factura_conceptos.xml", "factura40", kInvoice}, concepts40, {}},
      {{"cfdi33_factura_conceptos.xml", "ticket80_33", kInvoice}, concepts33, {}},
      {{"cfdi40_factura_conceptos.xml", "ticket80_40", kInvoice}, concepts40, {}},
      {{"cfdi40_factura.xml", "factura40", kInvoice},
       {"Pedimento: 23 47 3807 3000123"},
       {"Descuento:", "Cuenta predial:"}},
      {{"cfdi33_nomina_incapacidades.xml", "nomina33", kPayroll},
       {"Registro patronal", "B5510768108", "Antigüedad", "P227W", "Tipo de contrato", "Tipo de régimen",
        "CFDI relacionados, tipo de relación 04", "B2C3D4E5-F6A7-4890-BCDE-123456789ABC", "INCAPACIDADES",
        "Importe monetario: $1,230.50", "Horas extra Días: 2 Tipo: 01 Horas: 4 Importe pagado: $600.00",
        "Días: 1 Tipo: 02 Horas: 2 Importe pagado: $400.00"},
       {}},
      {{"cfdi40_nomina_incapacidades.xml", "nomina40", kPayroll},
       {"B5510768108", "P318W", "E5F6A7B8-C9D0-4123-9F01-456789ABCDEF", "INCAPACIDADES",
        "Días de incapacidad: 2 Tipo de incapacidad: 02 Importe monetario: $400.00", "Importe pagado: $600.00"},
       {}},
      {{"cfdi40_nomina.xml", "nomina40", kPayroll},
       {"Registro patronal"},
       {"INCAPACIDADES", "CFDI relacionados", "Horas extra"}},
      {{"cfdi33_pago_dolares.xml", "pago33", kPayment},
       {"9C1D2E3F-4A5B-4C6D-8E7F-0A1B2C3D4E5F", "USD Tipo de cambio 17.50", "Tipo de cambio 17.50",
        "Tipo de cambio 0.92", "Método de pago PPD"},
       {}},
      {{"cfdi40_pago_dolares.xml", "pago40", kPayment},
       {"9C1D2E3F-4A5B-4C6D-8E7F-0A1B2C3D4E5F", "USD Tipo de cambio 17.50",
        "Retención ISR Tasa 0.100000 Base $17,500.00 Importe $1,750.00",
        "Traslado del pago IVA Tasa 0.160000 Base $3,000.00 Importe $480.00", "Retención del pago ISR Importe $100.00",
        "TOTALES DE LOS PAGOS", "Monto total de los pagos $59,150.00", "Retenciones de ISR $1,750.00",
        "Base de IVA trasladado al 16 % $52,500.00", "IVA trasladado al 16 % $8,400.00"},
       {"Retenciones de IVA", "al 8 %"}},
      {{"cfdi40_pago.xml", "pago40", kPayment}, {"Traslado del pago"}, {"CFDI relacionados", "Retenciones de"}},
      // The Carta Porte: its id, transport, each location with its date and address, each good
      // with its weight and hazardous marks, and the figures; nothing of it on other invoices.
      {{"cfdi40_flete_carta_porte.xml", "factura40", kInvoice},
       {"CARTA PORTE", "CCCB71E0-94D2-4C5A-B3F8-2E6D0A9C7F14", "Medio de transporte: Autotransporte",
        "Permiso SCT: TPAF01", "Configuración vehicular: T3S2", "Placa: HB7788B", "Placa del remolque: HR1234C",
        "1,450 KGM", "Origen OR000001 URE180429TM6", "16/09/2024 13:30:00 168 km Av. 5 de Febrero 1810",
        "Pintura de esmalte base solvente, cubeta 19 l 40 H87 880 Sí 1263 1A2", "ADRIANA JUAREZ FERNANDEZ HGO0012345",
        "Calle Progreso 45, 048, HID, MEX, C.P. 42080"},
       {"COMERCIO EXTERIOR", "Embarcación", "Matrícula de la aeronave"}},
      {{"cfdi40_traslado_carta_porte.xml", "traslado40", kPayment},
       {"TRASLADO", "CCC4A9B2-1F3D-4E6A-8C2B-9D7E5F1A3B6C", "16/09/2024 09:00:00", "880", "ADRIANA JUAREZ FERNANDEZ"},
       {"Valor unitario", "Importe con letra", "COMERCIO EXTERIOR"}},
      {{"cfdi40_exportacion.xml", "factura40", kInvoice},
       {"COMERCIO EXTERIOR", "CIF", "17.25", "$20,000.00", "8471300101 100 06 $150.00 $15,000.00", "8473300401",
        "Número de serie: TBX10-000145", "ACME DISTRIBUTION CENTER",
        "Observaciones: Embarque 1 de 1, contenedor MSKU 7340021",
        "Domicilio del receptor: Main Street 1200 int. Suite 300, Downtown, Dallas"},
       {"CARTA PORTE"}},
      {{"cfdi40_factura.xml", "factura40", kInvoice}, {}, {"CARTA PORTE", "COMERCIO EXTERIOR"}},
      // The roll ticket's shorter sections.
      {{"cfdi40_flete_carta_porte.xml", "ticket80_40", kInvoice},
       {"CARTA PORTE", "IdCCP: CCCB71E0-94D2-4C5A-B3F8-2E6D0A9C7F14", "Transporte: Autotransporte",
        "Destino DE000001 16/09/2024 13:30:00", "Av. 5 de Febrero 1810", "880 kg", "Material peligroso: 1263",
        "Figura: ADRIANA JUAREZ FERNANDEZ", "Licencia: HGO0012345"},
       {"COMERCIO EXTERIOR"}},
      {{"cfdi40_exportacion.xml", "ticket80_40", kInvoice},
       {"Incoterm: CIF", "Total en USD: $20,000.00", "Fracción: 8471300101 USD $15,000.00"},
       {"CARTA PORTE"}},
      {{"cfdi40_factura.xml", "ticket80_40", kInvoice}, {}, {"CARTA PORTE", "COMERCIO EXTERIOR"}},
  };
  for (const Case& c : cases)
    for (const char* shape : {"as shipped", "another writer's prefixes"}) {
      SCOPED_TRACE(c.sample.file + " on " + c.sample.templateName + ", " + shape);
      const LaidOutReport laid = print(c.sample, shapeNamed(shape));
      const std::string pdf = (dir / (c.sample.templateName + ".pdf")).string();
      TextShaper shaper;
      writePdf(laid, pdf, shaper);
      const auto text = fe::test::runShell("pdftotext -layout '" + pdf + "' -", true);
      ASSERT_EQ(text.status, 0) << "pdftotext";
      const std::string printed = words(text.out);
      for (const std::string& expected : c.present)
        EXPECT_NE(printed.find(words(expected)), std::string::npos) << expected;
      for (const std::string& unexpected : c.absent)
        EXPECT_EQ(printed.find(unexpected), std::string::npos) << unexpected;
    }
}

// What customers and accountants read: the title of the document type, codes with their
// meaning, date-times, six-decimal quantities and prices, and the total in the document's currency.
TEST_F(PrintedDocuments, ValuesPrintWithTheirMeaning) {
  struct Case {
    const char* templateName;
    const char* shape;
    const char* component;
    const char* text;
  };
  const Case cases[] = {
      {"factura33", "as shipped", "encTitulo", "FACTURA"},
      {"factura33", "credit note", "encTitulo", "NOTA DE CRÉDITO"},
      {"factura40", "credit note", "encTitulo", "NOTA DE CRÉDITO"},
      {"ticket80_33", "credit note", "encTitulo", "NOTA DE CRÉDITO"},
      {"ticket80_40", "as shipped", "encTitulo", "FACTURA"},
      {"factura33", "as shipped", "formaPago", "03 - Transferencia electrónica de fondos"},
      {"factura33", "as shipped", "trImpuesto", "IVA"},
      {"factura33", "as shipped", "reImpuesto", "ISR"},
      {"factura33", "as shipped", "fecha", "15/03/2021 10:20:30"},
      {"factura33", "as shipped", "fechaTimbrado", "15/03/2021 10:25:41"},
      {"factura40", "as shipped", "fecha", "10/02/2023 09:15:00"},
      {"factura40", "as shipped", "fechaTimbrado", "10/02/2023 09:16:30"},
      {"factura40", "as shipped", "receptorUso", "S01 - Sin efectos fiscales"},
      {"factura40", "long catalogue texts", "emisorReg",
       "625 - Régimen de las Actividades Empresariales con ingresos a través de Plataformas Tecnológicas"},
      {"nomina33", "as shipped", "receptorUso", "P01 - Por definir"},  // a use of 3.3 only
      {"nomina40", "as shipped", "tipoNomina", "O - Nómina ordinaria"},
      {"nomina40", "as shipped", "periodicidad", "04 - Quincenal"},
      {"pago40", "as shipped", "pForma", "03 - Transferencia electrónica de fondos"},
      {"factura33", "six decimals", "conCantidad", "12,345.678901"},
      {"factura40", "six decimals", "conValor", "$1.123456"},
      {"factura33", "euros", "letra", "TREINTA Y DOS MIL CUATROCIENTOS OCHENTA EUROS 00/100 EUR"},
  };
  for (const Case& c : cases) {
    const Sample& sample = *std::find_if(kSamplesToPrint.begin(), kSamplesToPrint.end(),
                                         [&](const Sample& s) { return s.templateName == c.templateName; });
    const std::string printed = textOf(print(sample, shapeNamed(c.shape)), c.component);
    EXPECT_EQ(printed.substr(0, std::string(c.text).size()), c.text)
        << c.templateName << ", " << c.shape << ", " << c.component;
  }
}

// The parties' frames end where their own content ends, level with each other, and the panel under
// them starts below both, however long the names and the conditions of payment.
TEST_F(PrintedDocuments, PartyFramesEndAboveTheDocumentDataPanel) {
  auto first = [](const LaidOutReport& laid, const std::string& component) -> const PageItem* {
    for (const auto& item : laid.pages.at(0).items)
      if (item.component == component) return &item;
    return nullptr;
  };
  for (const Sample& sample : kSamplesToPrint) {
    if (sample.templateName.rfind("ticket", 0) == 0) continue;  // the roll has no frames
    for (const char* shapeName : {"as shipped", "long names and conditions", "long catalogue texts"}) {
      SCOPED_TRACE(sample.file + " on " + sample.templateName + ", " + shapeName);
      const LaidOutReport laid = print(sample, shapeNamed(shapeName));
      const PageItem* issuer = first(laid, "emisorMarco");
      const PageItem* receiver = first(laid, "receptorMarco");
      const PageItem* panel = first(laid, sample.kind == kPayroll ? "empleadoFondo" : "datosFondo");
      ASSERT_TRUE(issuer && receiver && panel);
      EXPECT_NEAR(issuer->y + issuer->height, receiver->y + receiver->height, 0.001);
      EXPECT_LE(issuer->y + issuer->height, panel->y + 0.001);
      for (const auto& item : laid.pages[0].items) {  // the frames hold their names and addresses
        if (item.component == "emisorNombre" || item.component == "receptorNombre" || item.component == "emisorDom" ||
            item.component == "receptorDom") {
          EXPECT_LE(item.y + item.height, issuer->y + issuer->height + 0.001) << item.component;
        }
      }
      // and the panel holds every line of the value that grows in it
      const std::string lastInPanel = sample.kind == kPayroll ? "tipoRegimen" : "condiciones";
      for (const auto& item : laid.pages[0].items) {
        if (item.component == lastInPanel) {
          EXPECT_LE(item.y + item.height, panel->y + panel->height + 0.001);
        }
      }
    }
  }
}

// The 80 mm roll: one page as long as what it prints, sixty concepts included, with the QR code.
TEST_F(PrintedDocuments, TicketIsOnePageAsLongAsItsContent) {
  for (const Shape* shape : {&shapeNamed("as shipped"), &shapeNamed("sixty concepts")}) {
    const LaidOutReport laid = print(kSamplesToPrint[6], *shape);
    ASSERT_EQ(laid.pages.size(), 1u) << shape->name;
    const LaidOutPage& page = laid.pages[0];
    EXPECT_EQ(page.width, 80);
    double lowest = 0;
    bool qr = false;
    for (const PageItem& item : page.items) {
      lowest = std::max(lowest, item.y + item.height);
      qr = qr || (item.component == "ppImageCFDI" && item.width >= 29);
    }
    // The page ends with the footer band (6 mm) and the bottom margin (3 mm).
    EXPECT_GE(page.height, lowest + 3 - 0.001) << shape->name;
    EXPECT_LE(page.height, lowest + 3 + 6) << shape->name;
    EXPECT_TRUE(qr) << "the QR code prints 30 mm wide";
  }
}

}  // namespace
}  // namespace fe::report
