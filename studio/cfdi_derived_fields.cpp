#include "studio/cfdi_derived_fields.h"

#include "report/data/dataset.h"
#include "report/render/amount_in_words.h"
#include "report/render/qr_code.h"

#include <cstdio>

namespace fe::studio {

using fe::report::Dataset;
using fe::report::ReportData;

const CfdiFieldSources kFieldSources33{
    "Fecha1",
    "cdsXML",
    {"TimbreFiscalDigital_Version", "UUID", "FechaTimbrado", "RfcProvCertif", "Leyenda", "SelloCFD",
     "NoCertificadoSAT"},
    "UUID"};

const CfdiFieldSources kFieldSources40{
    "Fecha",
    "ClientDataSetComplementos",
    {"Version1", "TimbreFiscalDigital_UUID", "FechaTimbrado1", "RfcProvCertif", "Leyenda_1", "SelloCFD",
     "NoCertificadoSAT"},
    "TimbreFiscalDigital_UUID"};

namespace {

constexpr const char* kVerificationPage = "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=";

// A field's text followed by "|", or nothing when it is empty or cannot be read.
std::string CampoConSeparador(Dataset& dataset, const char* fieldName) {
  try {
    const std::string text = dataset.fieldByName(fieldName).asString();
    return text.empty() ? std::string() : text + "|";
  } catch (const std::exception&) {
    return {};
  }
}

double totalRoundedToCents(Dataset& cdsXML) {
  const auto total = cdsXML.fieldByName("Total").asBcd();
  return total ? total->roundedTo(2).toDouble() : 0.0;
}

}  // namespace

std::string CadenaCCDS(ReportData& data, const CfdiFieldSources& sources) {
  Dataset& stamp = data.dataset(sources.stampDataset);
  std::string text = "||";
  for (const char* field : sources.stampFields) text += CampoConSeparador(stamp, field);
  return text + "|";
}

void installCalcFields(ReportData& data, const CfdiFieldSources& sources) {
  Dataset& cdsXML = data.dataset("cdsXML");
  cdsXML.onCalcFields = [&data, sources](Dataset& ds) {
    const double amount = totalRoundedToCents(ds);
    const std::string words = fe::report::ImporteALetra(amount, 0);
    ds.fieldByName("ImporteConLetra").setAsString(words);
    ds.fieldByName("ImporteconLetraIngles").setAsString(words);
    ds.fieldByName("fechahora").setAsString(ds.fieldByName(sources.dateField).asString());
    // The original string of the CFDI is never built here, so CadenaOriginal stays empty.
    try {
      ds.fieldByName("CadenaOriginalCCDS").setAsString(CadenaCCDS(data, sources));
    } catch (const std::exception&) {
      // A stamp that cannot be read leaves the field empty; the rest of the record prints.
    }
  };
}

std::string verificationText(ReportData& data, const CfdiFieldSources& sources) {
  Dataset& cdsXML = data.dataset("cdsXML");
  Dataset& stamp = data.dataset(sources.stampDataset);
  const auto total = cdsXML.fieldByName("Total").asBcd();
  char totalText[64];
  std::snprintf(totalText, sizeof totalText, "%017.6f", total ? total->toDouble() : 0.0);
  const std::string sello = cdsXML.fieldByName("Sello").asString();
  return kVerificationPage + stamp.fieldByName(sources.uuidField).asString() +
         "&re=" + cdsXML.fieldByName("Emisor_Rfc").asString() + "&rr=" + cdsXML.fieldByName("Receptor_Rfc").asString() +
         "&tt=" + totalText + "&fe=" + (sello.size() <= 8 ? sello : sello.substr(sello.size() - 8));
}

fe::report::PrintHandlers cfdiPrintHandlers(ReportData& data, const CfdiFieldSources& sources,
                                            const std::string& cadenaOriginalActual) {
  fe::report::PrintHandlers handlers;
  handlers["ppImageCFDIPrint"] = [&data, sources](fe::report::Component& image) {
    if (image.name != "ppImageCFDI") return;
    auto bitmap = fe::report::TQRCode::ImagenQR(verificationText(data, sources), 4, 3, 0);
    auto picture = std::make_shared<fe::report::Picture>();
    picture->bitmap = std::move(*bitmap);
    picture->smooth = false;  // QR modules must stay sharp when scaled
    image.picture = std::move(picture);
  };
  handlers["ppLabelCadenaOriginalPrint"] = [&cadenaOriginalActual](fe::report::Component& label) {
    if (label.name == "ppLabelCadenaOriginal") label.text = cadenaOriginalActual;
  };
  handlers["ppMemoCadenaOriginalPrint"] = [&cadenaOriginalActual](fe::report::Component& memo) {
    if (memo.name == "ppMemoCadenaOriginal" && memo.text != cadenaOriginalActual) memo.text = cadenaOriginalActual;
  };
  return handlers;
}

}  // namespace fe::studio
