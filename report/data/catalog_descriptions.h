#pragma once
// The descriptions printed documents give codes with ("03" is "Transferencia electrónica de
// fondos"), looked up in the tax authority's catalogues: the same database, read once per process,
// that the validation rules use (catalogs/). The catalogues are named as the tax authority names
// them (c_FormaPago).
#include <optional>
#include <string>
#include <string_view>

namespace fe::report {

// The description of `code` in catalogue `catalog` (c_FormaPago, c_ClaveUnidad, ...), without the
// trailing period some published descriptions carry; nothing for a catalogue we do not print from,
// a code neither the catalogue nor the keys it dropped since CFDI 3.3 hold, or a database that
// cannot be read (the code then prints as it
// is, and the reason is warned once).
std::optional<std::string> catalogDescription(std::string_view catalog, std::string_view code);

}  // namespace fe::report
