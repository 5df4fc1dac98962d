#pragma once
// What the registry holds: the types, interfaces and operations of the stamping services, as
// plain descriptions that the envelope code walks. Built once by RegisterAll() (registry.h) from
// the tables in contracts_ecodex.cpp and contracts_sifei.cpp; read-only afterwards.

#include "stamping/namespaces.h"

#include <string>
#include <string_view>
#include <vector>

namespace fe::stamping {

enum class TypeKind { Text, Int32, Int64, Boolean, DateTime, Bytes, Record, List };

// "text", "int32", "int64", "boolean", "dateTime", "bytes", "record", "list".
const char* typeKindName(TypeKind kind);

enum class BindingStyle {
  DocumentLiteral,  // Ecodex: the body holds the request record as a literal element
  RpcEncoded,       // SIFEI: the body holds an element named after the operation, SOAP encoding
};

struct TypeInfo;
struct InterfaceInfo;

struct FieldInfo {
  std::string name;     // the record's field name, as the providers define it (`message_`)
  std::string xmlName;  // its element name ("message")
  const TypeInfo* type = nullptr;
};

struct TypeInfo {
  std::string name;  // registered name: "ComprobanteEstatus2", "Array_Of_string"; "text" for scalars
  TypeKind kind = TypeKind::Text;
  NamespaceId ns = NamespaceId::None;
  std::string xmlName;  // XML type name (records, lists), element name (element classes)

  // Records, fault records and element classes. An element class carries its base's fields.
  std::vector<FieldInfo> fields;
  bool fault = false;              // a fault record (derives from the remotable exception)
  bool literalBody = false;        // serialises as the literal body element of its operation
  const TypeInfo* base = nullptr;  // element classes: the record they derive from

  // Lists.
  const TypeInfo* itemType = nullptr;
  std::string itemXmlName;  // element name of an item; empty for inline lists (items take the field's name)
  NamespaceId itemNs = NamespaceId::None;
  bool inlineItems = false;  // items repeat without a wrapping element

  std::vector<std::string> services;  // interfaces that use the type, in registration order

  bool isScalar() const { return kind != TypeKind::Record && kind != TypeKind::List; }
  bool isRecord() const { return kind == TypeKind::Record; }
  bool isList() const { return kind == TypeKind::List; }
  bool isElementClass() const { return base != nullptr; }

  // The field of that name (field name, not XML name), or nullptr.
  const FieldInfo* field(std::string_view fieldName) const;
  // The XML Schema built-in a scalar is transmitted as ("string", "int", "long", "boolean",
  // "dateTime", "base64Binary"); empty for records and lists.
  std::string_view xsdType() const;
};

struct OperationInfo {
  std::string name;
  std::string soapAction;  // the full SOAP action sent with the request ("" for SIFEI)
  std::string partName;    // external name of the argument's message part ("parameters"; "" for SIFEI)
  // The request: Ecodex, the registered request record; SIFEI, the operation's parameter list
  // (a record type named after the operation, not itself a registered type).
  const TypeInfo* request = nullptr;
  // The response: Ecodex, the registered response record; SIFEI, the result type.
  const TypeInfo* response = nullptr;
  // Body element of the response: the response record's XML name, or "<operation>Response".
  std::string responseElement;
  // RPC only: the accessor of the result inside the response element ("return").
  std::string resultName;
  const InterfaceInfo* service = nullptr;
};

struct InterfaceInfo {
  std::string name;      // "Timbrado", "SIFEI"
  std::string provider;  // "Ecodex" or "SIFEI"
  NamespaceId ns = NamespaceId::None;
  std::string wsdlEncoding;  // "utf-8" (Ecodex), "UTF-8" (SIFEI)
  BindingStyle style = BindingStyle::DocumentLiteral;
  // The default SOAP action as registered, with the marker "%operationName%" where it has one;
  // empty when the interface registers one action per operation instead.
  std::string defaultSoapAction;
  bool actionsPerOperation = false;
  std::vector<OperationInfo> operations;  // in registration order
  std::vector<const TypeInfo*> faults;    // fault records its operations may raise

  // The operation of that name, or nullptr.
  const OperationInfo* operation(std::string_view operationName) const;
};

}  // namespace fe::stamping
