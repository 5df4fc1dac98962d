#pragma once
// The tax authority's catalogues (Anexo 20, catCFDI and catNomina) that printed documents use to
// describe codes: "03" is "Transferencia electrónica de fondos". The catalogue files lie in
// resources/catalogs and are built into the library; see the README there for their source and
// their format.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fe::report {

// One catalogue file as built into the library: its name (c_FormaPago) and its text.
struct CatalogFile {
  const char* name;
  const char* text;
};
const std::vector<CatalogFile>& embeddedCatalogFiles();

struct CatalogEntry {
  std::string code;
  std::string description;
  std::string onlyVersion;  // "3.3" or "4.0" when the code exists in that CFDI version only
};

// The entries of a catalogue file's text: one "code|description" or "code|description|version"
// per line; blank lines and lines starting with "#" are skipped. A malformed line raises
// fe::Error naming the catalogue and the line, so that a broken file fails the tests, not a print.
std::vector<CatalogEntry> parseCatalog(std::string_view name, std::string_view text);

// The description of `code` in the built-in catalogue `catalog` as the CFDI version
// (`cfdiVersion` "3.3" or "4.0") has it; nullopt for an unknown catalogue or code.
std::optional<std::string> catalogDescription(std::string_view catalog, std::string_view code,
                                              std::string_view cfdiVersion);

}  // namespace fe::report
