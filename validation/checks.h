#pragma once
// The separate checks that validateCfdi runs over one parsed document.
#include "validation/finding.h"

#include <libxml/tree.h>

#include <string>

namespace fe::validation {

// Against the bundle of the published schemas for the document's version.
void checkSchema(xmlDoc* document, Findings& findings);

// Sello against the cadena original and the certificate in the document; NoCertificado against
// that certificate.
void checkSeal(xmlDoc* document, Findings& findings);

// SubTotal, Descuento, tax totals and Total, rounded to the currency's decimals.
void checkArithmetic(xmlDoc* document, Findings& findings);

// The TimbreFiscalDigital, when there is one: its form, and SelloCFD equal to the document's Sello.
void checkStamp(xmlDoc* document, Findings& findings);

// "/cfdi:Comprobante/cfdi:Impuestos" (+ "/@name" when given), for a finding's place.
std::string placeOf(const xmlNode* node, const char* attributeName = nullptr);

}  // namespace fe::validation
