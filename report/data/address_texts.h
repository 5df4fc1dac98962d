#pragma once
// A postal address as one printable text. The complements write an address as ten attributes
// (Calle, NumeroExterior, NumeroInterior, Colonia, Localidad, Referencia, Municipio, Estado, Pais,
// CodigoPostal); a dataset that declares them with the calculated field DomicilioTexto gets, for
// its current record, "Calle 12 int. 3, Colonia, Localidad, Municipio, Estado, País, C.P. 42501",
// leaving out the parts that are empty, so that a template prints an address in one box however
// many of its parts a document fills (catalog_texts.cpp fills it).
#include "report/data/dataset.h"

#include <string>

namespace fe::report {

// The printable address of the current record's parts ("" when every part is empty).
std::string printableAddress(const Dataset& dataset);

}  // namespace fe::report
