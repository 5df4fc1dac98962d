#pragma once
// The one-file ZIP archives SIFEI exchanges (the document to stamp goes zipped, the stamped one
// comes back zipped). Written in memory with zlib's deflate; read back with stored or deflated
// entries. No ZIP64, no encryption: a document is far below those limits.
#include <string>
#include <string_view>

namespace fe::services {

// A ZIP archive holding one file `name` with `content`.
std::string zipOneFile(std::string_view name, std::string_view content);

// The content of the first file of the archive. Raises EStampError (Malformed) naming `source`
// for anything that is not such an archive, or whose content fails its CRC, or that would
// inflate past `maxBytes`.
std::string unzipFirstFile(std::string_view archive, const std::string& source, size_t maxBytes = 64u << 20);

}  // namespace fe::services
