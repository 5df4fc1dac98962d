#pragma once
// The options of `generate` that shape a document, as opposed to naming it or saying where it
// goes. `worker` accepts the same ones and applies them to every queued job, so that a document
// made by a worker is the one `generate` would have made.
#include "engine/cli_args.h"
#include "engine/generate_job.h"

#include <set>
#include <string>

namespace fe::cli {

const std::set<std::string>& documentOptionNames();

void applyDocumentOptions(const ParsedArgs& parsed, GenerateJob& job);

}  // namespace fe::cli
