// Where a value of the generated document came from in the layout: the line (counted from 0, as
// the generator's errors count) and the segments holding the value, for the places the rules name.
#include "generator/layout_place.h"
#include "generator_test_support.h"

namespace fe::generator::test {
namespace {

namespace fs = std::filesystem;

std::string example(const char* name) {
  return readFile(fs::path(FE_SOURCE_DIR) / "resources" / "examples" / name);
}

struct Case {
  const char* example;
  const char* xpath;
  std::optional<std::string> value;
  std::optional<std::string> described;  // nothing: no line made the element
};

const Case kCases[] = {
    {"factura40.txt", "/cfdi:Comprobante/@Moneda", "MXN", "La linea 1 del codigo 100, segmento 10"},
    {"factura40.txt", "/cfdi:Comprobante/@TipoCambio", std::nullopt, "La linea 1 del codigo 100"},
    {"factura40.txt", "/cfdi:Comprobante/cfdi:Receptor/@UsoCFDI", "G03", "La linea 3 del codigo 130, segmento 5"},
    {"factura40.txt", "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]/@ClaveUnidad", "H87",
     "La linea 6 del codigo 1000, segmento 4"},
    // Equal values in two segments: both are named.
    {"factura40.txt", "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[3]/@Importe", "400.00",
     "La linea 8 del codigo 1000, segmentos 7 y 8"},
    {"factura40.txt",
     "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[2]/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado/@TasaOCuota",
     "0.000000", "La linea 7 del codigo 1010, segmento 4"},
    {"factura40.txt", "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado[3]/@TipoFactor", "Exento",
     "La linea 14 del codigo 2010, segmento 2"},
    {"factura40.txt", "/cfdi:Comprobante/cfdi:Impuestos/@TotalImpuestosTrasladados", "80.00",
     "La linea 15 del codigo 2011, segmento 1"},
    {"pago40.txt",
     "/cfdi:Comprobante/cfdi:Complemento/pago20:Pagos/pago20:Pago/pago20:DoctoRelacionado[2]/pago20:ImpuestosDR/"
     "pago20:TrasladosDR/pago20:TrasladoDR/@ImporteDR",
     "160.00", "La linea 11 del codigo 3312, segmento 5"},
    {"pago40.txt", "/cfdi:Comprobante/cfdi:Complemento/pago20:Pagos/pago20:Totales/@MontoTotalPagos", "2320.00",
     "La linea 6 del codigo 3310, segmento 11"},
    // Elements no line makes, and an index beyond the layout's lines.
    {"factura40.txt", "/cfdi:Comprobante/cfdi:Complemento/tfd:TimbreFiscalDigital/@UUID", "X", std::nullopt},
    {"factura40.txt", "/cfdi:Comprobante/cfdi:Conceptos/cfdi:Concepto[9]/@Importe", "1", std::nullopt},
};

TEST(LayoutPlace, NamesTheLineAndSegmentsThatCarriedAValue) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.xpath);
    const auto place = layoutPlaceOf(c.xpath, c.value, example(c.example));
    ASSERT_EQ(place.has_value(), c.described.has_value());
    if (place) {
      EXPECT_EQ(describeLayoutPlace(*place), *c.described);
    }
  }
}

}  // namespace
}  // namespace fe::generator::test
