#include "engine/document_options.h"

#include "engine/rules_step.h"
#include "engine/seal_options.h"

namespace fe::cli {

const std::set<std::string>& documentOptionNames() {
  static const std::set<std::string> names = withSealOptions({"--template", "--encoding", "--rules"});
  return names;
}

void applyDocumentOptions(const ParsedArgs& parsed, GenerateJob& job) {
  job.templatePath = parsed.option("--template");
  job.encoding = parsed.option("--encoding");
  job.seal = sealOptions(parsed);
  job.pipeline.rules = parsed.option("--rules");
  if (!job.pipeline.rules.empty()) engine::rulesMode(job.pipeline.rules);  // a wrong value stops the command at once
}

}  // namespace fe::cli
