#include "report/data/dataset.h"
#include "report/data/transformation.h"
#include "report/modules/calc_fields.h"
#include "report/modules/pdf_path.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fe::report {
namespace {

TEST(RutaPDF, ExtensionRules) {
  const std::pair<const char*, const char*> cases[] = {
      {"/datos/A1.xml", "/datos/A1.PDF"},
      {"/datos/A.B.xml", "/datos/A.B.PDF"},
      {"/datos/A1", "/datos/A1.PDF"},
      {"/da.tos/A1", "/da.tos/A1.PDF"},
      {"A1.XML", "A1.PDF"},
      {"/datos/.xml", "/datos/.PDF"},
  };
  for (const auto& [xml, pdf] : cases) EXPECT_EQ(pdfPathFor(xml), pdf) << xml;
}

// tt as 3.3 prints it (padded) and as the 4.0 rules write it (non-significant zeros omitted).
TEST(TextoVerificacion, TotalsSealAndKeysInOrder) {
  struct Case {
    long long totalUnits;
    const char* sello;
    const char* tt33;
    const char* tt40;
    const char* fe;
  };
  std::string seal344(336, 'a');
  seal344 += "12345678";
  const Case cases[] = {{12345000, "", "0000001234.500000", "1234.5", ""},
                        {0, "abcde", "0000000000.000000", "0.0", "abcde"},
                        {11600000, "xy", "0000001160.000000", "1160.0", "xy"},
                        {1, "xy", "0000000000.000100", "0.0001", "xy"},
                        {99999999999999, "xy", "9999999999.999900", "9999999999.9999", "xy"},
                        {12345000, seal344.c_str(), "0000001234.500000", "1234.5", "12345678"}};
  for (const auto& c : cases) {
    const std::pair<std::string (*)(const Bcd&), const char*> versions[] = {{totalForQr, c.tt33},
                                                                            {totalWithoutZerosForQr, c.tt40}};
    for (const auto& [qrTotal, tt] : versions) {
      const std::string text = verificationText("https://x/default.aspx", "U-1", "AAA010101AAA", "XAXX010101000",
                                                Bcd::fromUnits(c.totalUnits), c.sello, qrTotal);
      EXPECT_EQ(text,
                std::string("https://x/default.aspx?id=U-1&re=AAA010101AAA&rr=XAXX010101000&tt=") + tt + "&fe=" + c.fe);
    }
  }
}

// An RFC with "Ñ" travels as one byte, and one with "&" keeps its "&" from starting a new key.
TEST(TextoVerificacion, RfcsWithEnyeAndAmpersand) {
  const std::string text = verificationText("https://x/default.aspx", "U",
                                            "\xC3\x91\xC3\x91"
                                            "D68010919A",
                                            "H&E951128469", Bcd::fromUnits(0), "");
  EXPECT_EQ(text,
            "https://x/default.aspx?id=U&re=\xD1\xD1"
            "D68010919A&rr=H&amp;E951128469&tt=0000000000.000000&fe=");
}

TEST(VerificationAddress, DefaultAndEnvironment) {
  unsetenv("FORMATENGINE_VERIFICACION_URL");
  EXPECT_EQ(verificationAddress(), "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx");
  setenv("FORMATENGINE_VERIFICACION_URL", "http://localhost/default.aspx", 1);
  EXPECT_EQ(verificationAddress(), "http://localhost/default.aspx");
  unsetenv("FORMATENGINE_VERIFICACION_URL");
}

TEST(CampoConSeparador, MissingFieldGivesNothing) { EXPECT_EQ(CampoConSeparador(nullptr), ""); }

TEST(DocumentTitle, FromTheDocumentType) {
  const std::pair<const char*, const char*> cases[] = {{"I", "FACTURA"},
                                                       {"E", "NOTA DE CRÉDITO"},
                                                       {"T", "TRASLADO"},
                                                       {"N", "RECIBO DE NÓMINA"},
                                                       {"P", "RECIBO DE PAGO"},
                                                       {"", "COMPROBANTE FISCAL DIGITAL"},
                                                       {"X", "COMPROBANTE FISCAL DIGITAL"}};
  for (const auto& [tipo, title] : cases) EXPECT_EQ(documentTitle(tipo), title) << tipo;
}

// A date field with its time, one loaded without it, a date-time text, any other text, nothing.
TEST(PrintedDateTime, DateFieldsAndTexts) {
  const char* xml =
      R"(<D><R F="2021-03-15T10:20:30" T="2021-03-15T10:25:41"/><R F="2021-03-15" T="15 de marzo"/><R/></D>)";
  const char* xtr = R"(<transformation dataset="D">
  <rows select="D/R">
    <datetime name="WithTime" from="@F"/>
    <date name="DateOnly" from="@F"/>
    <text name="Text" from="@T"/>
  </rows>
</transformation>)";
  Dataset d("D", {{"WithTime", FieldType::Date}, {"DateOnly", FieldType::Date}, {"Text", FieldType::String, 40}});
  d.load(Transformation::fromText(xtr, "d.xtr").runOnText(xml, "d.xml"));
  EXPECT_EQ(printedDateTime(d.findField("WithTime")), "15/03/2021 10:20:30");
  EXPECT_EQ(printedDateTime(d.findField("DateOnly")), "15/03/2021");
  EXPECT_EQ(printedDateTime(d.findField("Text")), "15/03/2021 10:25:41");
  d.next();
  EXPECT_EQ(printedDateTime(d.findField("WithTime")),
            "15/03/2021 00:00:00");  // a date-time column reads a date alone as midnight
  EXPECT_EQ(printedDateTime(d.findField("Text")), "15 de marzo");
  d.next();
  EXPECT_EQ(printedDateTime(d.findField("WithTime")), "");
  EXPECT_EQ(printedDateTime(d.findField("Text")), "");
  EXPECT_EQ(printedDateTime(nullptr), "");
}

}  // namespace
}  // namespace fe::report
