// The record table and the dispatcher ProcesaLinea.
#include "generator/record_table.h"

#include "common/encoding.h"
#include "common/error.h"
#include "generator/cfdi_version.h"
#include "generator/generator_module.h"
#include "generator/record_code.h"
#include "generator/record_handlers.h"
#include "generator/required40.h"
#include "generator/segments.h"

#include <algorithm>
#include <iterator>

namespace fe::generator {
namespace {

// Sorted by code: findRecord searches it.
constexpr RecordShape kRecords[] = {
    {0, 4, 4, Target::None, handleHeaderLine},
    {100, 17, 18, Target::None, handleComprobante},
    {105, 0, 4, Target::None, handleInformacionGlobal},
    {110, 3, 3, Target::None, handleCfdiRelacionado},
    {111, 0, 3, Target::None, handleCfdiRelacionadosGrupo},
    {120, 4, 5, Target::None, handleEmisor},
    {130, 6, 8, Target::None, handleReceptor},
    {1000, 10, 11, Target::None, handleConcepto},
    {1010, 6, 6, Target::LastConcepto, handleConceptoTraslado},
    {1020, 6, 6, Target::LastConcepto, handleConceptoRetencion},
    {1030, 6, 6, Target::LastConcepto, handleConceptoInformacionAduanera},
    {1040, 3, 3, Target::LastConcepto, handleConceptoCuentaPredial},
    {1050, 0, 5, Target::LastConcepto, handleConceptoACuentaTerceros},
    {1110, 7, 7, Target::LastConcepto, handleConceptoInstEducativas},
    {1900, 8, 8, Target::LastConcepto, handleConceptoParte},
    {1901, 2, 2, Target::LastParte, handleParteInformacionAduanera},
    {2000, 3, 3, Target::None, handleImpuestosRetencion},
    {2001, 2, 2, Target::None, handleTotalImpuestosRetenidos},
    {2010, 5, 6, Target::None, handleImpuestosTraslado},
    {2011, 2, 2, Target::None, handleTotalImpuestosTrasladados},
    {3000, 10, 10, Target::None, handleNomina},
    {3101, 4, 4, Target::None, handleNominaEmisor, 3000},
    {3102, 3, 3, Target::None, handleNominaEntidadSNCF, 3000},
    {3103, 19, 19, Target::None, handleNominaReceptor, 3000},
    {3104, 3, 3, Target::None, handleNominaSubContratacion, 3000},
    {3105, 6, 6, Target::None, handleNominaPercepciones, 3000},
    {3106, 6, 6, Target::None, handleNominaPercepcion, 3000},
    {3107, 3, 3, Target::LastPercepcion, handleNominaAccionesOTitulos, 3000},
    {3108, 5, 5, Target::LastPercepcion, handleNominaHorasExtra, 3000},
    {3109, 6, 6, Target::None, handleNominaJubilacionPensionRetiro, 3000},
    {3110, 6, 6, Target::None, handleNominaSeparacionIndemnizacion, 3000},
    {3111, 3, 3, Target::None, handleNominaDeducciones, 3000},
    {3112, 5, 5, Target::None, handleNominaDeduccion, 3000},
    {3113, 5, 5, Target::None, handleNominaOtroPago, 3000},
    {3114, 2, 2, Target::LastOtroPago, handleNominaSubsidioAlEmpleo, 3000},
    {3115, 4, 4, Target::LastOtroPago, handleNominaCompensacionSaldosAFavor, 3000},
    {3116, 4, 4, Target::None, handleNominaIncapacidad, 3000},
    {3201, 5, 5, Target::None, handleDonatarias},
    {3301, 2, 2, Target::None, handlePagos},
    {3302, 16, 16, Target::LastPagos, handlePago},
    {3303, 11, 12, Target::LastPago, handlePagoDoctoRelacionado},
    {3304, 2, 0, Target::LastPago, handlePagoImpuestos},
    {3305, 2, 0, Target::LastPagoImpuestos, handlePagoTotalImpuestosTrasladados},
    {3306, 3, 0, Target::LastPagoImpuestos, handlePagoRetencion},
    {3307, 5, 0, Target::LastPagoImpuestos, handlePagoTraslado},
    {3310, 0, 12, Target::LastPagos, handlePagosTotales},
    {3311, 0, 6, Target::LastDoctoRelacionado, handleDoctoRelacionadoRetencion},
    {3312, 0, 6, Target::LastDoctoRelacionado, handleDoctoRelacionadoTraslado},
    {3313, 0, 3, Target::LastPago, handlePagoRetencionP},
    {3314, 0, 6, Target::LastPago, handlePagoTrasladoP},
    {3401, 12, 12, Target::None, handleParcialesConstruccion},
    {3501, 4, 4, Target::None, handleImpuestosLocales},
    {3502, 4, 4, Target::None, handleRetencionesLocales, 3501},
    {3503, 4, 4, Target::None, handleTrasladosLocales, 3501},
    // Carta Porte 3.1 (4.0 only): their order, the opener included, is checked by record_order.cpp.
    {3600, 0, 11, Target::None, handleCartaPorte},
    {3601, 0, 2, Target::None, handleCartaPorteRegimenAduanero},
    {3602, 0, 13, Target::None, handleCartaPorteUbicacion},
    {3603, 0, 11, Target::None, handleCartaPorteUbicacionDomicilio},
    {3610, 0, 7, Target::None, handleCartaPorteMercancias},
    {3611, 0, 39, Target::None, handleCartaPorteMercancia},
    {3612, 0, 5, Target::None, handleCartaPorteDocumentacionAduanera},
    {3613, 0, 4, Target::None, handleCartaPorteGuiaIdentificacion},
    {3614, 0, 5, Target::None, handleCartaPorteCantidadTransporta},
    {3615, 0, 6, Target::None, handleCartaPorteDetalleMercancia},
    {3620, 0, 3, Target::None, handleCartaPorteAutotransporte},
    {3621, 0, 5, Target::None, handleCartaPorteIdentificacionVehicular},
    {3622, 0, 8, Target::None, handleCartaPorteSeguros},
    {3623, 0, 3, Target::None, handleCartaPorteRemolque},
    {3630, 0, 23, Target::None, handleCartaPorteTransporteMaritimo},
    {3631, 0, 7, Target::None, handleCartaPorteContenedorMaritimo},
    {3632, 0, 3, Target::None, handleCartaPorteRemolqueCCP},
    {3640, 0, 13, Target::None, handleCartaPorteTransporteAereo},
    {3650, 0, 5, Target::None, handleCartaPorteTransporteFerroviario},
    {3651, 0, 3, Target::None, handleCartaPorteDerechosDePaso},
    {3652, 0, 5, Target::None, handleCartaPorteCarro},
    {3653, 0, 4, Target::None, handleCartaPorteContenedorCarro},
    {3660, 0, 7, Target::None, handleCartaPorteFigura},
    {3661, 0, 2, Target::None, handleCartaPorteParteTransporte},
    {3662, 0, 11, Target::None, handleCartaPorteFiguraDomicilio},
    {3701, 0, 11, Target::None, handleComercioExterior},
    {3702, 0, 2, Target::None, handleCceEmisor, 3701},
    {3703, 0, 11, Target::None, handleCceEmisorDomicilio, 3701},
    {3704, 0, 3, Target::None, handleCcePropietario, 3701},
    {3705, 0, 2, Target::None, handleCceReceptor, 3701},
    {3706, 0, 11, Target::None, handleCceReceptorDomicilio, 3701},
    {3707, 0, 3, Target::None, handleCceDestinatario, 3701},
    {3708, 0, 11, Target::None, handleCceDestinatarioDomicilio, 3701},
    {3709, 0, 7, Target::None, handleCceMercancia, 3701},
    {3710, 0, 5, Target::None, handleCceDescripcionesEspecificas, 3701},
    {9990, 2, 2, Target::None, handleBuyerAddenda},
    {9991, 2, 2, Target::None, handleBuyerAddendaFile},
    {9999, 203, 203, Target::None, handleAddenda},
};
static_assert(std::size(kRecords) == 47 + 8 + 25 + 10 + 2);
static_assert(std::is_sorted(std::begin(kRecords), std::end(kRecords),
                             [](const RecordShape& a, const RecordShape& b) { return a.code < b.code; }));

// Bytes below 0x20 other than tab, LF and CR (and NUL) cannot appear in an XML 1.0 document; a
// barcode scanner's group separator (0x1D) inside a description is the usual way one gets in.
void refuseControlCharacters(int lineIndex, const std::vector<std::string>& segments) {
  for (size_t s = 0; s < segments.size(); ++s)
    for (unsigned char c : segments[s])
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
        raise(kind::Exception, format(kMsgControlCharacter, lineIndex, segments[0].c_str(), static_cast<int>(s),
                                      static_cast<unsigned>(c)));
}

// The complements whose records need their opening record first, and the flag the opener sets.
struct Opener {
  int code;
  bool ModuleFlags::*opened;
};
constexpr Opener kOpeners[] = {
    {3000, &ModuleFlags::FlagNomina12},
    {3501, &ModuleFlags::FlagImpLocal},
    {3701, &ModuleFlags::FlagComercioExterior20},
};

void refuseWithoutOpener(int lineIndex, const RecordShape& record, const std::string& code, const ModuleFlags& flags) {
  if (record.opener == 0) return;
  for (const Opener& o : kOpeners)
    if (o.code == record.opener && flags.*o.opened) return;
  raise(kind::Exception, format(kMsgOpenerMissing, lineIndex, code.c_str(), record.opener));
}

template <class List>
auto lastItem(const List& list) {
  return list->Get_Item(list->Count() - 1);  // an empty list fails with EListError
}

}  // namespace

std::span<const RecordShape> recordTable() { return kRecords; }

const RecordShape* findRecord(int code) {
  const auto* it = std::lower_bound(std::begin(kRecords), std::end(kRecords), code,
                                    [](const RecordShape& record, int c) { return record.code < c; });
  return it != std::end(kRecords) && it->code == code ? it : nullptr;
}

std::shared_ptr<cfdi::TXMLNode> fetchTarget(Target target, const cfdi::IXMLComprobante& root) {
  switch (target) {
    case Target::None:
      return nullptr;
    case Target::LastConcepto:
      return lastItem(root->Get_Conceptos());
    case Target::LastParte:
      return lastItem(lastItem(root->Get_Conceptos())->Get_Parte());
    case Target::LastPercepcion:
      return lastItem(root->Get_Complemento()->Get_Nomina()->Get_Percepciones()->Get_Percepcion());
    case Target::LastOtroPago:
      return lastItem(root->Get_Complemento()->Get_Nomina()->Get_OtrosPagos());
    case Target::LastPagos:
      return lastItem(root->Get_Complemento()->Get_Pagos());
    case Target::LastPago:
      return lastItem(lastItem(root->Get_Complemento()->Get_Pagos()));
    case Target::LastPagoImpuestos:
      return lastItem(lastItem(lastItem(root->Get_Complemento()->Get_Pagos()))->Get_Impuestos());
    case Target::LastDoctoRelacionado:
      return lastItem(lastItem(lastItem(root->Get_Complemento()->Get_Pagos()))->Get_DoctoRelacionado());
  }
  return nullptr;
}

void TDataModuleGeneraCFDI33::ProcesaLinea(int lineIndex, std::string_view line) {
  // The DOM holds UTF-8; the delimiter and the quote are ASCII, so converting before splitting
  // changes no segment boundary.
  const std::vector<std::string> segments = splitSegments(cp1252ToUtf8(line));
  if (segments.size() < 2) raise(kind::Exception, format(kMsgInvalidCode, lineIndex));
  const RecordShape* record = findRecord(readRecordCode(segments[0]));
  if (record && record->code == 100 && segments[1] == kCfdi40.version) flags_.FlagCfdi40 = true;
  const bool cfdi40 = flags_.FlagCfdi40;
  const size_t required = !record ? 0 : cfdi40 ? record->segments40 : record->segments;
  if (required == 0) raise(kind::Exception, format(kMsgInvalidCode, lineIndex));
  if (segments.size() != required && !(cfdi40 && segments.size() == record->segments))
    raise(kind::Exception, format(kMsgSegmentCount, lineIndex, segments[0].c_str(), static_cast<int>(required),
                                  static_cast<int>(segments.size())));
  refuseControlCharacters(lineIndex, segments);
  if (cfdi40) refuseMissingRequired40(lineIndex, *record, segments);
  recordOrder_.admit(lineIndex, record->code, segments[0]);
  // The item comes first: a record whose list is empty keeps failing as the model's EListError.
  auto target = fetchTarget(record->target, comprobante_);
  refuseWithoutOpener(lineIndex, *record, segments[0], flags_);
  const RecordContext context{segments, comprobante_, flags_, std::move(target), lineIndex, buyerAddenda_};
  record->handler(context);
}

}  // namespace fe::generator
