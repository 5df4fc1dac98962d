#pragma once
// The values the CFDI does not carry in printable form: the stamp's certification string and the
// verification text of the QR code. The calculated-fields handler and the image's print handler of
// the report module build them with these.
#include "report/data/bcd.h"
#include "report/data/report_data.h"

#include <string>

namespace fe::report {

// The verification page of the tax authority, without the query: FORMATENGINE_VERIFICACION_URL
// when set, else the published address.
std::string verificationAddress();

// The field's text followed by "|", or "" when it is empty, missing or cannot be read.
std::string CampoConSeparador(const Field* field);

// "||" + the seven stamp fields of cdsXML's current record, each with its separator, + "|".
std::string CadenaCCDS(const ReportData& data);

// The total as the QR's tt value: at least ten integer digits and exactly six decimals.
std::string totalParaQR(const Bcd& total);

// The QR's verification text: address?id=UUID&re=..&rr=..&tt=..&fe= last eight of the seal, as the
// 8-bit text the code carries (Windows-1252: an "Ñ" of an RFC is one byte). An "&" inside an RFC
// is written "&amp;", as the tax authority's verification page expects, so that it does not start
// another key. Arguments are UTF-8.
std::string textoVerificacion(const std::string& address, const std::string& uuid, const std::string& emisorRfc,
                              const std::string& receptorRfc, const Bcd& total, const std::string& sello);

}  // namespace fe::report
