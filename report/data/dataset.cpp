#include "report/data/dataset.h"

#include "common/error.h"

#include <atomic>

namespace fe::report {
namespace {

// Every cursor move anywhere gets a fresh number, so a detail or a calculated value can tell
// that what it saw last is stale without being told. Atomic: host threads may each render with
// report modules of their own at the same time.
std::uint64_t nextStamp() {
  static std::atomic<std::uint64_t> stamp{0};
  return ++stamp;
}

bool kindFits(const FieldDef& field, const PacketColumn& column) {
  switch (field.type) {
    case FieldType::String:
      return column.kind == PacketKind::Text;
    case FieldType::Bcd:
      return column.kind == PacketKind::Decimal;
    case FieldType::Date:
      return column.kind == PacketKind::Date || column.kind == PacketKind::DateTime;
    case FieldType::Integer:
    case FieldType::SmallInt:
      return column.kind == PacketKind::Integer || column.kind == PacketKind::SmallInt;
    case FieldType::Dataset:
      return column.kind == PacketKind::Nested && column.nested != nullptr;
  }
  return false;
}

FieldDef defFromColumn(const PacketColumn& column) {
  switch (column.kind) {
    case PacketKind::Text:
      return {column.name, FieldType::String, column.width, false};
    case PacketKind::Decimal:
      return {column.name, FieldType::Bcd, 0, false};
    case PacketKind::Date:
    case PacketKind::DateTime:
      return {column.name, FieldType::Date, 0, false};
    case PacketKind::Integer:
      return {column.name, FieldType::Integer, 0, false};
    case PacketKind::SmallInt:
      return {column.name, FieldType::SmallInt, 0, false};
    case PacketKind::Nested:
      return {column.name, FieldType::Dataset, 0, false};
  }
  return {column.name, FieldType::String, 0, false};
}

std::string columnKindText(const PacketColumn& column) {
  if (column.kind == PacketKind::Decimal) return fe::format("decimal con %d decimales", column.scale);
  return packetKindName(column.kind);
}

}  // namespace

Dataset::Dataset(std::string name, std::vector<FieldDef> fields) : name_(std::move(name)) {
  acceptsAnyFields_ = fields.empty();
  for (auto& def : fields) fields_.push_back(std::make_unique<Field>(*this, std::move(def), fieldCount()));
  calc_.resize(fields_.size());
}

Field* Dataset::findField(std::string_view fieldName) const {
  for (const auto& f : fields_)
    if (f->fieldName() == fieldName) return f.get();
  return nullptr;
}

Field& Dataset::fieldByName(std::string_view fieldName) const {
  if (Field* f = findField(fieldName)) return *f;
  fe::raise(fe::kind::Exception, fe::format("El dataset \"%s\" no tiene el campo \"%.*s\"", name_.c_str(),
                                            static_cast<int>(fieldName.size()), fieldName.data()));
}

void Dataset::setMaster(Dataset& master, const std::string& nestedField) {
  Field* f = master.findField(nestedField);
  if (!f || f->dataType() != FieldType::Dataset)
    fe::raise(fe::kind::Exception, fe::format("El dataset \"%s\" no tiene el campo anidado \"%s\" para \"%s\"",
                                              master.name().c_str(), nestedField.c_str(), name_.c_str()));
  master_ = &master;
  masterField_ = nestedField;
  masterFieldIndex_ = f->index();
  master.details_.push_back(this);
}

bool Dataset::active() const { return open_ && (!master_ || master_->active()); }

void Dataset::close() {
  for (Dataset* d : details_) d->close();
  unbind();
}

void Dataset::unbind() {
  open_ = false;
  packet_.reset();
  layout_.reset();
  columnOf_.assign(fields_.size(), -1);
  cursor_ = -1;
  eof_ = bof_ = true;
  stamp_ = nextStamp();
}

void Dataset::load(std::shared_ptr<const DataPacket> packet) {
  if (master_)
    fe::raise(fe::kind::Exception,
              fe::format("El dataset \"%s\" muestra los registros de \"%s\" y no se llena por sí mismo", name_.c_str(),
                         master_->name().c_str()));
  close();
  if (!packet || !packet->layout)
    fe::raise(fe::kind::ETransformError,
              fe::format("El dataset \"%s\" recibió un paquete de datos vacío", name_.c_str()));
  try {
    bindLevel(packet->layout, packet);
  } catch (...) {
    close();  // a half-bound tree must not show anything
    throw;
  }
  packet_ = packet;
  first();
}

// Checks this level of the packet against the declared fields (and, through the nested fields,
// every detail below) and remembers which column feeds each field.
void Dataset::bindLevel(std::shared_ptr<const PacketLayout> layout, std::shared_ptr<const DataPacket> keepAlive) {
  if (acceptsAnyFields_) {
    fields_.clear();
    for (const auto& column : layout->columns)
      fields_.push_back(std::make_unique<Field>(*this, defFromColumn(column), fieldCount()));
    calc_.assign(fields_.size(), {});
  }
  std::vector<int> columnOf(fields_.size(), -1);
  for (const auto& f : fields_) {
    const FieldDef& def = f->def();
    if (def.calculated) continue;
    int col = layout->indexOf(def.name);
    if (col < 0)
      fe::raise(fe::kind::ETransformError, fe::format("El paquete de datos no trae el campo \"%s\" del dataset \"%s\"",
                                                      def.name.c_str(), name_.c_str()));
    const PacketColumn& column = layout->columns[static_cast<size_t>(col)];
    if (!kindFits(def, column))
      fe::raise(fe::kind::ETransformError,
                fe::format("El campo \"%s\" del dataset \"%s\" es de tipo %s y el paquete de datos lo trae como %s",
                           def.name.c_str(), name_.c_str(), fieldTypeName(def.type), columnKindText(column).c_str()));
    if (def.type == FieldType::Bcd && column.scale != Bcd::kScale)
      fe::raise(
          fe::kind::ETransformError,
          fe::format("El campo \"%s\" del dataset \"%s\" es bcd con %d decimales y el paquete de datos lo trae con %d",
                     def.name.c_str(), name_.c_str(), Bcd::kScale, column.scale));
    columnOf[static_cast<size_t>(f->index())] = col;
  }
  columnOf_ = std::move(columnOf);
  layout_ = layout;
  for (Dataset* d : details_) {
    int col = columnOf_[static_cast<size_t>(d->masterFieldIndex_)];
    d->bindLevel(layout->columns[static_cast<size_t>(col)].nested, keepAlive);
  }
  open_ = true;
  masterStampSeen_ = 0;
  cursor_ = -1;
}

void Dataset::sync() const {
  if (!master_) return;
  master_->sync();
  if (master_->stamp_ == masterStampSeen_) return;
  masterStampSeen_ = master_->stamp_;
  const PacketRows* r = rows();
  cursor_ = r && !r->empty() ? 0 : -1;
  bof_ = true;
  eof_ = cursor_ < 0;
  const_cast<Dataset*>(this)->landed();
}

const PacketRows* Dataset::rows() const {
  if (!open_) return nullptr;
  if (!master_) return packet_ ? &packet_->rows : nullptr;
  if (!master_->active() || master_->cursor_ < 0) return nullptr;
  const PacketRows* masterRows = master_->rows();
  if (!masterRows) return nullptr;
  int col = master_->columnOf_[static_cast<size_t>(masterFieldIndex_)];
  const PacketValue& v = (*masterRows)[static_cast<size_t>(master_->cursor_)].values[static_cast<size_t>(col)];
  return std::get_if<PacketRows>(&v);
}

void Dataset::landed() { stamp_ = nextStamp(); }

int Dataset::recordCount() const {
  sync();
  const PacketRows* r = rows();
  return r ? static_cast<int>(r->size()) : 0;
}

int Dataset::recNo() const {
  sync();
  return cursor_;
}

bool Dataset::eof() const {
  sync();
  return eof_;
}

bool Dataset::bof() const {
  sync();
  return bof_;
}

void Dataset::first() {
  int count = recordCount();
  cursor_ = count > 0 ? 0 : -1;
  bof_ = true;
  eof_ = count == 0;
  landed();
}

void Dataset::next() {
  int count = recordCount();
  if (cursor_ + 1 < count) {
    ++cursor_;
    bof_ = false;
    eof_ = false;
    landed();
  } else {
    eof_ = true;
  }
}

void Dataset::prior() {
  sync();
  if (cursor_ > 0) {
    --cursor_;
    eof_ = false;
    bof_ = false;
    landed();
  } else {
    bof_ = true;
  }
}

void Dataset::last() {
  int count = recordCount();
  cursor_ = count - 1;
  eof_ = bof_ = count == 0;
  landed();
}

void Dataset::moveTo(int index) {
  int count = recordCount();
  if (index < 0 || index >= count)
    fe::raise(fe::kind::EListError,
              fe::format("El dataset \"%s\" no tiene el registro %d (tiene %d)", name_.c_str(), index, count));
  cursor_ = index;
  eof_ = bof_ = false;
  landed();
}

const PacketColumn* Dataset::loadedColumn(int fieldIndex) const {
  if (!layout_ || fieldIndex < 0 || static_cast<size_t>(fieldIndex) >= columnOf_.size()) return nullptr;
  int col = columnOf_[static_cast<size_t>(fieldIndex)];
  return col < 0 ? nullptr : &layout_->columns[static_cast<size_t>(col)];
}

const PacketValue* Dataset::currentValue(int fieldIndex) const {
  sync();
  if (cursor_ < 0) return nullptr;
  const PacketRows* r = rows();
  if (!r) return nullptr;
  ensureCalculated();
  int col = columnOf_.at(static_cast<size_t>(fieldIndex));
  if (col < 0) return nullptr;
  const PacketValue& v = (*r)[static_cast<size_t>(cursor_)].values[static_cast<size_t>(col)];
  return std::holds_alternative<std::monostate>(v) ? nullptr : &v;
}

void Dataset::ensureCalculated() const {
  if (calcStamp_ == stamp_ || calculating_) return;
  for (auto& v : calc_) v.clear();
  if (!onCalcFields) {
    calcStamp_ = stamp_;
    return;
  }
  calculating_ = true;
  try {
    onCalcFields(const_cast<Dataset&>(*this));
  } catch (...) {
    calculating_ = false;  // stays due: the next read tries again
    throw;
  }
  calculating_ = false;
  calcStamp_ = stamp_;
}

std::string* Dataset::calcSlot(int fieldIndex) {
  sync();
  if (cursor_ < 0 || !rows()) return nullptr;
  return &calc_.at(static_cast<size_t>(fieldIndex));
}

const std::string* Dataset::calcValue(int fieldIndex) const {
  sync();
  if (cursor_ < 0 || !rows()) return nullptr;
  ensureCalculated();
  return &calc_.at(static_cast<size_t>(fieldIndex));
}

}  // namespace fe::report
