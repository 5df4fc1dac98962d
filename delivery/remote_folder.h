#pragma once
// The folder a document is filed in on a server: the upload URL with the document's own values,
// {rfc} (the issuer's) and {yyyy}, {mm} (of its Fecha). A value is cleaned of everything that
// could climb or split a path ('/', '\\', '.', ':', control characters become '_') and
// percent-encoded, so that a document can only ever name a folder inside the one configured.
#include "delivery/document_facts.h"

#include <string>

namespace fe::delivery {

// `urlPattern` filled; throws EDeliveryError for an unknown placeholder or a document whose
// Fecha does not start with yyyy-mm when the pattern asks for it.
std::string remoteFolderUrl(const std::string& urlPattern, const DocumentFacts& facts);

// One path component made safe (see above), before percent-encoding.
std::string cleanPathComponent(const std::string& value);

}  // namespace fe::delivery
