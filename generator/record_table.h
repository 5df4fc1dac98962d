#pragma once
// The layout's record codes: for each, the exact segment count (code included), the item the
// dispatcher addresses before the handler runs, and the handler.
#include "generator/record_context.h"

#include <span>

namespace fe::generator {

// "The last" item a record works on: index Count-1 of the list, at every level named.
enum class Target {
  None,
  LastConcepto,          // last Concepto
  LastParte,             // last Parte of the last Concepto
  LastPercepcion,        // last Percepcion of the payroll Percepciones
  LastOtroPago,          // last OtroPago of the payroll OtrosPagos
  LastPagos,             // last Pagos of Complemento
  LastPago,              // last Pago of the last Pagos
  LastPagoImpuestos,     // last Impuestos of the last Pago of the last Pagos
  LastDoctoRelacionado,  // last DoctoRelacionado of the last Pago of the last Pagos
};

using RecordHandler = void (*)(const RecordContext&);

// The segment count a record must have in each version. A 4.0 record adds trailing segments to
// its 3.3 form, and a 4.0 document accepts both counts, so a host can adopt the optional new fields
// one at a time; a record whose trailing segments carry an attribute 4.0 requires is refused
// without them (required40.h). 0: the record does not exist in that version (its code is not valid
// there).
struct RecordShape {
  int code;
  size_t segments;    // 3.3
  size_t segments40;  // 4.0
  Target target;
  RecordHandler handler;
  // A complement's record that only its opening record can give a home: without the opener the
  // element lands in the CFDI namespace (or under no declared prefix) and the document says
  // something the host never meant. 0: the record needs no opener.
  int opener = 0;
};

// Every record, by ascending code.
std::span<const RecordShape> recordTable();

// The record with this code, or nullptr.
const RecordShape* findRecord(int code);

// Fetches the item a record addresses (nullptr for Target::None). An empty list fails with the
// model's EListError.
std::shared_ptr<cfdi::TXMLNode> fetchTarget(Target target, const cfdi::IXMLComprobante& comprobante);

}  // namespace fe::generator
