#include "engine/document_options.h"

#include "engine/seal_options.h"

namespace fe::cli {

const std::set<std::string>& documentOptionNames() {
  static const std::set<std::string> names = withSealOptions({"--template", "--encoding"});
  return names;
}

void applyDocumentOptions(const ParsedArgs& parsed, GenerateJob& job) {
  job.templatePath = parsed.option("--template");
  job.encoding = parsed.option("--encoding");
  job.seal = sealOptions(parsed);
}

}  // namespace fe::cli
