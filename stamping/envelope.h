#pragma once
// SOAP 1.1 envelopes for the registered operations. No transport: the caller sends
// Envelope::text with the SOAP action Envelope::soapAction and hands the reply to parseResponse.
//
// Ecodex operations are document/literal: the body holds the request (response) record as its
// literal element in the Ecodex namespace, the fields qualified in that namespace. SIFEI
// operations are RPC/encoded: the body holds an element named after the operation in the SIFEI
// namespace with one unqualified, xsi:typed accessor per parameter; the reply element is
// "<operation>Response" holding the result as "return". Lists marked inline (Array_Of_string)
// repeat their items under the field's name without a wrapper.
//
// Request values are records of the operation's request type (SIFEI: a record named after the
// operation, one field per parameter). The response of an Ecodex operation reads back as its
// response record; that of a SIFEI operation as the bare result value.
//
// Errors: a value that does not fit the contract raises EStampingContractError; an envelope that
// is malformed or does not match the operation raises ESOAPEnvelopeError. Messages start with
// the path of the offending element ("RespuestaTimbraXML/TransaccionID: ...").

#include "stamping/contracts.h"
#include "stamping/namespaces.h"
#include "stamping/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace fe::stamping {

struct Envelope {
  std::string soapAction;  // value of the SOAPAction HTTP header (may be empty)
  std::string text;        // the envelope, UTF-8
};

struct Fault {
  std::string faultCode = "Server";  // local part of faultcode ("Client", "Server", ...)
  std::string faultCodeNamespace = std::string(kSoapEnvelopeNamespace);
  std::string faultString;
  std::string faultActor;  // empty when absent
  // The fault record carried in the detail ("FallaServicio", "SifeiException") and its value;
  // empty and absent when the fault has no detail or one the operation's service does not
  // declare.
  std::string detailType;
  Value detail;
  // The detail's content as received, for diagnostics (empty when there is no detail).
  std::string rawDetail;
};

struct Response {
  Value result;                // the response record (Ecodex) or result (SIFEI); absent for a fault
  std::optional<Fault> fault;  // set when the envelope carries a SOAP fault

  bool isFault() const { return fault.has_value(); }
};

// Client side.
Envelope serializeRequest(const OperationInfo& operation, const Value& request, const Settings& settings = {});
Response parseResponse(const OperationInfo& operation, std::string_view envelope, const Settings& settings = {});

// Service side (for round trips and test doubles).
Value parseRequest(const OperationInfo& operation, std::string_view envelope, const Settings& settings = {});
std::string serializeResponse(const OperationInfo& operation, const Value& response, const Settings& settings = {});
// The detail, when present, must be a record of one of the service's fault records (or their
// element classes).
std::string serializeFault(const OperationInfo& operation, const Fault& fault, const Settings& settings = {});

}  // namespace fe::stamping
