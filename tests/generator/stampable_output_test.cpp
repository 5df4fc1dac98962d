// Layouts as point-of-sale programs write them, which once gave a saved XML that the published
// schema (and so every stamping service) rejects while the run reported success. Each case either
// saves a document that validates, with the customer's values unchanged, or fails with its exact
// error text and leaves an earlier file at the path untouched.
#include "generator_test_support.h"

#include <optional>

namespace fe::generator::test {
namespace {

namespace fs = std::filesystem;

// One change to an example layout: segment `segment` of the first record `code` becomes `value`;
// segment -1 removes every record `code`.
struct Edit {
  int code;
  int segment;
  std::string value;  // UTF-8
};

struct Case {
  const char* name;
  const char* example;
  std::vector<Edit> edits = {};
  std::string documentName = "doc";
  std::optional<std::string> error = std::nullopt;  // the exact returned text, or none when the run succeeds
  std::vector<std::string> savedHolds = {};         // UTF-8 texts the saved file must contain
  std::vector<std::string> savedLacks = {};         // ... and must not contain
};

std::string editedLayout(const Case& c) {
  const std::string text =
      cp1252ToUtf8(readFile(fs::path(FE_SOURCE_DIR) / "resources" / "examples" / (std::string(c.example) + ".txt")));
  std::string out;
  std::vector<bool> applied(c.edits.size());
  for (std::string_view line : splitLines(text)) {
    std::vector<std::string> segments = splitSegments(line);
    const int code = std::atoi(segments[0].c_str());
    bool keep = true;
    for (size_t i = 0; i < c.edits.size(); ++i) {
      const Edit& e = c.edits[i];
      if (e.code != code) continue;
      if (e.segment < 0) {
        keep = false;
      } else if (!applied[i]) {
        segments.at(static_cast<size_t>(e.segment)) = e.value;
        applied[i] = true;
      }
    }
    if (!keep) continue;
    for (size_t s = 0; s < segments.size(); ++s) out += (s ? "|" : "") + segments[s];
    out += "\r\n";
  }
  return cp(out);
}

const Case kCases[] = {
    {.name = "AddendaComesLastBehindTheTaxes",
     .example = "factura",
     .edits = {},
     .savedHolds = {"</cfdi:Impuestos><cfdi:Addenda><Nimbosys>", "</cfdi:Addenda></cfdi:Comprobante>"}},
    {.name = "AddendaComesLastBehindTheComplement",
     .example = "impuestos_locales",
     .edits = {},
     .savedHolds = {"</cfdi:Complemento><cfdi:Addenda><Nimbosys>"}},
    {.name = "PayrollPaidInCashHasNoBankAccount",
     .example = "nomina",
     .edits = {{3103, 15, ""}, {3103, 14, ""}},
     .savedLacks = {"CuentaBancaria", "Banco="}},
    {.name = "ReceiverWithoutNameHasNoEmptyName",
     .example = "factura",
     .edits = {{130, 2, ""}},
     .savedHolds = {"<cfdi:Receptor Rfc=\"CON920315PX4\" UsoCFDI=\"G01\"/>"}},
    {.name = "EmptyOptionalTaxTotalsAreLeftOut",
     .example = "factura",
     .edits = {{2011, 1, ""}},
     .savedHolds = {"<cfdi:Impuestos><cfdi:Traslados>"}},
    {.name = "ValuesThatLookLikeNamesStayAsWritten",
     .example = "factura",
     .edits = {{1000, 6, "Servicio (ver Adenda)"},
               {1000, 2, "Ver Adenda anexa; Addenda v2"},
               {120, 2, "Emisor cfdi:cfdi:X"},
               {130, 2, "<Addenda> cfdi:Pagos"}},
     .savedHolds = {"Descripcion=\"Servicio (ver Adenda)\"", "NoIdentificacion=\"Ver Adenda anexa; Addenda v2\"",
                    "Nombre=\"Emisor cfdi:cfdi:X\"", "Nombre=\"&lt;Addenda> cfdi:Pagos\""}},
    {.name = "PayrollAndPaymentValuesStayAsWritten",
     .example = "nomina",
     .edits = {{3106, 3, "nomina: cfdi:Pagos"}, {1000, 6, "cfdi:Percepcion nomina:"}},
     .savedHolds = {"Concepto=\"nomina: cfdi:Pagos\"", "Descripcion=\"cfdi:Percepcion nomina:\""}},
    {.name = "PaymentValuesStayAsWritten",
     .example = "pagos",
     .edits = {{1000, 6, "cfdi:Pagos cfdi:DoctoRelacionado"}},
     .savedHolds = {"Descripcion=\"cfdi:Pagos cfdi:DoctoRelacionado\""}},
    {.name = "ControlCharacterFailsNamingLineSegmentAndCharacter",
     .example = "factura",
     .edits = {{1000, 6,
                "Martillo \x1D"
                "0107501234567890"}},
     .error = "Exception Mensaje del error: La línea 5 del código 1000 contiene en el segmento 6 el carácter de "
              "control 0x1D, que un XML no admite. "},
    {.name = "ControlCharacterInTheAddendaFails",
     .example = "factura",
     .edits = {{9999, 3, "Ferreter\x01"}},
     .error = "Exception Mensaje del error: La línea 16 del código 9999 contiene en el segmento 3 el carácter de "
              "control 0x01, que un XML no admite. "},
    {.name = "TabKeepsWorking",
     .example = "factura",
     .edits = {{1000, 6, "Martillo\tgrande"}},
     .savedHolds = {"Descripcion=\"Martillo&#9;grande\""}},
    {.name = "PayrollWithoutRecord3000Fails",
     .example = "nomina",
     .edits = {{3000, -1, ""}},
     .error = "Exception Mensaje del error: La línea 5 del código 3101 requiere el registro 3000 en una línea "
              "anterior. "},
    {.name = "EmptyDocumentNameIsRefused",
     .example = "factura",
     .edits = {},
     .documentName = "",
     .error = "Exception Mensaje del error: El nombre del documento no es válido: está vacío. "},
};

class StampableOutputTest : public ::testing::TestWithParam<Case> {};

TEST_P(StampableOutputTest, SavesAValidDocumentOrFailsWritingNothing) {
  const Case& c = GetParam();
  const fe::test::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  const std::string earlier = "an earlier file that a failed run must not touch";
  const fs::path target = dir / (c.documentName + ".XML");
  fe::test::writeFile(target, earlier);

  TDataModuleGeneraCFDI33 generator;
  bool ok = false;
  const std::string returned = generator.GeneraXMLyPDF(editedLayout(c), "", dir.string(), c.documentName, &ok);
  const std::string saved = readFile(target);
  if (c.error) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(returned, cp(*c.error));
    EXPECT_EQ(saved, earlier);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "something else was written";
    return;
  }
  ASSERT_TRUE(ok) << returned;
  EXPECT_EQ(schemaErrors(saved, "cfdi33-bundle-addenda.xsd"), "");
  for (const std::string& text : c.savedHolds) EXPECT_NE(saved.find(text), std::string::npos) << text << "\n" << saved;
  for (const std::string& text : c.savedLacks) EXPECT_EQ(saved.find(text), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, StampableOutputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fe::generator::test
