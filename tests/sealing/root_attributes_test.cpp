// Editing the root start tag in place: whatever precedes the root, either quote, present or absent.
#include "common/error.h"
#include "sealing/root_attributes.h"

#include <gtest/gtest.h>

namespace {

using fe::sealing::setRootAttribute;

TEST(RootAttributes, ReplacesInPlaceOrInsertsAfterTheFirstAnchorPresent) {
  struct Case {
    const char* what;
    const char* xml;
    const char* name;
    std::initializer_list<std::string_view> after;
    const char* expected;
  };
  const Case cases[] = {
      {"replaced, single quotes kept", "<a x='1' y=\"2\"/>", "x", {}, "<a x='V' y=\"2\"/>"},
      {"inserted after the anchor",
       "<a x=\"1\" y=\"2\"><b x=\"3\"/></a>",
       "z",
       {"x"},
       "<a x=\"1\" z=\"V\" y=\"2\"><b x=\"3\"/></a>"},
      {"second anchor when the first is absent",
       "<a x=\"1\" y=\"2\"/>",
       "z",
       {"q", "y"},
       "<a x=\"1\" y=\"2\" z=\"V\"/>"},
      {"at the end without anchors", "<a x=\"1\">t</a>", "z", {"q"}, "<a x=\"1\" z=\"V\">t</a>"},
      {"element without attributes", "<a>t</a>", "z", {}, "<a z=\"V\">t</a>"},
      {"declaration, BOM, comment, instruction and doctype before the root",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- <a x=\"9\"> -->\n<?pi x=\"9\"?>\n<!DOCTYPE a [<!ENTITY e "
       "\"x\">]>\n<a\n  x = \"1\"/>",
       "x",
       {},
       "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- <a x=\"9\"> -->\n<?pi x=\"9\"?>\n<!DOCTYPE a [<!ENTITY e "
       "\"x\">]>\n<a\n  x = \"V\"/>"},
      {"a prefixed name is another attribute", "<a p:x=\"1\"/>", "x", {}, "<a p:x=\"1\" x=\"V\"/>"},
  };
  for (const auto& c : cases) EXPECT_EQ(setRootAttribute(c.xml, c.name, "V", c.after), c.expected) << c.what;
  EXPECT_EQ(setRootAttribute("<a/>", "x", "<&\">", {}), "<a x=\"&lt;&amp;&quot;>\"/>");
}

TEST(RootAttributes, RefusesTextWithoutARootStartTag) {
  for (const char* xml : {"", "no xml", "<!-- only a comment -->", "<a x=\"1", "<a x=1>"})
    EXPECT_THROW(setRootAttribute(xml, "x", "V", {}), fe::Error) << xml;
}

}  // namespace
