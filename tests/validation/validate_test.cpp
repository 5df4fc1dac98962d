// Validation: the stamped samples are valid; each kind of fault yields its finding, with its place.
#include "sealing/root_attributes.h"
#include "seal_test_support.h"
#include "validation/amount.h"
#include "validation/validate_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>

namespace {

using namespace fe::test;
using fe::validation::Findings;

std::string codesOf(const Findings& findings) {
  std::string codes;
  for (const auto& f : findings) codes += f.code + " @ " + f.place + ": " + f.message + "\n";
  return codes;
}

const fe::validation::Finding* findCode(const Findings& findings, const std::string& code) {
  auto found = std::find_if(findings.begin(), findings.end(), [&](const auto& f) { return f.code == code; });
  return found == findings.end() ? nullptr : &*found;
}

class StampedSample : public ::testing::TestWithParam<const char*> {};

// Everything but the stamp's own seal holds. The 4.0 samples carry made-up stamps (see
// resources/samples/README.md): their SelloSAT does not verify, the one finding. The 3.3 ones name
// a test stamping certificate that is not shipped: a warning, and they stay valid.
TEST_P(StampedSample, IsValidButForItsStampSeal) {
  const Findings findings = fe::validation::validateCfdi(readFile(kSamples / GetParam()), GetParam());
  const bool madeUp = std::string(GetParam()).rfind("cfdi40", 0) == 0;
  ASSERT_EQ(findings.size(), 1u) << codesOf(findings);
  EXPECT_EQ(findings[0].code, madeUp ? "stamp.sello-sat" : "stamp.sello-sat-unverified");
  EXPECT_EQ(fe::validation::isValid(findings), !madeUp);
}

// One digit of Total changed: the seal no longer matches and the sum no longer holds.
TEST_P(StampedSample, WithOneDigitOfTotalChangedIsInvalid) {
  std::string xml = readFile(kSamples / GetParam());
  const size_t digit = xml.find(" Total=\"", xml.find("<cfdi:Comprobante")) + 8;
  ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(xml[digit]))) << xml.substr(digit, 10);
  xml[digit] = xml[digit] == '9' ? '8' : static_cast<char>(xml[digit] + 1);
  const Findings findings = fe::validation::validateCfdi(xml, GetParam());
  ASSERT_TRUE(findCode(findings, "seal.signature")) << codesOf(findings);
  const auto* arithmetic = findCode(findings, "arithmetic.total");
  ASSERT_TRUE(arithmetic) << codesOf(findings);
  EXPECT_EQ(arithmetic->place, "/cfdi:Comprobante/@Total");
}

INSTANTIATE_TEST_SUITE_P(Samples, StampedSample,
                         ::testing::Values("cfdi33_factura.xml", "cfdi33_nomina.xml", "cfdi33_pago.xml",
                                           "cfdi40_factura.xml", "cfdi40_nomina.xml", "cfdi40_pago.xml",
                                           "cfdi33_factura_conceptos.xml", "cfdi33_nomina_incapacidades.xml",
                                           "cfdi33_pago_dolares.xml", "cfdi40_factura_conceptos.xml",
                                           "cfdi40_nomina_incapacidades.xml", "cfdi40_pago_dolares.xml"));

// Each fault, made in a valid invoice, gives at least its own finding at its place.
TEST(Validate, ReportsEachKindOfFaultWithItsPlace) {
  const std::string valid = readFile(kSamples / "cfdi40_factura.xml");
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string xml = valid;
    size_t at = xml.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? xml : xml.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    std::string xml;
    const char* code;
    const char* place;  // the start of the finding's place
  };
  const Case cases[] = {
      {"SubTotal", replaced("SubTotal=\"1000.00\"", "SubTotal=\"1001.00\""), "arithmetic.subtotal",
       "/cfdi:Comprobante/@SubTotal"},
      {"discount without concept discounts",
       replaced("SubTotal=\"1000.00\"", "SubTotal=\"1000.00\" Descuento=\"10.00\""), "arithmetic.discount",
       "/cfdi:Comprobante/@Descuento"},
      {"tax total", replaced("TotalImpuestosTrasladados=\"160.00\"", "TotalImpuestosTrasladados=\"161.00\""),
       "arithmetic.taxes", "/cfdi:Comprobante/cfdi:Impuestos/@TotalImpuestosTrasladados"},
      {"more decimals than the currency", replaced("Total=\"1160.00\"", "Total=\"1160.001\""), "arithmetic.decimals",
       "/cfdi:Comprobante/@Total"},
      {"decimals of a currency without them", replaced("Moneda=\"MXN\"", "Moneda=\"JPY\""), "arithmetic.decimals",
       "/cfdi:Comprobante/@SubTotal"},
      {"certificate number",
       replaced("NoCertificado=\"30001000000500003416\"", "NoCertificado=\"30001000000500003417\""),
       "seal.certificate-number", "/cfdi:Comprobante/@NoCertificado"},
      {"certificate not a certificate",
       std::regex_replace(valid, std::regex("Certificado=\"MII[^\"]*\""), "Certificado=\"QUJD\""), "seal.certificate",
       "/cfdi:Comprobante/@Certificado"},
      {"not sealed", std::regex_replace(valid, std::regex(" Sello=\"[^\"]*\""), ""), "seal.missing",
       "/cfdi:Comprobante/@Sello"},
      {"stamp of another document", replaced("SelloCFD=\"", "SelloCFD=\"AAAA"), "stamp.sello-cfd",
       "/cfdi:Comprobante/cfdi:Complemento/tfd:TimbreFiscalDigital/@SelloCFD"},
      {"stamp UUID", replaced("UUID=\"D4E5F6A7-B8C9-4012-8EF0-3456789ABCDE\"", "UUID=\"D4E5F6A7\""), "stamp.form",
       "/cfdi:Comprobante/cfdi:Complemento/tfd:TimbreFiscalDigital/@UUID"},
      {"schema", replaced("<cfdi:Emisor Rfc", "<cfdi:Emisor Inventado=\"1\" Rfc"), "schema",
       "/cfdi:Comprobante/cfdi:Emisor"},
      {"not well formed", valid.substr(0, valid.size() / 2), "xml.malformed", "factura.xml"},
      {"not a CFDI", "<factura/>", "document.version", "/factura"},
  };
  for (const auto& c : cases) {
    const Findings findings = fe::validation::validateCfdi(c.xml, "factura.xml");
    const auto* finding = findCode(findings, c.code);
    ASSERT_TRUE(finding) << c.what << ":\n" << codesOf(findings);
    EXPECT_EQ(finding->place.rfind(c.place, 0), 0u) << c.what << ": " << finding->place;
    EXPECT_FALSE(finding->message.empty()) << c.what;
  }
}

TEST(Amount, ParsesExactlyAndRoundsHalfAwayFromZero) {
  using namespace fe::validation;
  EXPECT_EQ(parseAmount("1160.00")->micros, 1160000000);
  EXPECT_EQ(parseAmount("0.160000")->decimals, 6);
  EXPECT_EQ(parseAmount("-2.5")->micros, -2500000);
  for (const char* bad : {"", "1.", ".5", "1.0000001", "1e3", "12a", "--1"}) EXPECT_FALSE(parseAmount(bad)) << bad;
  EXPECT_EQ(roundedTo(1005000, 2), 1010000);    // 1.005 -> 1.01
  EXPECT_EQ(roundedTo(-1005000, 2), -1010000);  // -1.005 -> -1.01
  EXPECT_EQ(amountText(999999999, 2), "1000.00");
  EXPECT_EQ(amountText(1500000, 0), "2");
  EXPECT_EQ(currencyDecimals("MXN"), 2);
  EXPECT_EQ(currencyDecimals("XXX"), 0);
  EXPECT_EQ(currencyDecimals("KWD"), 3);
}

}  // namespace
