#include "report/data/address_texts.h"

#include "report/data/field.h"

namespace fe::report {
namespace {

std::string partOf(const Dataset& dataset, const char* name) {
  const Field* field = dataset.findField(name);
  return field && !field->isNull() ? field->asString() : "";
}

}  // namespace

std::string printableAddress(const Dataset& dataset) {
  std::string street = partOf(dataset, "Calle");
  const auto add = [](std::string& to, const std::string& part, const char* separator) {
    if (part.empty()) return;
    to += (to.empty() ? "" : separator) + part;
  };
  add(street, partOf(dataset, "NumeroExterior"), " ");
  if (const std::string inner = partOf(dataset, "NumeroInterior"); !inner.empty()) add(street, "int. " + inner, " ");
  std::string text = street;
  for (const char* part : {"Colonia", "Localidad", "Referencia", "Municipio", "Estado", "Pais"})
    add(text, partOf(dataset, part), ", ");
  if (const std::string code = partOf(dataset, "CodigoPostal"); !code.empty()) add(text, "C.P. " + code, ", ");
  return text;
}

}  // namespace fe::report
