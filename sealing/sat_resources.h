#pragma once
// The tax authority's published schemas and stylesheets, shipped in the `sat` folder beside the
// binaries. libxml2 and libxslt read them offline: their published addresses
// (http://www.sat.gob.mx/...) are answered from that folder, and any other network address is
// refused.
#include <string>

namespace fe::sealing {

// The `sat` folder beside this library or program; throws EFileError when it is missing.
const std::string& satDirectory();

// A published address or a path inside the `sat` folder ("www.sat.gob.mx/sitio_internet/...")
// as a local file path.
std::string satFile(const std::string& relativePath);

// Installs, once per process, the libxml2 entity loader that maps the published addresses onto
// the local copies and refuses every other network address. Idempotent and thread-safe.
void useOfflineSatResources();

}  // namespace fe::sealing
