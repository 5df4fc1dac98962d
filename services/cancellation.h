#pragma once
// The tax authority's cancellation request (namespace http://cancelacfd.sat.gob.mx): RfcEmisor,
// Fecha, Folios/Folio with UUID, Motivo and, for Motivo 01 only, FolioSustitucion; signed with
// the issuer's CSD as an enveloped XML-DSig signature (inclusive C14N, RSA-SHA256, SHA-256
// digest, the certificate in KeyInfo). The services take it as it is since 2022.
#include "sealing/csd.h"

#include <string>

namespace fe::services {

struct CancellationRequest {
  std::string fecha;  // "YYYY-MM-DDThh:mm:ss"; empty: now, local time
  std::string uuid;
  std::string motivo;            // "01".."04"
  std::string folioSustitucion;  // required for 01, refused otherwise
};

// Raises EStampError (Local) for a reason outside 01–04, a 01 without its replacement, a
// replacement with another reason, or a UUID that is not one.
void checkCancellation(const CancellationRequest& request);

// The signed request, UTF-8 XML, issued by the CSD's holder (RfcEmisor). Raises ESealError when the
// CSD may not sign at that date.
std::string signedCancellation(const CancellationRequest& request, const sealing::Csd& csd);

}  // namespace fe::services
