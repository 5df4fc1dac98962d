#include "report/data/field.h"

#include "common/error.h"
#include "report/data/dataset.h"

#include <string>

namespace fe::report {
namespace {

// Object names keep ASCII only, so that `Año` becomes `cdsXMLAo`.
std::string asciiOnly(const std::string& text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x80) out += c;
  return out;
}

// First `maxChars` characters of UTF-8 text (continuation bytes travel with their lead byte).
std::string firstChars(const std::string& text, int maxChars) {
  int chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == maxChars) return text.substr(0, i);
      ++chars;
    }
  }
  return text;
}

}  // namespace

Field::Field(Dataset& owner, FieldDef def, int index)
    : owner_(&owner), def_(std::move(def)), index_(index), objectName_(asciiOnly(owner.name() + def_.name)) {}

int Field::size() const {
  if (def_.type != FieldType::String) return 0;
  const PacketColumn* column = owner_->loadedColumn(index_);
  if (column && column->width > 0 && (def_.size == 0 || column->width < def_.size)) return column->width;
  return def_.size;
}

bool Field::isNull() const {
  if (def_.calculated) {
    const std::string* v = owner_->calcValue(index_);
    return !v || v->empty();
  }
  return owner_->currentValue(index_) == nullptr;
}

std::string Field::asString() const {
  if (def_.calculated) {
    const std::string* v = owner_->calcValue(index_);
    return v ? *v : std::string();
  }
  const PacketValue* v = owner_->currentValue(index_);
  if (!v) return {};
  if (auto s = std::get_if<std::string>(v)) return *s;
  if (auto b = std::get_if<Bcd>(v)) return b->toString();
  if (auto d = std::get_if<Date>(v)) return d->toShortText();
  if (auto dt = std::get_if<DateTime>(v)) return dt->date.toShortText();
  if (auto i = std::get_if<std::int64_t>(v)) return std::to_string(*i);
  return {};
}

namespace {
[[noreturn]] void wrongKind(const Field& f, const char* wanted) {
  fe::raise(fe::kind::EConvertError, fe::format("El campo \"%s\" del dataset \"%s\" no se puede leer como %s",
                                                f.fieldName().c_str(), f.dataset().name().c_str(), wanted));
}
}  // namespace

std::optional<Bcd> Field::asBcd() const {
  const PacketValue* v = def_.calculated ? nullptr : owner_->currentValue(index_);
  if (!v) {
    if (def_.calculated && !isNull()) wrongKind(*this, "decimal");
    return std::nullopt;
  }
  if (auto b = std::get_if<Bcd>(v)) return *b;
  if (auto i = std::get_if<std::int64_t>(v)) return Bcd::fromUnits(*i * Bcd::kOne);
  wrongKind(*this, "decimal");
}

std::optional<DateTime> Field::asDateTime() const {
  const PacketValue* v = def_.calculated ? nullptr : owner_->currentValue(index_);
  if (!v) {
    if (def_.calculated && !isNull()) wrongKind(*this, "fecha");
    return std::nullopt;
  }
  if (auto dt = std::get_if<DateTime>(v)) return *dt;
  if (auto d = std::get_if<Date>(v)) return DateTime{*d, 0, 0, 0};
  wrongKind(*this, "fecha");
}

std::optional<Date> Field::asDate() const {
  auto dt = asDateTime();
  if (!dt) return std::nullopt;
  return dt->date;
}

std::optional<std::int64_t> Field::asInteger() const {
  const PacketValue* v = def_.calculated ? nullptr : owner_->currentValue(index_);
  if (!v) {
    if (def_.calculated && !isNull()) wrongKind(*this, "entero");
    return std::nullopt;
  }
  if (auto i = std::get_if<std::int64_t>(v)) {
    // A smallint field fed by a wider integer column: the value must still fit 16 bits.
    if (def_.type == FieldType::SmallInt && (*i < -32768 || *i > 32767))
      fe::raise(fe::kind::EConvertError,
                fe::format("El valor %lld del campo \"%s\" del dataset \"%s\" no cabe en un entero corto",
                           static_cast<long long>(*i), def_.name.c_str(), owner_->name().c_str()));
    return *i;
  }
  wrongKind(*this, "entero");
}

void Field::setAsString(const std::string& text) {
  std::string* slot = def_.calculated ? owner_->calcSlot(index_) : nullptr;
  if (!def_.calculated)
    fe::raise(fe::kind::Exception,
              fe::format("El campo \"%s\" del dataset \"%s\" no es calculado y no se puede escribir", def_.name.c_str(),
                         owner_->name().c_str()));
  if (!slot)
    fe::raise(fe::kind::Exception,
              fe::format("El dataset \"%s\" no tiene registro actual para escribir el campo \"%s\"",
                         owner_->name().c_str(), def_.name.c_str()));
  *slot = def_.size > 0 ? firstChars(text, def_.size) : text;
}

void Field::clear() { setAsString(std::string()); }

}  // namespace fe::report
