#pragma once
// Codes printed with their meaning: calculated text fields that show a catalogue code of the
// same record with its description, so that a template prints "03 - Transferencia electrónica de
// fondos" for FormaPago "03" and "IVA" for Impuesto "002". Each such field is named after the
// field of its code with "Texto" appended (FormaPagoTexto, ImpuestoTexto); a dataset that declares
// one gets it filled. A code the catalogue does not know prints as it is; an empty one prints
// nothing.
#include "report/data/dataset.h"
#include "report/data/report_data.h"

#include <string_view>

namespace fe::report {

// How a transformation joins the codes of several complements of one document (join=" / "):
// the text shows each code with its meaning, joined the same way.
inline constexpr std::string_view kJoinedCodes = " / ";

// Fills the catalogue texts that `dataset` declares, for its current record, with the
// descriptions of the tax authority's catalogues (catalog_descriptions.h). The catalogue is the
// current one for either CFDI version, with the keys only 3.3 knew (UsoCFDI P01) kept beside it.
void fillCatalogTexts(Dataset& dataset);

// Lets every dataset of `data` that declares catalogue texts, a printable address
// (address_texts.h) or a Carta Porte's transport in words (transport_mode.h) compute them. cdsXML's own
// calculated-fields handler replaces this one and calls fillCatalogTexts itself.
void installCatalogTexts(ReportData& data);

}  // namespace fe::report
