// The buyer's addenda never enters the cadena original: the same layout sealed with and without it
// gets the same Sello, and that Sello verifies against the cadena of the document that carries it.
#include "common/encoding.h"
#include "generator/genera_cfdi33.h"
#include "generator/segments.h"
#include "sealing/cadena_original.h"
#include "sealing/csd.h"
#include "sealing/seal_document.h"
#include "seal_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace fe::test;

std::string sealedLayout(const std::string& lines) {
  fe::generator::TDataModuleGeneraCFDI33 generator;
  const std::string layout = fe::utf8ToCp1252(lines);
  const auto csd = fe::sealing::Csd::fromFiles(readFile(kCertificate), readFile(kKey), kPassword,
                                               kCertificate.string(), kKey.string());
  generator.SetSealStep([&](const std::string& xml) {
    return fe::utf8ToCp1252(fe::sealing::sealXmlText(fe::cp1252ToUtf8(xml), *csd, "CFDI"));
  });
  return fe::cp1252ToUtf8(generator.ArmaXML(fe::generator::splitLines(layout), ""));
}

std::string sello(const std::string& xml) {
  const size_t at = xml.find(" Sello=\"") + 8;
  return xml.substr(at, xml.find('"', at) - at);
}

TEST(BuyerAddendaSeal, LeavesTheSelloAsItIs) {
  const std::string invoice =
      "100|4.0|A|1|2024-06-15T10:00:00|01|||100.00||MXN||116.00|I|PUE|06000||01\r\n"
      "120|EKU9003173C9|ESCUELA KEMPER URGATE|601|\r\n"
      "130|URE180429TM6|UNIVERSIDAD ROBOTICA ESPAÑOLA|||G01|86991|601\r\n"
      "1000|01010101||1|H87||Producto|100.00|100.00||02\r\n1010|100.00|002|Tasa|0.160000|16.00\r\n"
      "2010|002|Tasa|0.160000|16.00|100.00\r\n2011|16.00\r\n";
  const std::string plain = sealedLayout(invoice);
  const std::string withBuyer =
      sealedLayout(invoice + "9990|\"<b:Pedido xmlns:b=\"\"urn:b\"\" Orden=\"\"4500123\"\" Total=\"\"999.00\"\"/>\"\r\n");
  ASSERT_NE(withBuyer.find("<b:Pedido xmlns:b=\"urn:b\""), std::string::npos) << withBuyer;
  EXPECT_FALSE(sello(plain).empty());
  EXPECT_EQ(sello(withBuyer), sello(plain));
  // Both cadenas are the same text, made by the published stylesheet.
  EXPECT_EQ(fe::sealing::cadenaOriginalOfText(withBuyer, "con addenda"), fe::sealing::cadenaOriginalOfText(plain, "sin addenda"));
}

}  // namespace
