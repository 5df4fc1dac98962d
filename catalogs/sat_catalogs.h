#pragma once
// The tax authority's catalogues of one database, in memory: look-ups by key against the
// document's Fecha. Read-only after construction, so one instance serves every thread.
#include "catalogs/catalog_table.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fe::catalogs {

// Table names as the published database spells them.
namespace table {
inline constexpr const char* kUsoCfdi = "cfdi_40_usos_cfdi";
inline constexpr const char* kRegimenFiscal = "cfdi_40_regimenes_fiscales";
inline constexpr const char* kMoneda = "cfdi_40_monedas";
inline constexpr const char* kTasaOCuota = "cfdi_40_reglas_tasa_cuota";
inline constexpr const char* kClaveUnidad = "cfdi_40_claves_unidades";
inline constexpr const char* kClaveProdServ = "cfdi_40_productos_servicios";
inline constexpr const char* kCodigoPostal = "cfdi_40_codigos_postales";
inline constexpr const char* kFormaPago = "cfdi_40_formas_pago";
inline constexpr const char* kMetodoPago = "cfdi_40_metodos_pago";
inline constexpr const char* kImpuesto = "cfdi_40_impuestos";
inline constexpr const char* kTipoFactor = "cfdi_40_tipos_factores";
inline constexpr const char* kObjetoImp = "cfdi_40_objetos_impuestos";
inline constexpr const char* kExportacion = "cfdi_40_exportaciones";
inline constexpr const char* kTipoDeComprobante = "cfdi_40_tipos_comprobantes";
inline constexpr const char* kTipoRelacion = "cfdi_40_tipos_relaciones";
inline constexpr const char* kPeriodicidad = "cfdi_40_periodicidades";
inline constexpr const char* kMeses = "cfdi_40_meses";
inline constexpr const char* kPais = "cfdi_40_paises";
inline constexpr const char* kTipoCadenaPago = "pagos_tipos_cadena_pago";
inline constexpr const char* kTipoNomina = "nomina_tipos_nominas";
inline constexpr const char* kTipoContrato = "nomina_tipos_contratos";
inline constexpr const char* kTipoJornada = "nomina_tipos_jornadas";
inline constexpr const char* kTipoRegimen = "nomina_tipos_regimenes";
inline constexpr const char* kPeriodicidadPago = "nomina_periodicidades_pagos";
inline constexpr const char* kBanco = "nomina_bancos";
inline constexpr const char* kRiesgoPuesto = "nomina_riesgos_puestos";
inline constexpr const char* kTipoPercepcion = "nomina_tipos_percepciones";
inline constexpr const char* kTipoDeduccion = "nomina_tipos_deducciones";
inline constexpr const char* kTipoOtroPago = "nomina_tipos_otros_pagos";
inline constexpr const char* kTipoIncapacidad = "nomina_tipos_incapacidades";
inline constexpr const char* kTipoHoras = "nomina_tipos_horas";
inline constexpr const char* kOrigenRecurso = "nomina_origenes_recursos";
inline constexpr const char* kEstadoNomina = "nomina_estados";  // keyed by estado and pais
// Ours, not published: the keys of the catalogues printed documents describe that CFDI 3.3 had
// and the current catalogues dropped, keyed by catalog (c_UsoCFDI) and id, only in force before
// CFDI 4.0 began so that no 4.0 rule takes them.
inline constexpr const char* kWithdrawnKeys = "cfdi_33_withdrawn_keys";
}  // namespace table

// One row of a table, valid while its SatCatalogs lives.
class CatalogRow {
 public:
  CatalogRow(const CatalogTable& table, size_t row) : table_(&table), row_(row) {}
  // The cell of a column; empty when the table has no such column.
  std::string_view operator[](std::string_view column) const { return table_->cell(row_, table_->column(column)); }

 private:
  const CatalogTable* table_;
  size_t row_;
};

class SatCatalogs {
 public:
  SatCatalogs(std::map<std::string, CatalogTable, std::less<>> tables, std::string source);

  // Where the catalogues came from (the database file), for messages.
  const std::string& source() const { return source_; }
  bool has(std::string_view tableName) const { return tables_.find(tableName) != tables_.end(); }
  // Nothing when the database lacks the table.
  const CatalogTable* find(std::string_view tableName) const;
  // The row of key `id` in force on `date`; nothing when the key is unknown or not in force then
  // (or the table is absent: ask has() first where that matters).
  std::optional<CatalogRow> row(std::string_view tableName, std::string_view id, std::string_view date) const;

 private:
  std::map<std::string, CatalogTable, std::less<>> tables_;
  std::string source_;
};

}  // namespace fe::catalogs
