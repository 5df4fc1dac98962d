#pragma once
// The registry of the stamping contracts: the five Ecodex services and SIFEI.
//
// RegisterAll() fills it once for the life of the process; later calls do nothing. Registration
// has no other effect: no file, network or global state outside this registry is touched. Before
// RegisterAll() the registry is empty and the look-ups below find nothing.

#include "stamping/contracts.h"

#include <string>
#include <string_view>
#include <vector>

namespace fe::stamping {

// Registers every interface, operation, SOAP action, option, record, fault record, element
// class and list type of the providers' services. Idempotent and safe to call from several threads.
void RegisterAll();

bool isRegistered();

// The registered interfaces, Ecodex's five in the providers' published order, then SIFEI.
std::vector<const InterfaceInfo*> interfaces();
const InterfaceInfo* findInterface(std::string_view name);
const OperationInfo* findOperation(std::string_view service, std::string_view operation);
// As findOperation, but raises EStampingContractError naming what is missing.
const OperationInfo& operation(std::string_view service, std::string_view operation);

// A registered type (record, fault record, element class, list type) by name, or nullptr.
const TypeInfo* findType(std::string_view name);
// Every registered type, in registration order (scalars are not registered types).
std::vector<const TypeInfo*> types();

// One line of the registration log: what a service registered, in registration order
// (interface, SOAP actions, invoke options, part names, types, serialisation options, list types,
// external field names).
enum class RegistrationKind {
  Interface,          // subject = interface; ns; value = WSDL encoding
  DefaultSoapAction,  // subject = interface; value = the action (may be empty or hold the marker)
  SoapActions,        // subject = interface; value = "|"-joined actions in operation order
  InvokeOption,       // subject = interface; value = "document" or "literal"
  ExternalPartName,   // subject = operation; value = "parameters"
  Record,             // subject = type; ns, xmlName
  FaultRecord,        // subject = type; ns, xmlName
  ElementClass,       // subject = type; ns, xmlName (its base's); value = base
  SerializeOption,    // subject = type; value = "literal body" or "inline"
  ListType,           // subject = type; ns, xmlName; value = item type
  ExternalFieldName,  // subject = type.field; value = XML name
};

const char* registrationKindName(RegistrationKind kind);

struct Registration {
  std::string service;
  RegistrationKind kind;
  std::string subject;
  std::string ns;  // namespace URI under the default settings, where the registration has one
  std::string xmlName;
  std::string value;
};

// Everything registered, per service in registration order; empty before RegisterAll().
const std::vector<Registration>& registrations();

}  // namespace fe::stamping
