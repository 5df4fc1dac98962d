#pragma once
// Which catalogue database the product uses, and the one copy of it a process keeps.
//
// By default the database the build ships beside the library (sat_catalogs.db). A host may point
// at a newer or fuller one (the public database of this format also carries c_ClaveProdServ and
// c_CodigoPostal) in formatengine.conf beside the library:
//   [validation]
//   catalogs = /path/to/catalogs.db      (relative paths from the settings file's folder)
#include "catalogs/sat_catalogs.h"

#include <string>

namespace fe::catalogs {

inline constexpr const char* kCatalogDatabaseName = "sat_catalogs.db";
inline constexpr const char* kProductSettingsName = "formatengine.conf";
inline constexpr const char* kSettingsSection = "validation";
inline constexpr const char* kSettingsKey = "catalogs";

// The database the settings in `settingsPath` name, or the shipped one beside the library (or,
// for tests and benchmarks, beside the program) when the file or the key is absent.
std::string catalogDatabasePath(const std::string& settingsPath);

// The catalogues, read on first use from catalogDatabasePath(formatengine.conf beside the library)
// and kept for the life of the process. Throws EFileError (again on the next call) when the
// database cannot be read.
const SatCatalogs& sharedSatCatalogs();

}  // namespace fe::catalogs
