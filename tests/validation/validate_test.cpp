// Validation: the stamped samples are valid; each kind of fault yields its finding, with its place.
#include "common/base64.h"
#include "common/error.h"
#include "report/data/transformation.h"
#include "sealing/csd.h"
#include "sealing/openssl_support.h"
#include "sealing/root_attributes.h"
#include "sealing/seal_document.h"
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

// What sealing refuses a certificate for is a finding of an unstamped document too: a certificate
// of another RFC, one not valid at Fecha, an e.firma. Each case has its nearest passing document.
TEST(Validate, CertificateChecksOfSealingAreFindings) {
  const auto csd = fe::sealing::Csd::fromFiles(readFile(kCertificate), readFile(kKey), kPassword, "csd.cer", "csd.key");
  const auto sealed = [&](const std::string& xml) { return fe::sealing::sealXmlText(xml, *csd, "factura.xml"); };
  const std::string sealable = sealableSample("cfdi40_factura.xml");
  const auto withFecha = [&](const char* fecha) { return fe::sealing::setRootAttribute(sealable, "Fecha", fecha, {}); };
  // The e.firma fixture's certificate in place of the CSD (the Sello no longer verifies, which is
  // its own finding).
  const std::string fiel = readFile(kFixtures / "fiel.cer");
  const auto fielCertificate = fe::sealing::certificateFromDer(fiel);
  ASSERT_TRUE(fielCertificate);
  std::string withFiel = std::regex_replace(sealed(sealable), std::regex("Certificado=\"MII[^\"]*\""),
                                            "Certificado=\"" + fe::encodeBase64(fiel) + "\"");
  withFiel = std::regex_replace(withFiel, std::regex("NoCertificado=\"[0-9]*\""),
                                "NoCertificado=\"" + fe::sealing::certificateNumber(fielCertificate.get()) + "\"");
  const std::string otherRfc = std::regex_replace(sealed(sealable), std::regex("<cfdi:Emisor Rfc=\"EKU9003173C9\""),
                                                  "<cfdi:Emisor Rfc=\"AAA010101AAA\"");
  // Sealed inside the validity (which ends 2027-05-18T11:43:51Z), then dated after it.
  const std::string expired = std::regex_replace(sealed(withFecha("2027-05-18T04:00:00")),
                                                 std::regex("Fecha=\"2027-05-18T04:00:00\""),
                                                 "Fecha=\"2027-05-18T07:00:00\"");
  const struct {
    const char* what;
    std::string xml;
    const char* code;
    const char* official;
    const char* place;
  } cases[] = {
      {"certificate of another RFC", otherRfc, "seal.certificate-rfc", "303", "/cfdi:Comprobante/@Certificado"},
      {"certificate expired at Fecha in every Mexican zone", expired, "seal.certificate-validity", "305",
       "/cfdi:Comprobante/@Fecha"},
      {"e.firma", withFiel, "seal.certificate-efirma", "306", "/cfdi:Comprobante/@Certificado"},
  };
  for (const auto& c : cases) {
    const Findings findings = fe::validation::validateCfdi(c.xml, "factura.xml");
    const auto* finding = findCode(findings, c.code);
    ASSERT_TRUE(finding) << c.what << ":\n" << codesOf(findings);
    EXPECT_EQ(finding->official, c.official) << c.what;
    EXPECT_EQ(finding->place, c.place) << c.what;
  }
  // The nearest valid documents: the issuer's own RFC, the last hour of the validity in the
  // westernmost zone (UTC-8), the CSD; none has a certificate finding.
  for (const std::string& xml : {sealed(sealable), sealed(withFecha("2027-05-18T03:43:50"))}) {
    const Findings findings = fe::validation::validateCfdi(xml, "factura.xml");
    for (const auto& f : findings) EXPECT_NE(f.code.rfind("seal.", 0), 0u) << codesOf(findings);
  }
  // A stamped document was checked by the service that stamped it: its stamp vouches instead.
  for (const auto& f : fe::validation::validateCfdi(readFile(kSamples / "cfdi40_factura.xml"), "factura.xml"))
    EXPECT_NE(f.code.rfind("seal.certificate", 0), 0u) << f.code;
}

// The 4.0 bundle imports every complement the generator writes into 4.0 documents (the school
// and the partial construction complements were missing), and checking a document against only
// the schemas of its namespaces gives the whole bundle's answers.
TEST(Validate, SchemaChecksTheComplementsOfThe40Bundle) {
  const std::string valid = readFile(kSamples / "cfdi40_factura.xml");
  const auto inserted = [&](const std::string& before, const std::string& piece) {
    std::string xml = valid;
    const size_t at = xml.find(before);
    EXPECT_NE(at, std::string::npos) << before;
    return at == std::string::npos ? xml : xml.insert(at, piece);
  };
  const std::string iedu =
      "<cfdi:ComplementoConcepto><iedu:instEducativas xmlns:iedu=\"http://www.sat.gob.mx/iedu\" "
      "version=\"1.0\" nombreAlumno=\"Ana\" CURP=\"GOMA800101HDFNRN09\" "
      "nivelEducativo=\"Primaria\" autRVOE=\"1234\"/></cfdi:ComplementoConcepto>";
  const std::string partial =
      "<servicioparcial:parcialesconstruccion "
      "xmlns:servicioparcial=\"http://www.sat.gob.mx/servicioparcialconstruccion\" Version=\"1.0\" "
      "NumPerLicoAut=\"LIC-1\"><servicioparcial:Inmueble Calle=\"Uno\" Municipio=\"Monterrey\" Estado=\"19\" "
      "CodigoPostal=\"64000\"/></servicioparcial:parcialesconstruccion>";
  const struct {
    const char* what;
    std::string xml;
    bool schemaValid;
  } cases[] = {
      {"school complement", inserted("<cfdi:Parte ", iedu), true},
      {"partial construction", inserted("</cfdi:Complemento>", partial), true},
      {"a complement no schema declares", inserted("</cfdi:Complemento>", "<x:Otro xmlns:x=\"urn:x\"/>"), false},
      {"a wrong school complement",
       inserted("<cfdi:Parte ", std::regex_replace(iedu, std::regex("Primaria"), "Kinder")), false},
  };
  for (const auto& c : cases) {
    const Findings findings = fe::validation::validateCfdi(c.xml, "doc.xml");
    EXPECT_EQ(findCode(findings, "schema") == nullptr, c.schemaValid) << c.what << ":\n" << codesOf(findings);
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

// The schema allows 18 integer digits and six decimals: parsing, rounding, text and sums are exact
// over that whole range.
TEST(Amount, EighteenIntegerDigitsAreExact) {
  using namespace fe::validation;
  const struct {
    const char* text;
    int decimals;
    const char* shown;  // nullptr: not an amount
  } cases[] = {
      {"9999999999999.99", 2, "9999999999999.99"},
      {"12345678901234.00", 2, "12345678901234.00"},
      {"999999999999999999.999999", 6, "999999999999999999.999999"},
      {"999999999999999999.999999", 2, "1000000000000000000.00"},
      {"-9223372036854.775808", 6, "-9223372036854.775808"},
      {"77.400000", 2, "77.40"},
      {"1999999999999999999", 0, nullptr},  // 19 integer digits
  };
  for (const auto& c : cases) {
    const auto amount = parseAmount(c.text);
    if (!c.shown) {
      EXPECT_FALSE(amount) << c.text;
      continue;
    }
    ASSERT_TRUE(amount) << c.text;
    EXPECT_EQ(amountText(amount->micros, c.decimals), c.shown) << c.text;
  }
  EXPECT_EQ(parseAmount("77.400000")->significantDecimals, 1);
  EXPECT_EQ(parseAmount("77.000000")->significantDecimals, 0);
}

// The arithmetic check on amounts past 64 bits of millionths, and the decimals of local taxes.
TEST(Validate, ArithmeticIsExactAndLocalTaxesKeepTheirTrailingZeros) {
  const auto document = [](const std::string& rootAttributes, const std::string& conceptos,
                           const std::string& complemento) {
    return "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" "
           "xmlns:implocal=\"http://www.sat.gob.mx/implocal\" Version=\"4.0\" Moneda=\"MXN\" " +
           rootAttributes + "><cfdi:Conceptos>" + conceptos + "</cfdi:Conceptos><cfdi:Complemento>" + complemento +
           "</cfdi:Complemento></cfdi:Comprobante>";
  };
  const std::string twoHuge =
      "<cfdi:Concepto Importe=\"9223372036854.775808\"/><cfdi:Concepto "
      "Importe=\"9223372036854.775808\"/>";
  const std::string locales =
      "<implocal:ImpuestosLocales version=\"1.0\" TotaldeRetenciones=\"0.00\" "
      "TotaldeTraslados=\"77.400000\"><implocal:TrasladosLocales ImpLocTrasladado=\"ISH\" "
      "TasadeTraslado=\"3.00\" Importe=\"77.40\"/></implocal:ImpuestosLocales>";
  const struct {
    const char* what;
    std::string xml;
    const char* code;
    const char* message;  // nullptr: no finding of this code
  } cases[] = {
      {"two concepts that overflowed 64 bits into 0.00", document("SubTotal=\"0.00\" Total=\"0.00\"", twoHuge, ""),
       "arithmetic.subtotal", "SubTotal es 0.00 y la suma de los Importe de los conceptos es 18446744073709.55."},
      {"13 integer digits",
       document("SubTotal=\"9999999999999.99\" Total=\"9999999999999.99\"", "<cfdi:Concepto Importe=\"1.00\"/>", ""),
       "arithmetic.subtotal", "SubTotal es 9999999999999.99 y la suma de los Importe de los conceptos es 1.00."},
      {"14 integer digits",
       document("SubTotal=\"1.00\" Total=\"1.00\"", "<cfdi:Concepto Importe=\"12345678901234.00\"/>", ""),
       "arithmetic.subtotal", "SubTotal es 1.00 y la suma de los Importe de los conceptos es 12345678901234.00."},
      {"18 integer digits that add up",
       document("SubTotal=\"999999999999999999.00\" Total=\"999999999999999999.00\"",
                "<cfdi:Concepto Importe=\"999999999999999998.00\"/><cfdi:Concepto Importe=\"1.00\"/>", ""),
       "arithmetic.subtotal", nullptr},
      {"local total with trailing zeros",
       document("SubTotal=\"1.00\" Total=\"78.40\"", "<cfdi:Concepto Importe=\"1.00\"/>", locales),
       "arithmetic.decimals", nullptr},
      {"local total with a third decimal",
       document("SubTotal=\"1.00\" Total=\"78.40\"", "<cfdi:Concepto Importe=\"1.00\"/>",
                std::regex_replace(locales, std::regex("77.400000"), "77.401")),
       "arithmetic.decimals",
       "TotaldeTraslados \"77.401\" tiene más decimales que los 2 de la moneda del comprobante."},
      {"document total with trailing zeros",
       document("SubTotal=\"1.00\" Total=\"1.0000\"", "<cfdi:Concepto Importe=\"1.00\"/>", ""), "arithmetic.decimals",
       "Total \"1.0000\" tiene más decimales que los 2 de la moneda del comprobante."},
  };
  for (const auto& c : cases) {
    const Findings findings = fe::validation::validateCfdi(c.xml, "doc.xml");
    const auto* finding = findCode(findings, c.code);
    if (!c.message) {
      EXPECT_FALSE(finding) << c.what << ":\n" << codesOf(findings);
      continue;
    }
    ASSERT_TRUE(finding) << c.what << ":\n" << codesOf(findings);
    EXPECT_EQ(finding->message, c.message) << c.what;
  }
}

}  // namespace
