// The dataset engine on a small master/detail fixture: loading contract, cursor, details that
// follow their master, calculated fields.
#include "common/error.h"
#include "report/data/dataset.h"
#include "report/data/transformation.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

#include <string>

namespace fe::report {
namespace {

const char* kOrders = R"(<?xml version="1.0"?>
<x:Orders xmlns:x="urn:test">
  <x:Order Id="A" Total="10.5" Day="2021-01-02T08:00:00">
    <x:Line Qty="1"/><x:Line Qty="2"/><x:Line Qty="3"/>
  </x:Order>
  <x:Order Id="B" Total="7">
  </x:Order>
  <x:Order Id="C" Total="1.25" Day="2021-05-06">
    <x:Line Qty="9"/>
  </x:Order>
</x:Orders>)";

// Columns of the packet; tests replace single lines to break the contract.
const std::string kXtr = R"(<transformation dataset="Orders">
  <rows select="Orders/Order">
    <text name="Id" from="@Id" width="5"/>
    <decimal name="Total" from="@Total"/>
    <datetime name="Day" from="@Day"/>
    <text name="Extra" from="@Id"/>
    <nested name="Lines" select="Line">
      <integer name="Qty" from="@Qty"/>
    </nested>
  </rows>
</transformation>)";

std::shared_ptr<const DataPacket> packetFrom(const std::string& xtr, const char* xml = kOrders) {
  return Transformation::fromText(xtr, "test.xtr").runOnText(xml, "orders.xml");
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

class OrdersFixture : public ::testing::Test {
 protected:
  OrdersFixture()
      : orders("Orders", {{"Id", FieldType::String, 10},
                          {"Total", FieldType::Bcd},
                          {"Day", FieldType::Date},
                          {"Lines", FieldType::Dataset},
                          {"Label", FieldType::String, 6, true}}),
        lines("Lines", {{"Qty", FieldType::SmallInt}}) {
    lines.setMaster(orders, "Lines");
  }
  Dataset orders, lines;
};

TEST_F(OrdersFixture, DetailAlwaysShowsTheNestedRecordsOfTheMastersCurrentRecord) {
  EXPECT_FALSE(orders.active());
  EXPECT_EQ(lines.recordCount(), 0);
  orders.load(packetFrom(kXtr));
  ASSERT_TRUE(orders.active());
  EXPECT_TRUE(lines.active());
  EXPECT_EQ(orders.recordCount(), 3);
  EXPECT_EQ(orders.recNo(), 0);

  const int expected[] = {3, 0, 1};
  int seen = 0;
  for (orders.first(); !orders.eof(); orders.next()) {
    EXPECT_EQ(lines.recordCount(), expected[seen]) << orders.fieldByName("Id").asString();
    ++seen;
  }
  EXPECT_EQ(seen, 3);

  orders.first();
  lines.moveTo(2);
  EXPECT_EQ(lines.fieldByName("Qty").asInteger(), 3);
  orders.next();  // the detail starts again, now empty
  EXPECT_EQ(lines.recNo(), -1);
  EXPECT_TRUE(lines.eof());
  EXPECT_TRUE(lines.fieldByName("Qty").isNull());
  orders.prior();  // back: first line of A, not the third
  EXPECT_EQ(lines.recNo(), 0);
  EXPECT_EQ(lines.fieldByName("Qty").asInteger(), 1);
  orders.last();
  EXPECT_EQ(lines.fieldByName("Qty").asInteger(), 9);
  EXPECT_THROW(lines.load(packetFrom(kXtr)), fe::Error);  // a detail is filled only through its master
  EXPECT_EQ(lines.fieldByName("Qty").asInteger(), 9);
}

TEST_F(OrdersFixture, ValuesReadByKindAndAsText) {
  orders.load(packetFrom(kXtr));
  const Field& total = orders.fieldByName("Total");
  EXPECT_EQ(total.asBcd(), Bcd::parse("10.5"));
  EXPECT_EQ(total.asString(), "10.5");
  EXPECT_EQ(orders.fieldByName("Day").asDate(), (Date{2021, 1, 2}));
  EXPECT_EQ(orders.fieldByName("Day").asString(), "02/01/2021");  // a date field shows no time
  EXPECT_EQ(orders.fieldByName("Day").asDateTime()->hour, 8);
  EXPECT_THROW(orders.fieldByName("Id").asBcd(), fe::Error);
  orders.moveTo(1);
  EXPECT_TRUE(orders.fieldByName("Day").isNull());  // absent attribute
  EXPECT_EQ(orders.fieldByName("Day").asString(), "");
  EXPECT_FALSE(orders.findField("Extra"));  // columns beyond the declared ones are ignored
  EXPECT_EQ(orders.fieldByName("Id").objectName(), "OrdersId");
  EXPECT_THROW(orders.moveTo(3), fe::Error);
}

TEST_F(OrdersFixture, NarrowerPacketWidthIsShownButTextIsNeverCut) {
  std::string xml = kOrders;
  xml = replaced(xml, "Id=\"A\"", "Id=\"ABCDEFGHIJKLMNOP\"");
  orders.load(packetFrom(kXtr, xml.c_str()));
  EXPECT_EQ(orders.fieldByName("Id").size(), 5);
  EXPECT_EQ(orders.fieldByName("Id").asString(), "ABCDEFGHIJKLMNOP");
}

struct ContractCase {
  const char* name;
  std::string xtr;
  const char* mustMention[2];
};

TEST_F(OrdersFixture, PacketThatBreaksTheContractFailsTheLoadAndLeavesEverythingClosed) {
  const ContractCase cases[] = {
      {"missing field", replaced(kXtr, "<decimal name=\"Total\" from=\"@Total\"/>", ""), {"\"Total\"", "\"Orders\""}},
      {"text where a date is declared",
       replaced(kXtr, "<datetime name=\"Day\"", "<text name=\"Day\""),
       {"\"Day\"", "\"Orders\""}},
      {"bcd with two decimals",
       replaced(kXtr, "from=\"@Total\"/>", "from=\"@Total\" scale=\"2\"/>"),
       {"\"Total\"", "2"}},
      {"detail field missing", replaced(kXtr, "<integer name=\"Qty\" from=\"@Qty\"/>", ""), {"\"Qty\"", "\"Lines\""}},
      {"nested field as text",
       replaced(kXtr, "<nested name=\"Lines\" select=\"Line\">",
                "<text name=\"Lines\" from=\"@Id\"/><nested name=\"L\" select=\"Line\">"),
       {"\"Lines\"", "\"Orders\""}},
  };
  for (const auto& c : cases) {
    orders.load(packetFrom(kXtr));  // a good load first: a failed one must not leave it open
    ASSERT_TRUE(orders.active());
    EXPECT_TRUE(fe::test::throwsError([&] { orders.load(packetFrom(c.xtr)); }, kind::ETransformError, c.mustMention[0],
                                      c.mustMention[1]))
        << c.name;
    EXPECT_FALSE(orders.active()) << c.name;
    EXPECT_FALSE(lines.active()) << c.name;
    EXPECT_EQ(orders.recordCount(), 0) << c.name;
    EXPECT_TRUE(orders.fieldByName("Id").isNull()) << c.name;
  }
}

TEST_F(OrdersFixture, CalculatedFieldsRunOncePerRecordAndAreKeptToTheirWidth) {
  int runs = 0;
  orders.onCalcFields = [&](Dataset& ds) {
    ++runs;
    ds.fieldByName("Label").setAsString("#" + ds.fieldByName("Id").asString() + "-ñandú-long");
  };
  orders.load(packetFrom(kXtr));
  EXPECT_EQ(orders.fieldByName("Label").asString(), "#A-ñan");  // 6 characters, not bytes
  EXPECT_EQ(orders.fieldByName("Id").asString(), "A");
  EXPECT_EQ(runs, 1);
  orders.next();
  EXPECT_EQ(orders.fieldByName("Label").asString(), "#B-ñan");
  EXPECT_EQ(runs, 2);
  orders.first();
  EXPECT_EQ(orders.fieldByName("Label").asString(), "#A-ñan");
  EXPECT_EQ(runs, 3);
  EXPECT_THROW(orders.fieldByName("Id").setAsString("x"), fe::Error);  // loaded fields are read-only
}

TEST_F(OrdersFixture, ErrorInCalculationReachesTheReaderAndIsRetried) {
  bool fail = true;
  orders.onCalcFields = [&](Dataset& ds) {
    if (fail) throw fe::Error("EConvertError", "no");
    ds.fieldByName("Label").setAsString("ok");
  };
  orders.load(packetFrom(kXtr));
  EXPECT_THROW(orders.fieldByName("Label").asString(), fe::Error);
  fail = false;
  EXPECT_EQ(orders.fieldByName("Label").asString(), "ok");
}

TEST(Dataset, WithoutDeclaredFieldsShowsWhateverThePacketBrings) {
  Dataset any("Any", {});
  any.load(packetFrom(kXtr));
  ASSERT_EQ(any.fieldCount(), 5);
  EXPECT_EQ(any.field(0).fieldName(), "Id");
  EXPECT_EQ(any.field(0).size(), 5);
  EXPECT_EQ(any.fieldByName("Extra").asString(), "A");
  EXPECT_EQ(any.fieldByName("Lines").dataType(), FieldType::Dataset);
}

TEST(Dataset, SmallIntFedByAWiderIntegerFailsOnlyWhenTheValueDoesNotFit) {
  Dataset orders("Orders", {{"Lines", FieldType::Dataset}});
  Dataset lines("Lines", {{"Qty", FieldType::SmallInt}});
  lines.setMaster(orders, "Lines");
  std::string xml = replaced(kOrders, "Qty=\"9\"", "Qty=\"40000\"");
  orders.load(packetFrom(kXtr, xml.c_str()));
  EXPECT_EQ(lines.fieldByName("Qty").asInteger(), 1);
  orders.last();
  EXPECT_TRUE(
      fe::test::throwsError([&] { lines.fieldByName("Qty").asInteger(); }, kind::EConvertError, "40000", "\"Qty\""))
      << "40000 read as smallint";
}

}  // namespace
}  // namespace fe::report
