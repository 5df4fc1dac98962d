#pragma once
// Where a stamped CFDI carries its stamp: a TimbreFiscalDigital inside one of the Comprobante's
// Complemento elements. One look-up for sealing (which refuses to reseal a stamped document),
// validation (which checks the stamp and its seal), the stamping clients and the stand-in.
#include <libxml/tree.h>

#include <string_view>
#include <vector>

namespace fe::sealing {

inline constexpr std::string_view kStampNamespace = "http://www.sat.gob.mx/TimbreFiscalDigital";

// Every TimbreFiscalDigital (in its own namespace) of the Complemento elements that belong to the
// Comprobante (in its namespace), in document order; a Complemento of another namespace is someone
// else's element. Empty for a null `comprobante`.
std::vector<const xmlNode*> stampsOf(const xmlNode* comprobante);

// The first of stampsOf, or nullptr.
const xmlNode* stampOf(const xmlNode* comprobante);

}  // namespace fe::sealing
