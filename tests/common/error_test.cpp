#include "common/error.h"

#include <gtest/gtest.h>

namespace {

TEST(Error, CarriesKindAndFormattedMessage) {
  try {
    fe::raise(fe::kind::Exception, fe::format("La linea %d del codigo %s debe contener %d segmentos, actualmente contiene %d.", 0, "100", 17, 2));
  } catch (const fe::Error& e) {
    EXPECT_EQ(e.kindName(), "Exception");
    EXPECT_STREQ(e.what(), "La linea 0 del codigo 100 debe contener 17 segmentos, actualmente contiene 2.");
    return;
  }
  FAIL() << "nothing thrown";
}

TEST(Format, HandlesLongAndEmptyResults) {
  EXPECT_EQ(fe::format("%s", std::string(5000, 'x').c_str()).size(), 5000u);
  EXPECT_EQ(fe::format("%s", ""), "");
}

}  // namespace
