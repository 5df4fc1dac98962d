// Validation: the stamped samples are valid; each kind of fault yields its finding, with its place.
#include "common/error.h"
#include "report/data/transformation.h"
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
      {"stamp seal of 40,000 characters", replaced("SelloSAT=\"", "SelloSAT=\"" + std::string(40000, 'A')),
       "stamp.form", "/cfdi:Comprobante/cfdi:Complemento/tfd:TimbreFiscalDigital/@SelloSAT"},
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

// Attributes and elements of other namespaces placed before the real ones neither stand in for
// them nor hide them: no seal or arithmetic finding appears that the document does not deserve.
TEST(Validate, OtherNamespacesNeitherStandInNorHide) {
  const std::string valid = readFile(kSamples / "cfdi40_factura.xml");
  const std::string declared = " xmlns:x=\"urn:x\"";
  auto inserted = [&](const std::string& before, const std::string& text) {
    std::string xml = valid;
    const size_t root = xml.find("<cfdi:Comprobante") + 17;
    xml.insert(root, declared);
    const size_t at = xml.find(before, root);
    EXPECT_NE(at, std::string::npos) << before;
    return at == std::string::npos ? xml : xml.insert(at, text);
  };
  const struct {
    const char* what;
    std::string xml;
  } cases[] = {
      {"x:Sello before Sello", inserted(" Sello=\"", " x:Sello=\"AAAA\"")},
      {"x:Total before Total", inserted(" Total=\"", " x:Total=\"1.00\"")},
      {"x:Rfc on Emisor", inserted(" Rfc=\"", " x:Rfc=\"XAXX010101000\"")},
      {"concepts of another namespace first",
       inserted("<cfdi:Conceptos", "<x:Conceptos><x:Concepto Importe=\"1.00\"/></x:Conceptos>")},
  };
  for (const auto& c : cases) {
    const Findings findings = fe::validation::validateCfdi(c.xml, "factura.xml");
    for (const auto& f : findings)
      EXPECT_TRUE(f.code.rfind("seal.", 0) != 0 && f.code.rfind("arithmetic.", 0) != 0)
          << c.what << ": " << codesOf(findings);
  }
}

// What a CFDI may not hold is refused by validate and by the printed document's reading alike, in
// the same words: a DOCTYPE (whose entities would print differently from what was checked), bytes
// that are not UTF-8 (a cut sequence, an overlong form, a surrogate written as UTF-8) and raw
// U+FFFE or U+FFFF.
TEST(Validate, RefusesWhatThePrintedDocumentRefusesWithTheSameMessage) {
  const std::string valid = readFile(kSamples / "cfdi40_factura.xml");
  const size_t declarationEnd = valid.find("?>") + 2;
  const size_t description = valid.find("Descripcion=\"") + 13;
  auto withText = [&](size_t at, const std::string& text) { return std::string(valid).insert(at, text); };
  const struct {
    const char* what;
    std::string xml;
    const char* mention;
  } cases[] = {
      {"internal entity", withText(declarationEnd, "\n<!DOCTYPE x [<!ENTITY d \"falso\">]>"), "DOCTYPE"},
      {"cut sequence", withText(description, "\xC3("), "el byte 0xC3 no forma UTF-8"},
      {"overlong", withText(description, "\xC0\xAF"), "el byte 0xC0 no forma UTF-8"},
      {"surrogate as UTF-8 (CESU)", withText(description, "\xED\xA0\x80\xED\xB0\x80"), "el byte 0xED no forma UTF-8"},
      {"raw U+FFFE", withText(description, "\xEF\xBF\xBE"), "U+FFFE no está permitido"},
      {"raw U+FFFF", withText(description, "\xEF\xBF\xBF"), "U+FFFF no está permitido"},
  };
  const auto printed = fe::report::Transformation::fromText(
      "<transformation dataset=\"d\"><rows select=\"Comprobante\"><text name=\"t\" from=\"@Total\"/></rows>"
      "</transformation>",
      "t.xtr");
  for (const auto& c : cases) {
    const Findings findings = fe::validation::validateCfdi(c.xml, "factura.xml");
    const auto* malformed = findCode(findings, "xml.malformed");
    ASSERT_TRUE(malformed) << c.what << ":\n" << codesOf(findings);
    EXPECT_NE(malformed->message.find(c.mention), std::string::npos) << c.what << ": " << malformed->message;
    try {
      printed.runOnText(c.xml, "factura.xml");
      ADD_FAILURE() << c.what << ": the printed document's reading accepted it";
    } catch (const fe::Error& e) {
      EXPECT_EQ(e.message(), malformed->message) << c.what;
    }
  }
}

}  // namespace
