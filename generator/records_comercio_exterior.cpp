// Records 3701 to 3710: the foreign trade complement 2.0 (cce20:ComercioExterior) of a CFDI 4.0
// export, one record per element, segments in the schema's attribute order. Their order (which
// record may follow which, and which repeat) is checked before they get here, from the tree in
// record_order.cpp.
#include "generator/generator_module.h"
#include "generator/record_fields.h"
#include "generator/record_handlers.h"

#include <string_view>

namespace fe::generator {

using ComercioExterior = cfdi::TXMLComprobante_Complemento_ComercioExterior;
using CceEmisor = cfdi::TXMLComprobante_Complemento_ComercioExterior_Emisor;
using CcePropietario = cfdi::TXMLComprobante_Complemento_ComercioExterior_Propietario;
using CceReceptor = cfdi::TXMLComprobante_Complemento_ComercioExterior_Receptor;
using CceDestinatario = cfdi::TXMLComprobante_Complemento_ComercioExterior_Destinatario;
using CceMercancia = cfdi::TXMLComprobante_Complemento_ComercioExterior_Mercancias_Mercancia;
using CceDescripciones =
    cfdi::TXMLComprobante_Complemento_ComercioExterior_Mercancias_Mercancia_DescripcionesEspecificas;

namespace {

std::shared_ptr<ComercioExterior> complement(const RecordContext& r) {
  return r.comprobante->Get_Complemento()->Get_ComercioExterior();
}

// The three addresses (issuer, receiver, recipient) carry the same ten attributes.
template <class Domicilio>
constexpr Field<Domicilio> kDomicilioFields[] = {
    {1, &Domicilio::Set_Calle},         {2, &Domicilio::Set_NumeroExterior}, {3, &Domicilio::Set_NumeroInterior},
    {4, &Domicilio::Set_Colonia},       {5, &Domicilio::Set_Localidad},      {6, &Domicilio::Set_Referencia},
    {7, &Domicilio::Set_Municipio},     {8, &Domicilio::Set_Estado},         {9, &Domicilio::Set_Pais},
    {10, &Domicilio::Set_CodigoPostal},
};

// The last item of a run that an earlier record opened (the order check saw that record).
template <class List>
auto lastOf(const List& list) {
  return list->Get_Item(list->Count() - 1);
}

// The issuer and the receiver: once each, with one attribute of their own (segment 1) ...
template <class Party>
void writeParty(const RecordContext& r, std::shared_ptr<Party> (ComercioExterior::*get)(),
                void (Party::*set)(std::string_view)) {
  const Field<Party> fields[] = {{1, set}};
  writeIfNotEmpty(r, *(complement(r).get()->*get)(), fields);
}

// ... and their one address.
template <class Party>
void writePartyDomicilio(const RecordContext& r, std::shared_ptr<Party> (ComercioExterior::*get)()) {
  auto party = (complement(r).get()->*get)();
  using Domicilio = typename decltype(party->Get_Domicilio())::element_type;
  writeIfNotEmpty(r, *party->Get_Domicilio(), kDomicilioFields<Domicilio>);
}

}  // namespace

void handleComercioExterior(const RecordContext& r) {
  r.flags.FlagComercioExterior20 = true;
  static constexpr Field<ComercioExterior> kFields[] = {
      {1, &ComercioExterior::Set_Version},
      {2, &ComercioExterior::Set_MotivoTraslado},
      {3, &ComercioExterior::Set_ClaveDePedimento},
      {4, &ComercioExterior::Set_CertificadoOrigen},
      {5, &ComercioExterior::Set_NumCertificadoOrigen},
      {6, &ComercioExterior::Set_NumeroExportadorConfiable},
      {7, &ComercioExterior::Set_Incoterm},
      {8, &ComercioExterior::Set_Observaciones},
      {9, &ComercioExterior::Set_TipoCambioUSD},
      {10, &ComercioExterior::Set_TotalUSD},
  };
  writeIfNotEmpty(r, *complement(r), kFields);
}

void handleCceEmisor(const RecordContext& r) {
  writeParty(r, &ComercioExterior::Get_Emisor, &CceEmisor::Set_Curp);
}

void handleCceEmisorDomicilio(const RecordContext& r) {
  writePartyDomicilio(r, &ComercioExterior::Get_Emisor);
}

void handleCcePropietario(const RecordContext& r) {
  static constexpr Field<CcePropietario> kFields[] = {
      {1, &CcePropietario::Set_NumRegIdTrib},
      {2, &CcePropietario::Set_ResidenciaFiscal},
  };
  writeIfNotEmpty(r, *complement(r)->Get_Propietario()->Add(), kFields);
}

void handleCceReceptor(const RecordContext& r) {
  writeParty(r, &ComercioExterior::Get_Receptor, &CceReceptor::Set_NumRegIdTrib);
}

void handleCceReceptorDomicilio(const RecordContext& r) {
  writePartyDomicilio(r, &ComercioExterior::Get_Receptor);
}

void handleCceDestinatario(const RecordContext& r) {
  static constexpr Field<CceDestinatario> kFields[] = {
      {1, &CceDestinatario::Set_NumRegIdTrib},
      {2, &CceDestinatario::Set_Nombre},
  };
  writeIfNotEmpty(r, *complement(r)->Get_Destinatario()->Add(), kFields);
}

void handleCceDestinatarioDomicilio(const RecordContext& r) {
  auto destinatario = lastOf(complement(r)->Get_Destinatario());
  writeIfNotEmpty(r, *destinatario->Add(),
                  kDomicilioFields<cfdi::TXMLComprobante_Complemento_ComercioExterior_Destinatario_Domicilio>);
}

void handleCceMercancia(const RecordContext& r) {
  static constexpr Field<CceMercancia> kFields[] = {
      {1, &CceMercancia::Set_NoIdentificacion},    {2, &CceMercancia::Set_FraccionArancelaria},
      {3, &CceMercancia::Set_CantidadAduana},      {4, &CceMercancia::Set_UnidadAduana},
      {5, &CceMercancia::Set_ValorUnitarioAduana}, {6, &CceMercancia::Set_ValorDolares},
  };
  writeIfNotEmpty(r, *complement(r)->Get_Mercancias()->Add(), kFields);
}

void handleCceDescripcionesEspecificas(const RecordContext& r) {
  static constexpr Field<CceDescripciones> kFields[] = {
      {1, &CceDescripciones::Set_Marca},
      {2, &CceDescripciones::Set_Modelo},
      {3, &CceDescripciones::Set_SubModelo},
      {4, &CceDescripciones::Set_NumeroSerie},
  };
  writeIfNotEmpty(r, *lastOf(complement(r)->Get_Mercancias())->Add(), kFields);
}

}  // namespace fe::generator
