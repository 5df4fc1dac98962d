#include "stamping/contracts.h"

namespace fe::stamping {

const char* typeKindName(TypeKind kind) {
  switch (kind) {
    case TypeKind::Text:
      return "text";
    case TypeKind::Int32:
      return "int32";
    case TypeKind::Int64:
      return "int64";
    case TypeKind::Boolean:
      return "boolean";
    case TypeKind::DateTime:
      return "dateTime";
    case TypeKind::Bytes:
      return "bytes";
    case TypeKind::Record:
      return "record";
    case TypeKind::List:
      return "list";
  }
  return "?";
}

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
  for (const auto& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

std::string_view TypeInfo::xsdType() const {
  switch (kind) {
    case TypeKind::Text:
      return "string";
    case TypeKind::Int32:
      return "int";
    case TypeKind::Int64:
      return "long";
    case TypeKind::Boolean:
      return "boolean";
    case TypeKind::DateTime:
      return "dateTime";
    case TypeKind::Bytes:
      return "base64Binary";
    case TypeKind::Record:
    case TypeKind::List:
      return {};
  }
  return {};
}

const OperationInfo* InterfaceInfo::operation(std::string_view operationName) const {
  for (const auto& op : operations) {
    if (op.name == operationName) return &op;
  }
  return nullptr;
}

}  // namespace fe::stamping
