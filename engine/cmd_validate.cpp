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
    "  Revisa cada CFDI 3.3 o 4.0, sin conexión: el esquema de su versión y sus complementos, el sello\n"
    "  del emisor (Sello contra la cadena original y el Certificado, NoCertificado), la aritmética en\n"
    "  los decimales de la moneda (SubTotal, Descuento, totales de impuestos, Total) y, si está\n"
    "  timbrado, la forma del timbre, su SelloCFD y su SelloSAT (con el certificado del SAT que nombra\n"
    "  NoCertificadoSAT: los incluidos en sat/certificados-sat y los .cer de --stamp-certificates DIR;\n"
    "  un timbre cuyo certificado no está a la mano recibe un aviso). Un CFDI 4.0 se somete además a\n"
    "  las reglas publicadas por el SAT de CFDI 4.0 y pagos 2.0 contra sus catálogos (códigos como\n"
    "  CFDI40161 o CRP20238; vea docs/validation.md); --rules none las omite. Imprime cada hallazgo\n"
    "  (código, lugar, mensaje y, para una regla publicada, su código oficial); --json los imprime como\n"
    "  un arreglo JSON, un objeto por archivo. Estado de salida 0 solo cuando cada archivo es válido\n"
    "  (los avisos dejan válido un archivo).\n"
    "  ejemplo: formatengine validate resources/samples/*.xml\n";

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
    "revisa CFDI: esquema, sello, aritmética, timbre y reglas publicadas; sale con 0 solo si todos son válidos", &run};

}  // namespace
