#include "report/data/transport_mode.h"

#include "report/data/catalog_texts.h"
#include "report/data/field.h"

namespace fe::report {
namespace {

struct Mode {
  const char* requiredField;
  const char* name;
};
constexpr Mode kModes[] = {
    {"PermSCT", "Autotransporte"},
    {"TipoEmbarcacion", "Transporte marítimo"},
    {"NumeroGuia", "Transporte aéreo"},
    {"TipoDeServicio", "Transporte ferroviario"},
};

}  // namespace

std::string transportModes(const Dataset& dataset) {
  std::string text;
  for (const Mode& mode : kModes) {
    const Field* field = dataset.findField(mode.requiredField);
    if (!field || field->isNull() || field->asString().empty()) continue;
    text += (text.empty() ? "" : std::string(kJoinedCodes)) + mode.name;
  }
  return text;
}

}  // namespace fe::report
