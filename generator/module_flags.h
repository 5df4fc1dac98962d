#pragma once
// The switches that records set while the document is built and that the assembly reads to
// declare namespaces and schema locations and to place the addenda. All false at the start of a run.

namespace fe::generator {

struct ModuleFlags {
  bool FlagIedu = false;             // record 1110: educational-institution item complement
  bool FlagNomina12 = false;         // record 3000: payroll 1.2
  bool FlagDonat = false;            // record 3201: donations
  bool FlagPagos = false;            // record 3301: payments 1.0
  bool FlagImpLocal = false;         // record 3501: local taxes
  bool FlagServicioParcial = false;  // record 3401: partial construction services
  bool FlagComercioExterior20 = false;  // record 3701: foreign trade 2.0 (4.0 only)
  bool FlagCartaPorte31 = false;     // record 3600: Carta Porte 3.1
  bool FlagAddenda = false;          // record 9999: our own addenda, moved behind the complements
  bool FlagCfdi40 = false;           // record 100 with version "4.0": a CFDI 4.0 document
};

}  // namespace fe::generator
