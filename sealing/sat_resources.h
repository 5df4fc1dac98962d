#pragma once
// The tax authority's published schemas and stylesheets, shipped in the `sat` folder beside the
// binaries. The build writes that folder with every published address (http://www.sat.gob.mx/...)
// turned into a relative path (sealing/local_sat_copy.cmake), so libxml2 and libxslt read them
// offline with their own loaders: nothing of theirs that is process-wide, and so the host's, is
// changed (docs/architecture.md).
#include <string>

namespace fe::sealing {

// The `sat` folder beside this library or program; throws EFileError when it is missing.
const std::string& satDirectory();

// A published address or a path inside the `sat` folder ("www.sat.gob.mx/sitio_internet/...")
// as a local file path.
std::string satFile(const std::string& relativePath);

}  // namespace fe::sealing
