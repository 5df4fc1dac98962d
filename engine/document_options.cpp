#include "engine/document_options.h"

namespace fe::cli {

const std::set<std::string>& documentOptionNames() {
  static const std::set<std::string> names{"--template", "--encoding"};
  return names;
}

void applyDocumentOptions(const ParsedArgs& parsed, GenerateJob& job) {
  job.templatePath = parsed.option("--template");
  job.encoding = parsed.option("--encoding");
}

}  // namespace fe::cli
