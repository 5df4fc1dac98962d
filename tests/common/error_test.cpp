#include "common/error.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

namespace {

TEST(Error, CarriesKindAndFormattedMessage) {
  const std::optional<fe::Error> e = fe::test::errorOf([] {
    fe::raise(
        fe::kind::Exception,
        fe::format("La linea %d del codigo %s debe contener %d segmentos, actualmente contiene %d.", 0, "100", 17, 2));
  });
  ASSERT_TRUE(e) << "nothing thrown";
  EXPECT_EQ(e->kindName(), "Exception");
  EXPECT_STREQ(e->what(), "La linea 0 del codigo 100 debe contener 17 segmentos, actualmente contiene 2.");
}

TEST(Format, HandlesLongAndEmptyResults) {
  EXPECT_EQ(fe::format("%s", std::string(5000, 'x').c_str()).size(), 5000u);
  EXPECT_EQ(fe::format("%s", ""), "");
}

}  // namespace
