#pragma once
// Seals a CFDI: NoCertificado, Sello and Certificado, computed from the cadena original and the
// issuer's CSD and written into the document's root start tag.
#include "sealing/csd.h"

#include <string>
#include <string_view>

namespace fe::sealing {

// The sealed XML text (UTF-8). Only the three attributes change; the rest of the text stays as
// it was. Throws ESealError when the CSD may not seal this document (its Fecha, its issuer), or
// when the document is already stamped and `resealStamped` is false: its TimbreFiscalDigital
// certifies the seal it has, and a new seal leaves the stamp certifying another one. Throws
// EDOMParseError for text that is not a CFDI. `source` names the document in errors. Warns when
// no stamping service would take the Fecha now, and when a stamped document is sealed anew.
std::string sealXmlText(std::string_view xml, const Csd& csd, const std::string& source, bool resealStamped = false);

}  // namespace fe::sealing
