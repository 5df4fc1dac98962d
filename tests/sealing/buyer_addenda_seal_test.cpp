// The buyer's addenda never enters the cadena original: the same layout sealed with and without it
// gets the same Sello, and that Sello verifies against the cadena of the document that carries it.
#include "common/encoding.h"
#include "sealed_layout.h"

#include <gtest/gtest.h>

namespace {

using namespace fe::test;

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
  const std::string plain = sealedLayout(fe::utf8ToCp1252(invoice));
  const std::string withBuyer = sealedLayout(fe::utf8ToCp1252(
      invoice + "9990|\"<b:Pedido xmlns:b=\"\"urn:b\"\" Orden=\"\"4500123\"\" Total=\"\"999.00\"\"/>\"\r\n"));
  ASSERT_NE(withBuyer.find("<b:Pedido xmlns:b=\"urn:b\""), std::string::npos) << withBuyer;
  EXPECT_FALSE(sello(plain).empty());
  EXPECT_EQ(sello(withBuyer), sello(plain));
  EXPECT_EQ(independentVerification(withBuyer), "Verified OK");
}

}  // namespace
