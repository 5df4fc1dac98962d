#pragma once
// What differs between the CFDI versions the layout can produce, as data: a record 100 whose
// segment 1 is "4.0" makes a 4.0 document; every other layout makes a 3.3 one. The dispatcher, the
// handlers, the text series and the model are shared.
#include "generator/module_flags.h"

namespace fe::generator {

struct CfdiVersion {
  const char* version;         // Version of Comprobante
  const char* cfdiNamespace;   // of the base elements (prefix cfdi)
  const char* schemaLocation;  // of the base schema
  const char* pagosPrefix;     // payments complement: 1.0 under 3.3, 2.0 under 4.0
  const char* pagosPath;       // its namespace under the tax authority's site
  const char* pagosSchemaLocation;
};

inline constexpr CfdiVersion kCfdi33{
    "3.3",    "http://www.sat.gob.mx/cfd/3",          "http://www.sat.gob.mx/sitio_internet/cfd/3/cfdv33.xsd", "pago10",
    "/Pagos", "/sitio_internet/cfd/Pagos/Pagos10.xsd"};
inline constexpr CfdiVersion kCfdi40{"4.0",
                                     "http://www.sat.gob.mx/cfd/4",
                                     "http://www.sat.gob.mx/sitio_internet/cfd/4/cfdv40.xsd",
                                     "pago20",
                                     "/Pagos20",
                                     "/sitio_internet/cfd/Pagos/Pagos20.xsd"};

inline const CfdiVersion& cfdiVersion(const ModuleFlags& flags) { return flags.FlagCfdi40 ? kCfdi40 : kCfdi33; }

}  // namespace fe::generator
