#include "engine/rules_step.h"

#include "common/error.h"
#include "common/library_settings.h"
#include "common/warnings.h"
#include "generator/layout_place.h"
#include "sealing/libxml_document.h"
#include "validation/checks.h"
#include "validation/rules.h"

namespace fe::engine {
namespace {

constexpr std::string_view kCfdi40Namespace = "http://www.sat.gob.mx/cfd/4";

RulesMode parseMode(const std::string& text, const std::string& where) {
  if (text == "refuse") return RulesMode::Refuse;
  if (text == "warn") return RulesMode::Warn;
  raise(kind::ERuleError, where + ": \"" + text + "\" no es un modo de las reglas; se espera refuse o warn.");
}

// The element an XPath of xmlGetNodePath names ("/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]"),
// walking by qualified name and position; nullptr when it is not there.
const xmlNode* elementAt(const xmlDoc* document, const std::vector<generator::PathStep>& steps) {
  const xmlNode* node = nullptr;
  for (const generator::PathStep& step : steps) {
    size_t position = step.position;
    const xmlNode* child = node ? node->children : xmlDocGetRootElement(document);
    for (; child; child = child->next) {
      if (child->type != XML_ELEMENT_NODE) continue;
      std::string name = child->ns && child->ns->prefix
                             ? std::string(reinterpret_cast<const char*>(child->ns->prefix)) + ":"
                             : std::string();
      name += reinterpret_cast<const char*>(child->name);
      if (name == step.name && --position == 0) break;
    }
    if (!child) return nullptr;
    node = child;
  }
  return node;
}

std::optional<std::string> attributeValue(const xmlDoc* document, const std::string& place) {
  std::string attribute;
  const std::vector<generator::PathStep> steps = generator::splitNodePath(place, attribute);
  if (attribute.empty()) return std::nullopt;
  const xmlNode* element = elementAt(document, steps);
  return element ? sealing::attribute(element, attribute.c_str()) : std::nullopt;
}

// "[CFDI40161] La linea 7 del codigo 130, segmento 7: message", or the XPath when no line made it.
std::string describe(const validation::Finding& finding, const xmlDoc* document, std::string_view layoutText) {
  std::string text = finding.official.empty() ? "[" + finding.code + "] " : "[" + finding.official + "] ";
  if (auto place = generator::layoutPlaceOf(finding.place, attributeValue(document, finding.place), layoutText))
    text += generator::describeLayoutPlace(*place);
  else
    text += "En " + finding.place;
  return text + ": " + finding.message;
}

}  // namespace

RulesMode rulesMode(const std::string& option) {
  if (!option.empty()) return parseMode(option, "--rules");
  const std::optional<SettingsFile> settings = librarySettings(kind::ERuleError);
  if (!settings) return RulesMode::Refuse;
  const std::optional<std::string> value = settings->value("validation", "rules");
  if (!value) return RulesMode::Refuse;
  return parseMode(*value, settings->path() + ", línea " + std::to_string(settings->lineOf("validation", "rules")));
}

void checkRulesBeforeSealing(const std::string& xmlUtf8, std::string_view layoutText, const std::string& rulesOption) {
  sealing::XmlDocPtr document;
  try {
    document = sealing::parseXml(xmlUtf8, "CFDI");
  } catch (const Error&) {
    return;  // saving it fails with the generator's own error
  }
  const xmlNode* root = xmlDocGetRootElement(document.get());
  if (!root || sealing::namespaceOf(root) != kCfdi40Namespace) return;
  const RulesMode mode = rulesMode(rulesOption);
  validation::Findings findings;
  validation::checkArithmetic(document.get(), findings);
  validation::checkRules(document.get(), findings, {});
  std::vector<std::string> broken;
  for (const validation::Finding& finding : findings)
    if (!finding.warning) broken.push_back(describe(finding, document.get(), layoutText));
  if (broken.empty()) return;
  if (mode == RulesMode::Warn) {
    for (const std::string& text : broken) warn("Se guardó sin cumplir una regla de validación del SAT: " + text);
    return;
  }
  std::string message = "El comprobante no cumple " +
                        (broken.size() == 1 ? std::string("una regla") : std::to_string(broken.size()) + " reglas") +
                        " de validación del SAT; no se guardó: ";
  for (size_t i = 0; i < broken.size(); ++i) message += (i ? "; " : "") + broken[i];
  raise(kind::ERuleError, message);
}

}  // namespace fe::engine
