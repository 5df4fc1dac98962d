// What each XML context escapes: a reader must get every value back exactly, including the white
// space attribute normalisation would otherwise turn into spaces.
#include "common/xml_escape.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  fe::XmlContext context;
  const char* value;
  const char* escaped;
};

TEST(XmlEscape, EscapesWhatEachContextNeeds) {
  using fe::XmlContext;
  const Case cases[] = {
      {XmlContext::attribute, "a&b<c>d\"e'f", "a&amp;b&lt;c>d&quot;e'f"},
      {XmlContext::attribute, "\t\n\r", "&#9;&#10;&#13;"},
      {XmlContext::text, "a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d\"e'f"},
      {XmlContext::text, "\t\n\r", "\t\n&#13;"},
      {XmlContext::lineText, "x>\t\n\r", "x&gt;\t&#10;&#13;"},
      {XmlContext::text, "", ""},
      {XmlContext::attribute, "\xC3\xB1 plain", "\xC3\xB1 plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fe::xmlEscaped(c.value, c.context), c.escaped) << c.value;
    std::string appended = "kept";
    fe::appendXmlEscaped(appended, c.value, c.context);
    EXPECT_EQ(appended, std::string("kept") + c.escaped);
  }
}

}  // namespace
