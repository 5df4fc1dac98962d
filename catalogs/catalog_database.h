#pragma once
// Reads the catalogue tables of an SQLite database (the one the build makes from
// resources/sat-catalogs, or a fuller one with the same tables) wholly into memory, so that no
// document ever waits on the file again.
#include "catalogs/sat_catalogs.h"

#include <string>

namespace fe::catalogs {

// Opens `path` read-only and takes every table of CFDI 4.0, payments and payroll (the
// withholding, Carta Porte and foreign trade tables of a fuller database are left on disk).
// Throws EFileError naming the file when it cannot be read.
SatCatalogs readCatalogDatabase(const std::string& path);

}  // namespace fe::catalogs
