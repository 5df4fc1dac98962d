#pragma once
// Which CFDI version the layout produces: a record 100 whose segment 1 is "4.0" makes a 4.0
// document; every other layout makes a 3.3 one. What goes with each version (namespace, schema
// location, payments prefix) is its row of the one table of versions; the dispatcher, the
// handlers, the text series and the model are shared.
#include "common/cfdi_versions.h"
#include "generator/module_flags.h"

namespace fe::generator {

inline const CfdiVersion& cfdiVersion(const ModuleFlags& flags) { return flags.FlagCfdi40 ? kCfdi40 : kCfdi33; }

}  // namespace fe::generator
