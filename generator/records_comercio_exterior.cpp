// Records 3701 to 3710: the foreign trade complement 2.0 (cce20:ComercioExterior) of a CFDI 4.0
// export, one record per element, segments in the schema's attribute order. The complement's
// children must stand in the schema's order (Emisor, Propietario, Receptor, Destinatario,
// Mercancias) and an element appears in the document where it is first reached, so a record that
// comes too late is refused with its line instead of yielding a document the schema rejects; so is
// a second record of an element the complement has once.
#include "generator/generator_module.h"
#include "generator/record_fields.h"
#include "generator/record_handlers.h"

#include <algorithm>
#include <iterator>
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

constexpr std::string_view kChildOrder[] = {"Emisor", "Propietario", "Receptor", "Destinatario", "Mercancias"};

size_t rankOf(std::string_view element) {
  return static_cast<size_t>(std::find(std::begin(kChildOrder), std::end(kChildOrder), element) -
                             std::begin(kChildOrder));
}

std::shared_ptr<ComercioExterior> complement(const RecordContext& r) {
  return r.comprobante->Get_Complemento()->Get_ComercioExterior();
}

// The complement, once the record's element (`element`, one of kChildOrder) is known to come no
// earlier than any child an earlier line wrote.
std::shared_ptr<ComercioExterior> complementAt(const RecordContext& r, std::string_view element) {
  auto cce = complement(r);
  for (pugi::xml_node child : cce->DOMNode().children())
    if (child.type() == pugi::node_element && rankOf(child.name()) > rankOf(element))
      raise(kind::Exception,
            format(kMsgOutOfOrder, r.line, r.seg(0).c_str(), std::string(element).c_str(), child.name()));
  return cce;
}

// Refuses a record whose element `parent` already has (the schema allows it once).
void requireFirst(const RecordContext& r, const cfdi::TXMLNode& parent, const char* element) {
  if (parent.DOMNode().child(element))
    raise(kind::Exception, format(kMsgWrittenOnce, r.line, r.seg(0).c_str(), element));
}

// The three addresses (issuer, receiver, recipient) carry the same ten attributes.
template <class Domicilio>
constexpr Field<Domicilio> kDomicilioFields[] = {
    {1, &Domicilio::Set_Calle},         {2, &Domicilio::Set_NumeroExterior}, {3, &Domicilio::Set_NumeroInterior},
    {4, &Domicilio::Set_Colonia},       {5, &Domicilio::Set_Localidad},      {6, &Domicilio::Set_Referencia},
    {7, &Domicilio::Set_Municipio},     {8, &Domicilio::Set_Estado},         {9, &Domicilio::Set_Pais},
    {10, &Domicilio::Set_CodigoPostal},
};

// The last item of a run that an earlier record opens: without one, the record names that record.
template <class List>
auto lastOf(const RecordContext& r, const List& list, int opener) {
  if (list->Count() == 0) raise(kind::Exception, format(kMsgOpenerMissing, r.line, r.seg(0).c_str(), opener));
  return list->Get_Item(list->Count() - 1);
}

// The issuer and the receiver: once each, with one attribute of their own (segment 1) ...
template <class Party>
void writeParty(const RecordContext& r, const char* element, std::shared_ptr<Party> (ComercioExterior::*get)(),
                void (Party::*set)(std::string_view)) {
  auto cce = complementAt(r, element);
  requireFirst(r, *cce, element);
  const Field<Party> fields[] = {{1, set}};
  writeIfNotEmpty(r, *(cce.get()->*get)(), fields);
}

// ... and their one address.
template <class Party>
void writePartyDomicilio(const RecordContext& r, const char* element,
                         std::shared_ptr<Party> (ComercioExterior::*get)()) {
  auto party = (complementAt(r, element).get()->*get)();
  requireFirst(r, *party, "Domicilio");
  using Domicilio = typename decltype(party->Get_Domicilio())::element_type;
  writeIfNotEmpty(r, *party->Get_Domicilio(), kDomicilioFields<Domicilio>);
}

}  // namespace

void handleComercioExterior(const RecordContext& r) {
  if (r.flags.FlagComercioExterior20)
    raise(kind::Exception, format(kMsgWrittenOnce, r.line, r.seg(0).c_str(), "ComercioExterior"));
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
  writeParty(r, "Emisor", &ComercioExterior::Get_Emisor, &CceEmisor::Set_Curp);
}

void handleCceEmisorDomicilio(const RecordContext& r) {
  writePartyDomicilio(r, "Emisor", &ComercioExterior::Get_Emisor);
}

void handleCcePropietario(const RecordContext& r) {
  static constexpr Field<CcePropietario> kFields[] = {
      {1, &CcePropietario::Set_NumRegIdTrib},
      {2, &CcePropietario::Set_ResidenciaFiscal},
  };
  writeIfNotEmpty(r, *complementAt(r, "Propietario")->Get_Propietario()->Add(), kFields);
}

void handleCceReceptor(const RecordContext& r) {
  writeParty(r, "Receptor", &ComercioExterior::Get_Receptor, &CceReceptor::Set_NumRegIdTrib);
}

void handleCceReceptorDomicilio(const RecordContext& r) {
  writePartyDomicilio(r, "Receptor", &ComercioExterior::Get_Receptor);
}

void handleCceDestinatario(const RecordContext& r) {
  static constexpr Field<CceDestinatario> kFields[] = {
      {1, &CceDestinatario::Set_NumRegIdTrib},
      {2, &CceDestinatario::Set_Nombre},
  };
  writeIfNotEmpty(r, *complementAt(r, "Destinatario")->Get_Destinatario()->Add(), kFields);
}

void handleCceDestinatarioDomicilio(const RecordContext& r) {
  auto destinatario = lastOf(r, complementAt(r, "Destinatario")->Get_Destinatario(), 3707);
  writeIfNotEmpty(r, *destinatario->Add(),
                  kDomicilioFields<cfdi::TXMLComprobante_Complemento_ComercioExterior_Destinatario_Domicilio>);
}

void handleCceMercancia(const RecordContext& r) {
  static constexpr Field<CceMercancia> kFields[] = {
      {1, &CceMercancia::Set_NoIdentificacion},    {2, &CceMercancia::Set_FraccionArancelaria},
      {3, &CceMercancia::Set_CantidadAduana},      {4, &CceMercancia::Set_UnidadAduana},
      {5, &CceMercancia::Set_ValorUnitarioAduana}, {6, &CceMercancia::Set_ValorDolares},
  };
  writeIfNotEmpty(r, *complementAt(r, "Mercancias")->Get_Mercancias()->Add(), kFields);
}

void handleCceDescripcionesEspecificas(const RecordContext& r) {
  static constexpr Field<CceDescripciones> kFields[] = {
      {1, &CceDescripciones::Set_Marca},
      {2, &CceDescripciones::Set_Modelo},
      {3, &CceDescripciones::Set_SubModelo},
      {4, &CceDescripciones::Set_NumeroSerie},
  };
  writeIfNotEmpty(r, *lastOf(r, complementAt(r, "Mercancias")->Get_Mercancias(), 3709)->Add(), kFields);
}

}  // namespace fe::generator
