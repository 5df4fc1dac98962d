#pragma once
// The transport of a Carta Porte in words. The complement says which transport it uses by the
// element it carries (Autotransporte, TransporteMaritimo, TransporteAereo, TransporteFerroviario),
// not by a code; a dataset that declares the calculated MedioTransporte gets the name of each mode
// whose identifying field is filled (PermSCT, TipoEmbarcacion, NumeroGuia, TipoDeServicio: each
// required by its mode), joined by " / " for a journey that uses several (catalog_texts.cpp fills
// it).
#include "report/data/dataset.h"

#include <string>

namespace fe::report {

// The modes of the current record ("" when none is filled).
std::string transportModes(const Dataset& dataset);

}  // namespace fe::report
