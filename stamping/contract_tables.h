#pragma once
// Internal: the declarative form of the providers' contracts that RegisterAll() turns into the registry. One
// table per provider (contracts_ecodex.cpp, contracts_sifei.cpp). Types are referred to by name:
// the scalars "text", "int32", "int64", "boolean", "dateTime", "bytes", or a record or list of
// the same table.

#include "stamping/contracts.h"

#include <string_view>
#include <vector>

namespace fe::stamping::tables {

struct FieldRow {
  std::string_view name;
  std::string_view type;
  std::string_view xmlName = {};  // when it differs from the name
};

enum class Role {
  Data,     // a record carried inside messages
  Message,  // a request or response record: serialises as the literal body element
  Fault,    // a fault record
};

struct RecordRow {
  std::string_view name;
  Role role;
  std::vector<FieldRow> fields;
};

struct ListRow {
  std::string_view name;
  NamespaceId ns;
  std::string_view itemType;
  std::string_view itemXmlName;  // empty for inline lists
  NamespaceId itemNs;
  bool inlineItems;
};

struct ElementClassRow {
  std::string_view name;
  std::string_view base;
};

struct OperationRow {
  std::string_view name;
  std::string_view request;   // document style: the request record
  std::string_view response;  // document style: the response record; RPC style: the result type
  // Per-operation SOAP action; a leading '/' is a path after the provider's action host.
  std::string_view soapAction = {};
  std::vector<FieldRow> parameters = {};  // RPC style: the operation's parameters
};

struct InterfaceRow {
  std::string_view name;
  std::string_view wsdlEncoding;
  // Default SOAP action (with "%operationName%"), or empty when the operations carry their own.
  std::string_view defaultSoapAction;
  std::vector<OperationRow> operations;
  std::vector<std::string_view> faults;
};

struct ProviderTable {
  std::string_view provider;
  NamespaceId ns;
  BindingStyle style;
  std::string_view actionHost;  // prefix of SOAP actions written as paths
  std::string_view partName;    // external name of every operation's message part ("" for none)
  std::vector<RecordRow> records;
  std::vector<ListRow> lists;
  std::vector<ElementClassRow> elementClasses;
  std::vector<InterfaceRow> interfaces;
};

const ProviderTable& ecodexTable();
const ProviderTable& sifeiTable();

}  // namespace fe::stamping::tables
