// Sealing runs inside a host's process, which may use libxml2 and libxslt itself: making a cadena
// must leave their process-wide settings as the host had them, and the `sat` folder the build
// writes must need none of them (sealing/local_sat_copy.cmake).
#include "sealing/cadena_original.h"
#include "seal_test_support.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxslt/xsltutils.h>

#include <string>
#include <vector>

namespace {

using namespace fe::test;

xmlParserInputPtr hostLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
  return xmlNoNetExternalEntityLoader(url, id, context);
}
void hostXsltErrors(void*, const char*, ...) {}
int hostContext;

TEST(ProcessState, MakingACadenaLeavesTheHostsSettingsOfLibxmlAndLibxslt) {
  // The host's own settings, made before our first call.
  xmlSetExternalEntityLoader(hostLoader);
  xsltSetGenericErrorFunc(&hostContext, hostXsltErrors);
  const xmlGenericErrorFunc xmlErrors = xmlGenericError;
  const xmlStructuredErrorFunc structuredErrors = xmlStructuredError;
  for (const char* sample : {"cfdi33_factura.xml", "cfdi40_pago.xml"})
    EXPECT_FALSE(fe::sealing::cadenaOriginalOfText(readFile(kSamples / sample), sample).empty()) << sample;
  EXPECT_EQ(xmlGetExternalEntityLoader(), &hostLoader);
  EXPECT_EQ(xsltGenericError, &hostXsltErrors);
  EXPECT_EQ(xsltGenericErrorContext, &hostContext);
  EXPECT_EQ(xmlGenericError, xmlErrors);
  EXPECT_EQ(xmlStructuredError, structuredErrors);
}

// The values of `attribute` in `text` (written name="value", as in the published files).
std::vector<std::string> valuesOf(const std::string& text, const std::string& attribute) {
  std::vector<std::string> values;
  const std::string opening = " " + attribute + "=\"";
  for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
    const size_t start = at + opening.size();
    values.push_back(text.substr(start, text.find('"', start) - start));
  }
  return values;
}

// What the build writes: no published address left to load from the network, and no stylesheet
// whose version draws libxslt's note through the host's error function.
TEST(ProcessState, TheBuiltSatFolderNeedsNoLoaderAndDrawsNoNote) {
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(FE_BIN_DIR) / "sat")) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || !(name.ends_with(".xsd") || name.ends_with(".xslt"))) continue;
    ++files;
    const std::string text = readFile(entry.path());
    for (const char* attribute : {"schemaLocation", "href"})
      for (const std::string& location : valuesOf(text, attribute))
        EXPECT_EQ(location.find("://"), std::string::npos) << entry.path() << ": " << location;
    if (const size_t tag = text.find("<xsl:stylesheet"); tag != std::string::npos) {
      const std::string start = text.substr(tag, text.find('>', tag) - tag);
      for (const std::string& version : valuesOf(start, "version"))
        EXPECT_TRUE(version == "1.0" || version == "1.1") << entry.path() << ": " << version;
    }
  }
  EXPECT_GT(files, 100u);
}

}  // namespace
