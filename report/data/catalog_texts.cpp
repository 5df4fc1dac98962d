#include "report/data/catalog_texts.h"

#include "report/data/address_texts.h"
#include "report/data/catalog_descriptions.h"
#include "report/data/transport_mode.h"

#include <string>

namespace fe::report {
namespace {

enum class Shown {
  CodeAndDescription,  // "03 - Transferencia electrónica de fondos"
  DescriptionOnly,     // "IVA": the description is the name everyone knows the code by
};

struct CatalogText {
  const char* codeField;  // the text field is this name + "Texto"
  const char* catalog;
  Shown shown;
};

constexpr CatalogText kCatalogTexts[] = {
    {"FormaPago", "c_FormaPago", Shown::CodeAndDescription},
    {"FormaDePagoP", "c_FormaPago", Shown::CodeAndDescription},
    {"MetodoPago", "c_MetodoPago", Shown::CodeAndDescription},
    {"MetodoDePagoDR", "c_MetodoPago", Shown::CodeAndDescription},
    {"UsoCFDI", "c_UsoCFDI", Shown::CodeAndDescription},
    {"RegimenFiscal", "c_RegimenFiscal", Shown::CodeAndDescription},
    {"RegimenFiscalReceptor", "c_RegimenFiscal", Shown::CodeAndDescription},
    {"TipoDeComprobante", "c_TipoDeComprobante", Shown::CodeAndDescription},
    {"Exportacion", "c_Exportacion", Shown::CodeAndDescription},
    {"ObjetoImp", "c_ObjetoImp", Shown::CodeAndDescription},
    {"ObjetoImpDR", "c_ObjetoImp", Shown::CodeAndDescription},
    {"Impuesto", "c_Impuesto", Shown::DescriptionOnly},
    {"ImpuestoDR", "c_Impuesto", Shown::DescriptionOnly},
    {"ImpuestoP", "c_Impuesto", Shown::DescriptionOnly},
    {"TipoNomina", "c_TipoNomina", Shown::CodeAndDescription},
    {"PeriodicidadPago", "c_PeriodicidadPago", Shown::CodeAndDescription},
    {"TipoContrato", "c_TipoContrato", Shown::CodeAndDescription},
    {"TipoRegimen", "c_TipoRegimen", Shown::CodeAndDescription},
    {"TipoJornada", "c_TipoJornada", Shown::CodeAndDescription},
    {"RiesgoPuesto", "c_RiesgoPuesto", Shown::CodeAndDescription},
    {"ClaveUnidad", "c_ClaveUnidad", Shown::CodeAndDescription},
    {"ClaveProdServ", "c_ClaveProdServ", Shown::CodeAndDescription},
};

std::string catalogText(const CatalogText& entry, const std::string& code) {
  if (code.empty()) return "";
  // Codes of several complements, joined by the transformation ("01 / 09"): each with its meaning.
  if (const size_t joint = code.find(kJoinedCodes); joint != std::string::npos)
    return catalogText(entry, code.substr(0, joint)) + std::string(kJoinedCodes) +
           catalogText(entry, code.substr(joint + kJoinedCodes.size()));
  const auto description = catalogDescription(entry.catalog, code);
  if (!description) return code;
  return entry.shown == Shown::DescriptionOnly ? *description : code + " - " + *description;
}

bool declaresCatalogTexts(const Dataset& dataset) {
  for (const CatalogText& entry : kCatalogTexts)
    if (dataset.findField(std::string(entry.codeField) + "Texto")) return true;
  return false;
}

}  // namespace

void fillCatalogTexts(Dataset& dataset) {
  for (const CatalogText& entry : kCatalogTexts) {
    Field* text = dataset.findField(std::string(entry.codeField) + "Texto");
    const Field* code = dataset.findField(entry.codeField);
    if (!text || !text->calculated() || !code) continue;
    text->setAsString(catalogText(entry, code->asString()));
  }
}

namespace {

// Other texts a record shows in printable form, each computed from fields of the same record.
struct RecordText {
  const char* field;
  std::string (*compute)(const Dataset&);
};
constexpr RecordText kRecordTexts[] = {
    {"DomicilioTexto", printableAddress},
    {"MedioTransporte", transportModes},
};

bool declaresRecordTexts(const Dataset& dataset) {
  for (const RecordText& entry : kRecordTexts)
    if (const Field* text = dataset.findField(entry.field); text && text->calculated()) return true;
  return false;
}

void fillRecordTexts(Dataset& dataset) {
  for (const RecordText& entry : kRecordTexts)
    if (Field* text = dataset.findField(entry.field); text && text->calculated())
      text->setAsString(entry.compute(dataset));
}

}  // namespace

void installCatalogTexts(ReportData& data) {
  for (const auto& dataset : data.datasets())
    if (declaresCatalogTexts(*dataset) || declaresRecordTexts(*dataset))
      dataset->onCalcFields = [](Dataset& ds) {
        fillCatalogTexts(ds);
        fillRecordTexts(ds);
      };
}

}  // namespace fe::report
