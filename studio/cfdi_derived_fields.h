#pragma once
// The values a CFDI report derives while it prints: the calculated fields of cdsXML (total in
// words, date text, the stamp's certification string) and the print handlers of the QR image and
// the original-string label and memo. The 3.3 and 4.0 modules differ only in where the date and
// the stamp fields are read, which CfdiFieldSources says.

#include "report/data/report_data.h"
#include "report/render/report_layout.h"

#include <array>
#include <string>

namespace fe::studio {

struct CfdiFieldSources {
  const char* dateField;     // field of cdsXML whose text becomes `fechahora`
  const char* stampDataset;  // dataset holding the stamp fields
  // Stamp fields in the order the certification string takes them: version, UUID, stamp date,
  // certifying provider, legend, seal of the CFDI, SAT certificate number.
  std::array<const char*, 7> stampFields;
  const char* uuidField;     // the stamp's UUID, the QR's id key
};

extern const CfdiFieldSources kFieldSources33;
extern const CfdiFieldSources kFieldSources40;

// Binds `cdsXMLCalcFields` to cdsXML of `data`.
void installCalcFields(fe::report::ReportData& data, const CfdiFieldSources& sources);

// The certification string of the current record: "||" + each non-empty stamp field and "|", + "|".
std::string CadenaCCDS(fe::report::ReportData& data, const CfdiFieldSources& sources);

// The text the verification QR encodes, from the current records.
std::string verificationText(fe::report::ReportData& data, const CfdiFieldSources& sources);

// `ppImageCFDIPrint`, `ppLabelCadenaOriginalPrint` and `ppMemoCadenaOriginalPrint`.
// `cadenaOriginalActual` must outlive the handlers.
fe::report::PrintHandlers cfdiPrintHandlers(fe::report::ReportData& data, const CfdiFieldSources& sources,
                                            const std::string& cadenaOriginalActual);

}  // namespace fe::studio
