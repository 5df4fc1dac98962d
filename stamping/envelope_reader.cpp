// Parsing of requests, responses and faults (envelope.h).
#include "common/error.h"
#include "common/xml_position.h"
#include "stamping/envelope.h"
#include "stamping/lexical.h"
#include "stamping/stamping_error.h"
#include "stamping/xml_reader.h"

#include <pugixml.hpp>

#include <sstream>

namespace fe::stamping {
namespace {

[[noreturn]] void envelopeError(const std::string& path, const std::string& problem) {
  raise(kind::ESOAPEnvelopeError, path + ": " + problem);
}

bool isXmlSpaceOnly(std::string_view text) { return trimXmlSpace(text).empty(); }

// The parsed envelope and the one element its Body holds.
struct OpenEnvelope {
  pugi::xml_document document;
  pugi::xml_node payload;
  QName payloadName;
};

void openEnvelope(std::string_view text, OpenEnvelope& open) {
  if (isXmlSpaceOnly(text)) envelopeError("Envelope", "el sobre está vacío");
  // Fragment mode keeps text outside the document element, so that it can be refused below.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype | pugi::parse_fragment |
                           pugi::parse_declaration;
  const pugi::xml_parse_result parsed =
      open.document.load_buffer(text.data(), text.size(), options, pugi::encoding_auto);
  if (!parsed) {
    envelopeError("Envelope",
                  "el sobre " + notValidXmlAt(text, parsed.offset, xmlLibrarySays("pugixml", parsed.description())));
  }
  pugi::xml_node root;
  for (pugi::xml_node n : open.document.children()) {
    switch (n.type()) {
      case pugi::node_declaration:
        if (n != open.document.first_child()) envelopeError("Envelope", "la declaración XML no está al principio");
        break;
      case pugi::node_doctype:
        envelopeError("Envelope", "un mensaje SOAP no puede contener una declaración de tipo de documento");
      case pugi::node_element:
        if (root)
          envelopeError("Envelope", std::string("un segundo elemento de documento <") + n.name() + "> sigue al sobre");
        root = n;
        break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        if (!isXmlSpaceOnly(n.value())) {
          std::string shown(trimXmlSpace(n.value()));
          if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
          envelopeError("Envelope", "texto fuera del elemento de documento: \"" + shown + "\"");
        }
        break;
      default:
        break;
    }
  }
  if (!root) envelopeError("Envelope", "el texto no tiene ningún elemento");
  const QName rootName = elementName(root, "Envelope");
  if (rootName.local == "Envelope" && rootName.ns == kSoap12EnvelopeNamespace) {
    envelopeError("Envelope", "es un sobre de SOAP 1.2; los servicios de timbrado hablan SOAP 1.1 (" +
                                  std::string(kSoapEnvelopeNamespace) + ")");
  }
  if (rootName != QName{std::string(kSoapEnvelopeNamespace), "Envelope"}) {
    envelopeError("Envelope", "el elemento de documento es " + describeQName(rootName) + ", no {" +
                                  std::string(kSoapEnvelopeNamespace) + "}Envelope");
  }

  pugi::xml_node body;
  bool seenHeader = false;
  for (pugi::xml_node child : childElements(root, "Envelope")) {
    const QName name = elementName(child, "Envelope");
    const bool soap = name.ns == kSoapEnvelopeNamespace;
    if (soap && name.local == "Header") {
      if (seenHeader || body) envelopeError("Envelope/Header", "el Header debe venir una sola vez, antes del Body");
      seenHeader = true;
      for (pugi::xml_node entry : childElements(child, "Envelope/Header")) {
        const auto must = attributeValue(entry, kSoapEnvelopeNamespace, "mustUnderstand", "Envelope/Header");
        if (must && (trimXmlSpace(*must) == "1" || trimXmlSpace(*must) == "true")) {
          envelopeError("Envelope/Header", "la entrada de encabezado " +
                                               describeQName(elementName(entry, "Envelope/Header")) +
                                               " debe entenderse, y no se admiten entradas de encabezado");
        }
      }
    } else if (soap && name.local == "Body") {
      if (body) envelopeError("Envelope/Body", "el sobre tiene dos Body");
      body = child;
    } else if (!body) {
      envelopeError("Envelope", "elemento inesperado " + describeQName(name) + " antes del Body");
    }
  }
  if (!body) envelopeError("Envelope", "el sobre no tiene Body");
  const auto entries = childElements(body, "Envelope/Body");
  if (entries.empty()) envelopeError("Envelope/Body", "el Body está vacío");
  if (entries.size() > 1) {
    envelopeError("Envelope/Body", format("el Body tiene %zu elementos; se esperaba uno (no se admiten valores "
                                          "con referencias múltiples)",
                                          entries.size()));
  }
  open.payload = entries.front();
  open.payloadName = elementName(open.payload, "Envelope/Body");
}

// Reads values from elements, following one binding style.
class ValueReader {
 public:
  ValueReader(const Settings& settings, BindingStyle style) : settings_(settings), style_(style) {}

  Value element(pugi::xml_node node, const TypeInfo& type, const std::string& path) const {
    if (attributeValue(node, "", "href", path)) {
      envelopeError(path, "no se admiten valores con referencias múltiples (href)");
    }
    if (const auto nil = attributeValue(node, kXmlSchemaInstanceNamespace, "nil", path)) {
      const std::string_view flag = trimXmlSpace(*nil);
      if (flag == "true" || flag == "1") {
        for (pugi::xml_node child : node.children()) {
          const bool text = child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata;
          if (child.type() == pugi::node_element || (text && !isXmlSpaceOnly(child.value()))) {
            envelopeError(path, "un elemento marcado xsi:nil tiene contenido");
          }
        }
        return {};
      }
    }
    if (type.isScalar()) return scalar(textContent(node, path), type, path);
    if (type.isRecord()) return record(node, type, path);
    return list(node, type, path);
  }

  Value record(pugi::xml_node node, const TypeInfo& type, const std::string& path) const {
    Value out = Value::record(type.isElementClass() ? type.base->name : type.name);
    const std::string recordNs = namespaceUri(type.ns, settings_);
    for (pugi::xml_node child : childElements(node, path)) {
      const QName name = elementName(child, path);
      const FieldInfo* field = nullptr;
      for (const auto& f : type.fields) {
        if (f.xmlName == name.local) field = &f;
      }
      if (field == nullptr) continue;  // unknown elements are skipped, as SOAP run-times do
      const std::string fieldPath = path + "/" + field->xmlName;
      const bool nsFits =
          style_ == BindingStyle::DocumentLiteral ? name.ns == recordNs : (name.ns.empty() || name.ns == recordNs);
      if (!nsFits) {
        envelopeError(fieldPath, "el elemento está en el espacio de nombres \"" + name.ns + "\"; se esperaba \"" +
                                     (style_ == BindingStyle::DocumentLiteral ? recordNs : std::string()) + "\"");
      }
      if (field->type->isList() && field->type->inlineItems) {
        Value items = out.get(field->name);
        if (items.isAbsent()) items = Value::list();
        items.items().push_back(
            element(child, *field->type->itemType, fieldPath + format("[%zu]", items.items().size())));
        out.set(field->name, std::move(items));
        continue;
      }
      for (const auto& f : out.fields()) {
        if (f.name == field->name) envelopeError(fieldPath, "el campo aparece dos veces");
      }
      out.set(field->name, element(child, *field->type, fieldPath));
    }
    // Inline lists with no item read back as empty lists.
    for (const auto& f : type.fields) {
      if (f.type->isList() && f.type->inlineItems && out.get(f.name).isAbsent()) out.set(f.name, Value::list());
    }
    return out;
  }

  Value list(pugi::xml_node node, const TypeInfo& type, const std::string& path) const {
    Value out = Value::list();
    const QName itemName{style_ == BindingStyle::DocumentLiteral ? namespaceUri(type.itemNs, settings_) : std::string(),
                         type.itemXmlName};
    for (pugi::xml_node child : childElements(node, path)) {
      const std::string itemPath = path + format("[%zu]", out.items().size());
      const QName name = elementName(child, itemPath);
      if (name != itemName) {
        envelopeError(itemPath, "se esperaba el elemento de lista " + describeQName(itemName) + "; se encontró " +
                                    describeQName(name));
      }
      out.items().push_back(element(child, *type.itemType, itemPath));
    }
    return out;
  }

  static Value scalar(const std::string& text, const TypeInfo& type, const std::string& path) {
    try {
      switch (type.kind) {
        case TypeKind::Text:
          return Value::text(text);
        case TypeKind::Int32:
          return Value::int32(parseInt32(text));
        case TypeKind::Int64:
          return Value::int64(parseInt64(text));
        case TypeKind::Boolean:
          return Value::boolean(parseBoolean(text));
        case TypeKind::DateTime:
          return Value::dateTime(parseDateTime(text));
        case TypeKind::Bytes:
          return Value::bytes(decodeBase64(text));
        case TypeKind::Record:
        case TypeKind::List:
          break;
      }
    } catch (const Error& e) {
      // The conversion's own message, with where it happened.
      envelopeError(path, e.message());
    }
    envelopeError(path, "no es un valor simple");
  }

 private:
  const Settings& settings_;
  BindingStyle style_;
};

QName expectedName(const std::string& ns, const std::string& local) { return {ns, local}; }

void expectPayload(const OpenEnvelope& open, const QName& wanted, const char* what) {
  if (open.payloadName == wanted) return;
  if (open.payloadName == QName{std::string(kSoapEnvelopeNamespace), "Fault"}) {
    envelopeError("Envelope/Body", std::string("el sobre trae un Fault, no ") + what);
  }
  envelopeError("Envelope/Body", "se esperaba " + std::string(what) + " " + describeQName(wanted) + "; se encontró " +
                                     describeQName(open.payloadName));
}

// A child of the Fault by local name; SOAP 1.1 leaves them unqualified (some services qualify
// them with the envelope namespace, which is accepted too).
pugi::xml_node faultPart(const std::vector<pugi::xml_node>& parts, std::string_view local) {
  for (pugi::xml_node part : parts) {
    const QName name = elementName(part, "Fault");
    if (name.local == local && (name.ns.empty() || name.ns == kSoapEnvelopeNamespace)) return part;
  }
  return {};
}

Fault readFault(const OperationInfo& operation, pugi::xml_node node, const Settings& settings) {
  const InterfaceInfo& service = *operation.service;
  Fault fault;
  const auto parts = childElements(node, "Fault");
  const pugi::xml_node code = faultPart(parts, "faultcode");
  if (!code) envelopeError("Fault", "el Fault no tiene faultcode");
  const QName codeName = resolveQNameText(code, textContent(code, "Fault/faultcode"), "Fault/faultcode");
  fault.faultCode = codeName.local;
  fault.faultCodeNamespace = codeName.ns;
  const pugi::xml_node string = faultPart(parts, "faultstring");
  if (!string) envelopeError("Fault", "el Fault no tiene faultstring");
  fault.faultString = textContent(string, "Fault/faultstring");
  if (const pugi::xml_node actor = faultPart(parts, "faultactor"))
    fault.faultActor = textContent(actor, "Fault/faultactor");
  const pugi::xml_node detail = faultPart(parts, "detail");
  if (!detail) return fault;

  std::ostringstream raw;
  for (pugi::xml_node child : detail.children()) child.print(raw, "", pugi::format_raw);
  fault.rawDetail = raw.str();
  const auto entries = childElements(detail, "Fault/detail");
  if (entries.empty()) return fault;
  const QName entryName = elementName(entries.front(), "Fault/detail");
  for (const TypeInfo* type : service.faults) {
    if (QName{namespaceUri(type->ns, settings), type->xmlName} != entryName) continue;
    const ValueReader reader(settings, service.style);
    fault.detail = reader.record(entries.front(), *type, "Fault/detail/" + type->xmlName);
    fault.detailType = type->name;
    break;
  }
  return fault;
}

void requireRegistered(const OperationInfo& operation) {
  if (operation.service == nullptr || operation.request == nullptr || operation.response == nullptr) {
    raise(kind::EStampingContractError, "la operación " + operation.name + " no es una operación registrada");
  }
}

}  // namespace

Value parseRequest(const OperationInfo& operation, std::string_view envelope, const Settings& settings) {
  requireRegistered(operation);
  const InterfaceInfo& service = *operation.service;
  OpenEnvelope open;
  openEnvelope(envelope, open);
  const TypeInfo& type = *operation.request;
  const ValueReader reader(settings, service.style);
  if (service.style == BindingStyle::DocumentLiteral) {
    expectPayload(open, expectedName(namespaceUri(type.ns, settings), type.xmlName), "la solicitud");
    return reader.record(open.payload, type, type.xmlName);
  }
  expectPayload(open, expectedName(namespaceUri(service.ns, settings), operation.name), "la solicitud");
  return reader.record(open.payload, type, operation.name);
}

Response parseResponse(const OperationInfo& operation, std::string_view envelope, const Settings& settings) {
  requireRegistered(operation);
  const InterfaceInfo& service = *operation.service;
  OpenEnvelope open;
  openEnvelope(envelope, open);
  Response response;
  if (open.payloadName == QName{std::string(kSoapEnvelopeNamespace), "Fault"}) {
    response.fault = readFault(operation, open.payload, settings);
    return response;
  }
  const TypeInfo& type = *operation.response;
  const ValueReader reader(settings, service.style);
  if (service.style == BindingStyle::DocumentLiteral) {
    expectPayload(open, expectedName(namespaceUri(type.ns, settings), type.xmlName), "la respuesta");
    response.result = reader.record(open.payload, type, type.xmlName);
    return response;
  }
  expectPayload(open, expectedName(namespaceUri(service.ns, settings), operation.responseElement), "la respuesta");
  const auto accessors = childElements(open.payload, operation.responseElement);
  if (type.isList() && type.inlineItems) {
    Value items = Value::list();
    for (pugi::xml_node accessor : accessors) {
      const std::string path =
          operation.responseElement + "/" + operation.resultName + format("[%zu]", items.items().size());
      items.items().push_back(reader.element(accessor, *type.itemType, path));
    }
    response.result = std::move(items);
    return response;
  }
  if (accessors.size() > 1) {
    envelopeError(operation.responseElement,
                  format("%zu elementos de resultado; la operación devuelve un solo valor", accessors.size()));
  }
  if (!accessors.empty()) {
    response.result = reader.element(accessors.front(), type, operation.responseElement + "/" + operation.resultName);
  }
  return response;
}

}  // namespace fe::stamping
