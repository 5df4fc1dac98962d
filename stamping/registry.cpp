#include "stamping/registry.h"

#include "common/error.h"
#include "stamping/contract_tables.h"
#include "stamping/stamping_error.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace fe::stamping {
namespace {

constexpr std::string_view kOperationMarker = "%operationName%";

// Everything RegisterAll() builds. Deques keep the addresses that descriptors point at stable.
struct Store {
  std::deque<TypeInfo> scalars;
  std::deque<TypeInfo> types;     // registered types, in registration order
  std::deque<TypeInfo> messages;  // RPC parameter lists (not registered types)
  std::deque<InterfaceInfo> interfaces;
  std::map<std::string, TypeInfo*, std::less<>> scalarByName;
  std::map<std::string, TypeInfo*, std::less<>> typeByName;
  std::vector<Registration> log;
};

std::atomic<const Store*> published{nullptr};

// A fault in the tables themselves: a programming error, reported loudly.
[[noreturn]] void tableError(const std::string& message) {
  throw std::logic_error("stamping contract tables: " + message);
}

void addScalars(Store& s) {
  const std::pair<const char*, TypeKind> scalars[] = {{"text", TypeKind::Text},         {"int32", TypeKind::Int32},
                                                      {"int64", TypeKind::Int64},       {"boolean", TypeKind::Boolean},
                                                      {"dateTime", TypeKind::DateTime}, {"bytes", TypeKind::Bytes}};
  for (const auto& [name, kind] : scalars) {
    TypeInfo& t = s.scalars.emplace_back();
    t.name = name;
    t.kind = kind;
    t.ns = NamespaceId::XmlSchema;
    t.xmlName = std::string(t.xsdType());
    s.scalarByName[t.name] = &t;
  }
}

TypeInfo& addType(Store& s, std::string_view name) {
  if (s.typeByName.count(name) || s.scalarByName.count(name)) tableError("type " + std::string(name) + " twice");
  TypeInfo& t = s.types.emplace_back();
  t.name = std::string(name);
  s.typeByName[t.name] = &t;
  return t;
}

const TypeInfo* resolve(const Store& s, std::string_view name, std::string_view where) {
  if (auto it = s.scalarByName.find(name); it != s.scalarByName.end()) return it->second;
  if (auto it = s.typeByName.find(name); it != s.typeByName.end()) return it->second;
  tableError(std::string(where) + " refers to unknown type " + std::string(name));
}

std::vector<FieldInfo> resolveFields(const Store& s, const std::vector<tables::FieldRow>& rows,
                                     std::string_view owner) {
  std::vector<FieldInfo> fields;
  for (const auto& row : rows) {
    for (const auto& f : fields) {
      if (f.name == row.name) tableError(std::string(owner) + "." + std::string(row.name) + " twice");
    }
    fields.push_back({std::string(row.name), std::string(row.xmlName.empty() ? row.name : row.xmlName),
                      resolve(s, row.type, std::string(owner) + "." + std::string(row.name))});
  }
  return fields;
}

std::string soapActionOf(const tables::ProviderTable& p, std::string_view action) {
  if (!action.empty() && action.front() == '/') return std::string(p.actionHost) + std::string(action);
  return std::string(action);
}

// Adds `t` and what it contains to `reach` (in first-seen order).
void collect(const TypeInfo* t, std::vector<const TypeInfo*>& reach) {
  if (t == nullptr || t->isScalar()) return;
  if (std::find(reach.begin(), reach.end(), t) != reach.end()) return;
  reach.push_back(t);
  for (const auto& f : t->fields) collect(f.type, reach);
  collect(t->itemType, reach);
}

void buildProvider(Store& s, const tables::ProviderTable& p) {
  // Records and lists first, so that fields may name types defined further down.
  for (const auto& row : p.records) {
    TypeInfo& t = addType(s, row.name);
    t.kind = TypeKind::Record;
    t.ns = p.ns;
    t.xmlName = std::string(row.name);
    t.fault = row.role == tables::Role::Fault;
    t.literalBody = row.role == tables::Role::Message;
  }
  for (const auto& row : p.lists) {
    TypeInfo& t = addType(s, row.name);
    t.kind = TypeKind::List;
    t.ns = row.ns;
    t.xmlName = std::string(row.name);
    t.itemXmlName = std::string(row.itemXmlName);
    t.itemNs = row.itemNs;
    t.inlineItems = row.inlineItems;
  }
  for (const auto& row : p.records)
    s.typeByName.find(row.name)->second->fields = resolveFields(s, row.fields, row.name);
  for (const auto& row : p.lists) {
    TypeInfo& t = *s.typeByName.find(row.name)->second;
    t.itemType = resolve(s, row.itemType, row.name);
    if (t.inlineItems != row.itemXmlName.empty())
      tableError(t.name + ": inline lists, and only they, have no item name");
  }
  for (const auto& row : p.elementClasses) {
    const TypeInfo* base = resolve(s, row.base, row.name);
    if (!base->isRecord()) tableError(std::string(row.name) + " derives from a non-record");
    TypeInfo& t = addType(s, row.name);
    t.kind = TypeKind::Record;
    t.ns = base->ns;
    t.xmlName = base->xmlName;
    t.fields = base->fields;
    t.fault = base->fault;
    t.base = base;
  }

  for (const auto& row : p.interfaces) {
    InterfaceInfo& i = s.interfaces.emplace_back();
    i.name = std::string(row.name);
    i.provider = std::string(p.provider);
    i.ns = p.ns;
    i.wsdlEncoding = std::string(row.wsdlEncoding);
    i.style = p.style;
    i.defaultSoapAction = soapActionOf(p, row.defaultSoapAction);
    for (const auto& fault : row.faults) {
      const TypeInfo* t = resolve(s, fault, row.name);
      if (!t->fault) tableError(i.name + " lists " + t->name + ", which is no fault record");
      i.faults.push_back(t);
    }
    for (const auto& opRow : row.operations) {
      if (i.operation(opRow.name)) tableError(i.name + "." + std::string(opRow.name) + " twice");
      OperationInfo& op = i.operations.emplace_back();
      op.name = std::string(opRow.name);
      op.partName = std::string(p.partName);
      op.service = &i;
      if (!opRow.soapAction.empty()) {
        i.actionsPerOperation = true;
        op.soapAction = soapActionOf(p, opRow.soapAction);
      } else {
        op.soapAction = i.defaultSoapAction;
        if (auto at = op.soapAction.find(kOperationMarker); at != std::string::npos) {
          op.soapAction.replace(at, kOperationMarker.size(), op.name);
        }
      }
      if (p.style == BindingStyle::DocumentLiteral) {
        op.request = resolve(s, opRow.request, op.name);
        op.response = resolve(s, opRow.response, op.name);
        if (!op.request->literalBody || !op.response->literalBody) {
          tableError(op.name + ": request and response must be message records");
        }
        op.responseElement = op.response->xmlName;
      } else {
        TypeInfo& message = s.messages.emplace_back();
        message.name = op.name;
        message.kind = TypeKind::Record;
        message.ns = p.ns;
        message.xmlName = op.name;
        message.fields = resolveFields(s, opRow.parameters, op.name);
        op.request = &message;
        op.response = resolve(s, opRow.response, op.name);
        op.responseElement = op.name + "Response";
        op.resultName = "return";
      }
    }
    if (i.actionsPerOperation && !i.defaultSoapAction.empty()) {
      tableError(i.name + " has both a default SOAP action and actions per operation");
    }
    if (i.actionsPerOperation) {
      for (const auto& op : i.operations) {
        if (op.soapAction.empty()) tableError(i.name + "." + op.name + " has no SOAP action");
      }
    }
  }
}

// The types one interface uses, in the provider table's order.
std::vector<const TypeInfo*> typesOf(const Store& s, const InterfaceInfo& i) {
  std::vector<const TypeInfo*> reach;
  for (const auto& op : i.operations) {
    if (op.request->literalBody) {
      collect(op.request, reach);
    } else {
      for (const auto& f : op.request->fields) collect(f.type, reach);
    }
    collect(op.response, reach);
  }
  for (const auto* fault : i.faults) collect(fault, reach);
  std::vector<const TypeInfo*> ordered;
  for (const auto& t : s.types) {
    const TypeInfo* probe = t.base ? t.base : &t;
    if (std::find(reach.begin(), reach.end(), probe) != reach.end()) ordered.push_back(&t);
  }
  return ordered;
}

void logInterface(Store& s, const InterfaceInfo& i) {
  const Settings defaults;
  const std::string ns = namespaceUri(i.ns, defaults);
  auto add = [&](RegistrationKind kind, std::string subject, std::string nsUri, std::string xmlName,
                 std::string value) {
    s.log.push_back({i.name, kind, std::move(subject), std::move(nsUri), std::move(xmlName), std::move(value)});
  };
  add(RegistrationKind::Interface, i.name, ns, "", i.wsdlEncoding);
  if (i.actionsPerOperation) {
    std::string actions;
    for (const auto& op : i.operations) actions += (actions.empty() ? "" : "|") + op.soapAction;
    add(RegistrationKind::SoapActions, i.name, "", "", actions);
  } else {
    add(RegistrationKind::DefaultSoapAction, i.name, "", "", i.defaultSoapAction);
  }
  if (i.style == BindingStyle::DocumentLiteral) {
    add(RegistrationKind::InvokeOption, i.name, "", "", "document");
    add(RegistrationKind::InvokeOption, i.name, "", "", "literal");
  }
  for (const auto& op : i.operations) {
    if (!op.partName.empty()) add(RegistrationKind::ExternalPartName, op.name, "", "", op.partName);
  }
  const auto used = typesOf(s, i);
  for (const TypeInfo* t : used) {
    if (t->isRecord() && !t->isElementClass()) {
      add(t->fault ? RegistrationKind::FaultRecord : RegistrationKind::Record, t->name, namespaceUri(t->ns, defaults),
          t->xmlName, "");
    }
  }
  for (const TypeInfo* t : used) {
    if (t->isElementClass()) {
      add(RegistrationKind::ElementClass, t->name, namespaceUri(t->ns, defaults), t->xmlName, t->base->name);
    }
  }
  for (const TypeInfo* t : used) {
    if (t->literalBody) add(RegistrationKind::SerializeOption, t->name, "", "", "literal body");
  }
  for (const TypeInfo* t : used) {
    if (t->isList())
      add(RegistrationKind::ListType, t->name, namespaceUri(t->ns, defaults), t->xmlName, t->itemType->name);
  }
  for (const TypeInfo* t : used) {
    if (t->isElementClass()) continue;
    for (const auto& f : t->fields) {
      if (f.xmlName != f.name) add(RegistrationKind::ExternalFieldName, t->name + "." + f.name, "", "", f.xmlName);
    }
  }
  for (const TypeInfo* t : used) {
    if (t->isList() && t->inlineItems) add(RegistrationKind::SerializeOption, t->name, "", "", "inline");
  }
  for (const TypeInfo* t : used) {
    TypeInfo* mutableType = s.typeByName.find(t->name)->second;
    mutableType->services.push_back(i.name);
  }
}

std::unique_ptr<Store> build() {
  auto s = std::make_unique<Store>();
  addScalars(*s);
  buildProvider(*s, tables::ecodexTable());
  buildProvider(*s, tables::sifeiTable());
  for (const auto& i : s->interfaces) logInterface(*s, i);
  return s;
}

const Store* store() { return published.load(std::memory_order_acquire); }

}  // namespace

void RegisterAll() {
  static std::once_flag once;
  std::call_once(once, [] {
    static std::unique_ptr<Store> owned = build();
    published.store(owned.get(), std::memory_order_release);
  });
}

bool isRegistered() { return store() != nullptr; }

std::vector<const InterfaceInfo*> interfaces() {
  std::vector<const InterfaceInfo*> out;
  if (const Store* s = store()) {
    for (const auto& i : s->interfaces) out.push_back(&i);
  }
  return out;
}

const InterfaceInfo* findInterface(std::string_view name) {
  if (const Store* s = store()) {
    for (const auto& i : s->interfaces) {
      if (i.name == name) return &i;
    }
  }
  return nullptr;
}

const OperationInfo* findOperation(std::string_view service, std::string_view operationName) {
  const InterfaceInfo* i = findInterface(service);
  return i ? i->operation(operationName) : nullptr;
}

const OperationInfo& operation(std::string_view service, std::string_view operationName) {
  if (!isRegistered()) {
    raise(kind::EStampingContractError,
          "no hay ningún contrato de timbrado registrado (fe::stamping::RegisterAll no se ha ejecutado)");
  }
  const InterfaceInfo* i = findInterface(service);
  if (i == nullptr)
    raise(kind::EStampingContractError, "no hay ningún servicio de timbrado llamado \"" + std::string(service) + "\"");
  const OperationInfo* op = i->operation(operationName);
  if (op == nullptr) {
    raise(kind::EStampingContractError,
          "el servicio " + i->name + " no tiene la operación \"" + std::string(operationName) + "\"");
  }
  return *op;
}

const TypeInfo* findType(std::string_view name) {
  if (const Store* s = store()) {
    if (auto it = s->typeByName.find(name); it != s->typeByName.end()) return it->second;
  }
  return nullptr;
}

std::vector<const TypeInfo*> types() {
  std::vector<const TypeInfo*> out;
  if (const Store* s = store()) {
    for (const auto& t : s->types) out.push_back(&t);
  }
  return out;
}

const char* registrationKindName(RegistrationKind kind) {
  switch (kind) {
    case RegistrationKind::Interface:
      return "interfaz";
    case RegistrationKind::DefaultSoapAction:
      return "acción SOAP por omisión";
    case RegistrationKind::SoapActions:
      return "acciones SOAP";
    case RegistrationKind::InvokeOption:
      return "opción de invocación";
    case RegistrationKind::ExternalPartName:
      return "nombre externo de parte";
    case RegistrationKind::Record:
      return "registro";
    case RegistrationKind::FaultRecord:
      return "registro de fallo";
    case RegistrationKind::ElementClass:
      return "clase de elemento";
    case RegistrationKind::SerializeOption:
      return "opción de serialización";
    case RegistrationKind::ListType:
      return "tipo de lista";
    case RegistrationKind::ExternalFieldName:
      return "nombre externo de campo";
  }
  return "?";
}

const std::vector<Registration>& registrations() {
  static const std::vector<Registration> none;
  const Store* s = store();
  return s ? s->log : none;
}

}  // namespace fe::stamping
