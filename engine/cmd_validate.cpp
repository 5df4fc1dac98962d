// formatengine validate XML... [--json]: checks CFDI files and reports every finding.
#include "engine/cli_args.h"
#include "common/error.h"
#include "common/file_reading.h"
#include "engine/command_registry.h"
#include "engine/json_text.h"
#include "validation/stamp_seal.h"
#include "validation/validate_document.h"

#include <cstdio>

namespace {

const char* kHelp =
    "formatengine validate XML... [--json] [--rules all|none] [--stamp-certificates DIR]\n"
    "  Checks each CFDI 3.3 or 4.0 file, offline: the schema of its version and complements, the\n"
    "  issuer's seal (Sello against the cadena original and the Certificado, NoCertificado), the\n"
    "  arithmetic in the currency's decimals (SubTotal, Descuento, tax totals, Total) and, when\n"
    "  stamped, the stamp's form, its SelloCFD and its SelloSAT (with the tax authority's certificate\n"
    "  that NoCertificadoSAT names: those shipped in sat/certificados-sat and the .cer files of\n"
    "  --stamp-certificates DIR; a stamp whose certificate is not at hand gets a warning). A CFDI 4.0\n"
    "  is also held to the tax authority's published rules of CFDI 4.0 and payments 2.0 against its\n"
    "  catalogues (codes such as CFDI40161 or CRP20238; see docs/validation.md); --rules none leaves\n"
    "  them out. Prints every finding (code, place, message and, for a published rule, its official\n"
    "  code); --json prints them as a JSON array, one object per file. Exit status 0 only when every\n"
    "  file is valid (warnings leave a file valid).\n"
    "  example: formatengine validate resources/samples/*.xml\n";

void printJson(const std::string& path, const fe::validation::Findings& findings, bool first) {
  std::printf("%s\n  {\"file\": %s, \"valid\": %s, \"findings\": [", first ? "" : ",",
              fe::cli::jsonString(path).c_str(), fe::validation::isValid(findings) ? "true" : "false");
  for (size_t i = 0; i < findings.size(); ++i)
    std::printf("%s\n    {\"code\": %s, \"place\": %s, \"message\": %s%s%s, \"severity\": \"%s\"}", i ? "," : "",
                fe::cli::jsonString(findings[i].code).c_str(), fe::cli::jsonString(findings[i].place).c_str(),
                fe::cli::jsonString(findings[i].message).c_str(),
                findings[i].official.empty() ? "" : ", \"official\": ",
                findings[i].official.empty() ? "" : fe::cli::jsonString(findings[i].official).c_str(),
                findings[i].warning ? "warning" : "error");
  std::printf("%s]}", findings.empty() ? "" : "\n  ");
}

void printText(const std::string& path, const fe::validation::Findings& findings) {
  if (findings.empty()) {
    std::printf("%s: válido\n", path.c_str());
    return;
  }
  if (fe::validation::isValid(findings)) std::printf("%s: válido, con avisos\n", path.c_str());
  else std::printf("%s: %zu hallazgo%s\n", path.c_str(), findings.size(), findings.size() == 1 ? "" : "s");
  for (const auto& finding : findings)
    std::printf("  [%s]%s %s: %s%s%s%s\n", finding.code.c_str(), finding.warning ? " aviso" : "", finding.place.c_str(),
                finding.message.c_str(), finding.official.empty() ? "" : " [", finding.official.c_str(),
                finding.official.empty() ? "" : "]");
}

int run(const std::vector<std::string>& args) {
  // --json is a switch, not a value option: taken out before the usual parsing.
  std::vector<std::string> rest = args;
  const bool json = fe::cli::takeSwitch(rest, "--json");
  fe::cli::ParsedArgs parsed;
  if (int status = fe::cli::parseCommandArgs(rest, {"--rules", "--stamp-certificates"}, kHelp, 1, SIZE_MAX, parsed);
      status >= 0)
    return status;
  const std::string rules = parsed.option("--rules", "all");
  if (rules != "all" && rules != "none") {
    std::fprintf(stderr, "--rules admite \"all\" o \"none\", no \"%s\".\n", rules.c_str());
    return 2;
  }
  const fe::validation::RuleOptions ruleOptions{rules == "all", nullptr};
  const auto certificates = fe::validation::StampCertificates::load(parsed.option("--stamp-certificates"));
  bool allValid = true;
  if (json) std::printf("[");
  for (size_t i = 0; i < parsed.positional.size(); ++i) {
    const std::string& path = parsed.positional[i];
    fe::validation::Findings findings;
    try {
      findings = fe::validation::validateCfdi(fe::readWholeFile(path), path, ruleOptions, certificates.get());
    } catch (const fe::Error& e) {
      findings.push_back({"file.unreadable", path, e.message()});
    }
    allValid = allValid && fe::validation::isValid(findings);
    json ? printJson(path, findings, i == 0) : printText(path, findings);
  }
  if (json) std::printf("\n]\n");
  return allValid ? 0 : 1;
}

const fe::cli::Registration reg{
    "validate", "XML... [--json] [--rules all|none] [--stamp-certificates DIR]",
    "checks CFDI files: schema, seal, arithmetic, stamp and the published rules; exit 0 only when all are valid", &run};

}  // namespace
