// Serialisation of requests, responses and faults (envelope.h).
#include "common/error.h"
#include "stamping/envelope.h"
#include "stamping/lexical.h"
#include "stamping/registry.h"
#include "stamping/stamping_error.h"
#include "stamping/xml_writer.h"

#include <limits>

namespace fe::stamping {
namespace {

constexpr std::string_view kEnvPrefix = "SOAP-ENV";
constexpr std::string_view kRpcPrefix = "NS1";   // the service namespace in RPC bodies and fault details
constexpr std::string_view kItemPrefix = "arr";  // list items in a namespace other than their list's

[[noreturn]] void contractError(const std::string& path, const std::string& problem) {
  raise(kind::EStampingContractError, path + ": " + problem);
}

[[noreturn]] void kindMismatch(const std::string& path, const char* wanted, const Value& value) {
  contractError(path, format("se esperaba %s; se recibió %s", wanted, valueKindName(value.kind())));
}

std::string prefixed(std::string_view prefix, std::string_view local) {
  return std::string(prefix) + ":" + std::string(local);
}

// True when a record value may stand for `type`: no type name, the type's own, its base's, or
// that of an element class derived from it.
bool recordFits(const TypeInfo& type, const Value& value) {
  const std::string& name = value.typeName();
  if (name.empty() || name == type.name) return true;
  if (type.base && name == type.base->name) return true;
  const TypeInfo* named = findType(name);
  return named && named->base == &type;
}

void checkText(const std::string& path, std::string_view text) {
  const std::string problem = xmlTextProblem(text);
  if (!problem.empty()) contractError(path, problem);
}

// Writes values as elements, following one binding style.
class ValueWriter {
 public:
  ValueWriter(XmlWriter& out, const Settings& settings, BindingStyle style, std::string defaultNs)
      : out_(out), settings_(settings), style_(style), defaultNs_(std::move(defaultNs)) {}

  // `value` of `type` as the element `qualifiedName`; an absent value becomes xsi:nil.
  void element(const std::string& qualifiedName, const TypeInfo& type, const Value& value, const std::string& path) {
    out_.start(qualifiedName);
    if (value.isAbsent()) {
      out_.attribute("xsi:nil", "true");
      out_.end();
      return;
    }
    if (type.isScalar()) {
      const std::string text = scalarText(type, value, path);
      if (style_ == BindingStyle::RpcEncoded) out_.attribute("xsi:type", prefixed("xsd", type.xsdType()));
      out_.text(text);
    } else if (type.isRecord()) {
      recordContent(type, value, path);
    } else {
      listContent(type, value, path);
    }
    out_.end();
  }

  // The record's attributes and fields, inside an element already started.
  void recordContent(const TypeInfo& type, const Value& value, const std::string& path) {
    if (value.kind() != ValueKind::Record) kindMismatch(path, ("un registro " + type.name).c_str(), value);
    if (!recordFits(type, value)) {
      contractError(path, "se esperaba un registro " + type.name + "; se recibió un registro " + value.typeName());
    }
    for (const auto& f : value.fields()) {
      if (!type.field(f.name)) {
        std::string known;
        for (const auto& field : type.fields) known += (known.empty() ? "" : ", ") + field.name;
        contractError(path, type.name + " no tiene el campo \"" + f.name + "\" (sus campos: " + known + ")");
      }
    }
    const std::string savedDefault = defaultNs_;
    if (style_ == BindingStyle::DocumentLiteral) {
      // Fields are qualified in the record's namespace: make it the default one.
      const std::string ns = namespaceUri(type.ns, settings_);
      if (ns != defaultNs_) {
        out_.attribute("xmlns", ns);
        defaultNs_ = ns;
      }
    } else {
      out_.attribute("xsi:type", prefixed(kRpcPrefix, type.xmlName));
    }
    for (const auto& field : type.fields) {
      const Value& v = value.get(field.name);
      if (v.isAbsent()) continue;
      const std::string fieldPath = path + "/" + field.xmlName;
      if (field.type->isList() && field.type->inlineItems) {
        if (v.kind() != ValueKind::List) kindMismatch(fieldPath, "una lista", v);
        for (size_t i = 0; i < v.items().size(); ++i) {
          element(field.xmlName, *field.type->itemType, v.items()[i], fieldPath + format("[%zu]", i));
        }
      } else {
        element(field.xmlName, *field.type, v, fieldPath);
      }
    }
    defaultNs_ = savedDefault;
  }

  // A wrapped list's items, inside the list element already started.
  void listContent(const TypeInfo& type, const Value& value, const std::string& path) {
    if (value.kind() != ValueKind::List) kindMismatch(path, "una lista", value);
    std::string itemName = type.itemXmlName;
    if (style_ == BindingStyle::DocumentLiteral) {
      const std::string itemNs = namespaceUri(type.itemNs, settings_);
      if (itemNs != defaultNs_) {
        out_.attribute("xmlns:" + std::string(kItemPrefix), itemNs);
        itemName = prefixed(kItemPrefix, itemName);
      }
    }
    for (size_t i = 0; i < value.items().size(); ++i) {
      element(itemName, *type.itemType, value.items()[i], path + format("[%zu]", i));
    }
  }

  std::string scalarText(const TypeInfo& type, const Value& value, const std::string& path) const {
    switch (type.kind) {
      case TypeKind::Text:
        if (value.kind() != ValueKind::Text) kindMismatch(path, "text", value);
        checkText(path, value.asText());
        return value.asText();
      case TypeKind::Int32: {
        if (value.kind() != ValueKind::Int32 && value.kind() != ValueKind::Int64) kindMismatch(path, "int32", value);
        const std::int64_t n = value.asInt64();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
          contractError(path,
                        format("%lld no cabe en el campo int32 (-2147483648 a 2147483647)", static_cast<long long>(n)));
        }
        return formatInt(n);
      }
      case TypeKind::Int64:
        if (value.kind() != ValueKind::Int32 && value.kind() != ValueKind::Int64) kindMismatch(path, "int64", value);
        return formatInt(value.asInt64());
      case TypeKind::Boolean:
        if (value.kind() != ValueKind::Boolean) kindMismatch(path, "boolean", value);
        return formatBoolean(value.asBoolean());
      case TypeKind::DateTime: {
        if (value.kind() != ValueKind::DateTime) kindMismatch(path, "dateTime", value);
        const std::string problem = dateTimeProblem(value.asDateTime());
        if (!problem.empty()) contractError(path, "fecha y hora no válida: " + problem);
        return formatDateTime(value.asDateTime());
      }
      case TypeKind::Bytes:
        if (value.kind() != ValueKind::Bytes) kindMismatch(path, "bytes", value);
        return encodeBase64(value.asBytes());
      case TypeKind::Record:
      case TypeKind::List:
        break;
    }
    contractError(path, "no es un valor simple");
  }

 private:
  XmlWriter& out_;
  const Settings& settings_;
  BindingStyle style_;
  std::string defaultNs_;
};

void openEnvelope(XmlWriter& out, const InterfaceInfo& service) {
  const bool rpc = service.style == BindingStyle::RpcEncoded;
  out.declaration(service.wsdlEncoding);
  out.start(prefixed(kEnvPrefix, "Envelope"));
  out.attribute("xmlns:" + std::string(kEnvPrefix), kSoapEnvelopeNamespace);
  out.attribute("xmlns:xsd", kXmlSchemaNamespace);
  out.attribute("xmlns:xsi", kXmlSchemaInstanceNamespace);
  if (rpc) out.attribute("xmlns:SOAP-ENC", kSoapEncodingNamespace);
  out.start(prefixed(kEnvPrefix, "Body"));
  if (rpc) out.attribute(prefixed(kEnvPrefix, "encodingStyle"), kSoapEncodingNamespace);
}

std::string closeEnvelope(XmlWriter& out) {
  out.end();  // Body
  out.end();  // Envelope
  return out.finish();
}

// The body element of a document/literal message: the record as its literal element.
void literalBody(XmlWriter& out, const Settings& settings, const TypeInfo& type, const Value& value) {
  ValueWriter writer(out, settings, BindingStyle::DocumentLiteral, "");
  if (value.kind() != ValueKind::Record) kindMismatch(type.xmlName, ("un registro " + type.name).c_str(), value);
  out.start(type.xmlName);
  writer.recordContent(type, value, type.xmlName);
  out.end();
}

void requireRegistered(const OperationInfo& operation) {
  if (operation.service == nullptr || operation.request == nullptr || operation.response == nullptr) {
    raise(kind::EStampingContractError, "la operación " + operation.name + " no es una operación registrada");
  }
}

}  // namespace

Envelope serializeRequest(const OperationInfo& operation, const Value& request, const Settings& settings) {
  requireRegistered(operation);
  const InterfaceInfo& service = *operation.service;
  XmlWriter out;
  openEnvelope(out, service);
  if (service.style == BindingStyle::DocumentLiteral) {
    literalBody(out, settings, *operation.request, request);
  } else {
    const std::string ns = namespaceUri(service.ns, settings);
    out.start(prefixed(kRpcPrefix, operation.name));
    out.attribute("xmlns:" + std::string(kRpcPrefix), ns);
    if (request.kind() != ValueKind::Record) kindMismatch(operation.name, "un registro de parámetros", request);
    if (!request.typeName().empty() && request.typeName() != operation.name) {
      contractError(operation.name, "se esperaban los parámetros de " + operation.name + "; se recibió un registro " +
                                        request.typeName());
    }
    // The operation element's own xsi:type is not written: only its accessors are typed.
    ValueWriter writer(out, settings, BindingStyle::RpcEncoded, "");
    const TypeInfo& params = *operation.request;
    for (const auto& f : request.fields()) {
      if (!params.field(f.name))
        contractError(operation.name, operation.name + " no tiene el parámetro \"" + f.name + "\"");
    }
    for (const auto& field : params.fields) {
      const Value& v = request.get(field.name);
      if (v.isAbsent()) continue;
      const std::string path = operation.name + "/" + field.xmlName;
      if (field.type->isList() && field.type->inlineItems) {
        if (v.kind() != ValueKind::List) kindMismatch(path, "una lista", v);
        for (size_t i = 0; i < v.items().size(); ++i) {
          writer.element(field.xmlName, *field.type->itemType, v.items()[i], path + format("[%zu]", i));
        }
      } else {
        writer.element(field.xmlName, *field.type, v, path);
      }
    }
    out.end();
  }
  return {operation.soapAction, closeEnvelope(out)};
}

std::string serializeResponse(const OperationInfo& operation, const Value& response, const Settings& settings) {
  requireRegistered(operation);
  const InterfaceInfo& service = *operation.service;
  XmlWriter out;
  openEnvelope(out, service);
  if (service.style == BindingStyle::DocumentLiteral) {
    literalBody(out, settings, *operation.response, response);
  } else {
    out.start(prefixed(kRpcPrefix, operation.responseElement));
    out.attribute("xmlns:" + std::string(kRpcPrefix), namespaceUri(service.ns, settings));
    ValueWriter writer(out, settings, BindingStyle::RpcEncoded, "");
    const TypeInfo& result = *operation.response;
    const std::string path = operation.responseElement + "/" + operation.resultName;
    if (!response.isAbsent()) {
      if (result.isList() && result.inlineItems) {
        if (response.kind() != ValueKind::List) kindMismatch(path, "una lista", response);
        for (size_t i = 0; i < response.items().size(); ++i) {
          writer.element(operation.resultName, *result.itemType, response.items()[i], path + format("[%zu]", i));
        }
      } else {
        writer.element(operation.resultName, result, response, path);
      }
    }
    out.end();
  }
  return closeEnvelope(out);
}

std::string serializeFault(const OperationInfo& operation, const Fault& fault, const Settings& settings) {
  requireRegistered(operation);
  const InterfaceInfo& service = *operation.service;
  checkText("Fault/faultstring", fault.faultString);
  checkText("Fault/faultactor", fault.faultActor);
  if (fault.faultCode.empty() || fault.faultCode.find(':') != std::string::npos) {
    raise(kind::EStampingContractError, "Fault/faultcode: \"" + fault.faultCode + "\" no es un nombre local");
  }
  XmlWriter out;
  openEnvelope(out, service);
  out.start(prefixed(kEnvPrefix, "Fault"));
  out.start("faultcode");
  if (fault.faultCodeNamespace == kSoapEnvelopeNamespace) {
    out.text(prefixed(kEnvPrefix, fault.faultCode));
  } else if (fault.faultCodeNamespace.empty()) {
    out.text(fault.faultCode);
  } else {
    out.attribute("xmlns:fc", fault.faultCodeNamespace);
    out.text(prefixed("fc", fault.faultCode));
  }
  out.end();
  out.start("faultstring");
  out.text(fault.faultString);
  out.end();
  if (!fault.faultActor.empty()) {
    out.start("faultactor");
    out.text(fault.faultActor);
    out.end();
  }
  if (!fault.detail.isAbsent()) {
    const std::string path = "Fault/detail";
    if (fault.detail.kind() != ValueKind::Record) kindMismatch(path, "un registro de fallo", fault.detail);
    const TypeInfo* type = nullptr;
    for (const TypeInfo* f : service.faults) {
      if (recordFits(*f, fault.detail) && !fault.detail.typeName().empty()) type = f;
    }
    if (type == nullptr) {
      std::string known;
      for (const TypeInfo* f : service.faults) known += (known.empty() ? "" : ", ") + f->name;
      contractError(path, "\"" + fault.detail.typeName() + "\" no es un registro de fallo del servicio " +
                              service.name + " (" + known + ")");
    }
    out.start("detail");
    const std::string ns = namespaceUri(type->ns, settings);
    if (service.style == BindingStyle::DocumentLiteral) {
      ValueWriter writer(out, settings, BindingStyle::DocumentLiteral, "");
      out.start(type->xmlName);
      writer.recordContent(*type, fault.detail, path + "/" + type->xmlName);
    } else {
      ValueWriter writer(out, settings, BindingStyle::RpcEncoded, "");
      out.start(prefixed(kRpcPrefix, type->xmlName));
      out.attribute("xmlns:" + std::string(kRpcPrefix), ns);
      writer.recordContent(*type, fault.detail, path + "/" + type->xmlName);
    }
    out.end();
    out.end();  // detail
  }
  out.end();  // Fault
  return closeEnvelope(out);
}

}  // namespace fe::stamping
