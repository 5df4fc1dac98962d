// The dispatcher: the record table, the three layout messages word for word, segment counts and
// "the last" targeting, as the caller sees them through GeneraXMLyPDF's error text.
#include "common/encoding.h"
#include "generator/record_table.h"

#include "generator_test_support.h"

#include <map>

namespace fe::generator::test {
namespace {

TEST(RecordTableTest, HoldsTheCodesWithTheirCountsPerVersion) {
  const std::map<int, size_t> expected = {
      {0, 4},    {100, 17},  {110, 3},   {120, 4},  {130, 6},   {1000, 10}, {1010, 6},   {1020, 6},
      {1030, 6}, {1040, 3},  {1110, 7},  {1900, 8}, {1901, 2},  {2000, 3},  {2001, 2},   {2010, 5},
      {2011, 2}, {3000, 10}, {3101, 4},  {3102, 3}, {3103, 19}, {3104, 3},  {3105, 6},   {3106, 6},
      {3107, 3}, {3108, 5},  {3109, 6},  {3110, 6}, {3111, 3},  {3112, 5},  {3113, 5},   {3114, 2},
      {3115, 4}, {3116, 4},  {3201, 5},  {3301, 2}, {3302, 16}, {3303, 11}, {3304, 2},   {3305, 2},
      {3306, 3}, {3307, 5},  {3401, 12}, {3501, 4}, {3502, 4},  {3503, 4},  {9990, 2},
      {9991, 2}, {9999, 203},
  };
  // 4.0: the records that gained trailing segments, the new ones (foreign trade 2.0 among them), and
  // the payments 1.0 taxes that 2.0 has not (0); every other record keeps its 3.3 count.
  const std::map<int, size_t> changed40 = {
      {100, 18}, {105, 4},  {111, 3},  {120, 5},  {130, 8},   {1000, 11}, {1050, 5}, {2010, 6}, {3303, 12},
      {3304, 0}, {3305, 0}, {3306, 0}, {3307, 0}, {3310, 12}, {3311, 6},  {3312, 6}, {3313, 3}, {3314, 6},
      {3701, 11}, {3702, 2}, {3703, 11}, {3704, 3}, {3705, 2}, {3706, 11}, {3707, 3}, {3708, 11}, {3709, 7},
      {3710, 5},
      // Carta Porte 3.1 (carta_porte_records_test.cpp checks these against the schema).
      {3600, 11}, {3601, 2}, {3602, 13}, {3603, 11}, {3610, 7}, {3611, 39}, {3612, 5}, {3613, 4}, {3614, 5},
      {3615, 6}, {3620, 3}, {3621, 5}, {3622, 8}, {3623, 3}, {3630, 23}, {3631, 7}, {3632, 3}, {3640, 13},
      {3650, 5}, {3651, 3}, {3652, 5}, {3653, 4}, {3660, 7}, {3661, 2}, {3662, 11},
  };
  std::map<int, size_t> actual33;
  for (const auto& record : recordTable()) {
    if (record.segments) actual33[record.code] = record.segments;
    const auto it = changed40.find(record.code);
    EXPECT_EQ(record.segments40, it != changed40.end() ? it->second : record.segments) << record.code;
  }
  EXPECT_EQ(actual33, expected);
  for (int code : {-1, 1, 99, 101, 1001, 3100, 3117, 3300, 3308, 9998, 10000})
    EXPECT_EQ(findRecord(code), nullptr) << code;
}

TEST(DispatcherTest, LayoutErrorsWordForWord) {
  const std::string nine9 = addendaLine({}, 202);
  const struct {
    std::string layout;
    std::string errorText;
  } cases[] = {
      {"", "Exception Mensaje del error: El archivo se encuentra vacio. "},
      {"100|3.3",
       "Exception Mensaje del error: La linea 0 del codigo 100 debe contener 17 segmentos, actualmente contiene 2. "},
      {"4000|a|b", "Exception Mensaje del error: La linea 0 del del archivo no tiene un codigo valido. "},
      {"100 |||||||||||||||", "Exception Mensaje del error: La linea 0 del del archivo no tiene un codigo valido. "},
      {"CIEN|a", "Exception Mensaje del error: La linea 0 del del archivo no tiene un codigo valido. "},
      {"0|a|b|c\r\n100",
       "Exception Mensaje del error: La linea 1 del del archivo no tiene un codigo valido. "},  // no "|"
      {"0|a|b|c\r\n\r\n0|a|b|c", "Exception Mensaje del error: La linea 1 del del archivo no tiene un codigo valido. "},
      {"0|a|b|c\r\n3401|1.0|L|c|1|2|col|loc|ref|mun|est",
       "Exception Mensaje del error: La linea 1 del codigo 3401 debe contener 12 segmentos, actualmente contiene 11. "},
      {"0100|x",
       "Exception Mensaje del error: La linea 0 del codigo 0100 debe contener 17 segmentos, actualmente contiene 2. "},
      {"1000|01010101|A|1|H87|Pieza|\"Martillo\" grande|10.00|10.00|",
       "Exception Mensaje del error: La linea 0 del codigo 1000 debe contener 10 segmentos, actualmente contiene 11. "},
      {nine9,
       "Exception Mensaje del error: La linea 0 del codigo 9999 debe contener 203 segmentos, actualmente contiene "
       "202. "},
      // A 4.0 document reports its own count, accepts the 3.3 one too, and knows only its records.
      {"100|4.0",
       "Exception Mensaje del error: La linea 0 del codigo 100 debe contener 18 segmentos, actualmente contiene 2. "},
      {"100|3.3|||2023-01-01|||||||||||||01",
       "Exception Mensaje del error: La linea 0 del codigo 100 debe contener 17 segmentos, actualmente contiene 18. "},
      {"100|4.0|||2023-01-01|||||||||||||01\r\n130|XAXX010101000|PUBLICO|||S01|06000",
       "Exception Mensaje del error: La linea 1 del codigo 130 debe contener 8 segmentos, actualmente contiene 7. "},
      {"100||||2023-01-01||||||||||||\r\n105|01|05|2023",
       "Exception Mensaje del error: La linea 1 del del archivo no tiene un codigo valido. "},
      {"100|4.0|||2023-01-01|||||||||||||01\r\n3304|0.00",
       "Exception Mensaje del error: La linea 1 del del archivo no tiene un codigo valido. "},
  };
  for (const auto& c : cases) {
    bool ok = true;
    EXPECT_EQ(generate(c.layout, &ok), c.errorText) << c.layout.substr(0, 60);
    EXPECT_FALSE(ok);
  }
}

// A 4.0 record in its 3.3 form, or with the segment empty, would leave out an attribute 4.0
// requires; the record is refused with its line, the attribute, its segment and the 4.0 count.
TEST(DispatcherTest, Cfdi40RequiresItsNewAttributes) {
  const std::string h40 = "100|4.0|A|1|2023-05-03T10:20:30|01|||100.00||MXN||116.00|I|PUE|06000||01\r\n";
  const std::string c40 = "1000|01010101||1|H87||Producto|100.00|100.00||02\r\n";
  const struct {
    std::string layout;
    const char* error;
  } cases[] = {
      {"100|4.0|A|1|2023-05-03T10:20:30|01|||100.00||MXN||116.00|I|PUE|06000|",
       "La línea 0 del código 100 no lleva el atributo Exportacion, que un CFDI 4.0 requiere: va en el segmento 17 "
       "de los 18 que el registro tiene en 4.0."},
      {"100|4.0|A|1|2023-05-03T10:20:30|01|||100.00||MXN||116.00|I|PUE|06000||",
       "La línea 0 del código 100 no lleva el atributo Exportacion, que un CFDI 4.0 requiere: va en el segmento 17 "
       "de los 18 que el registro tiene en 4.0."},
      {h40 + "130|XAXX010101000||||S01",
       "La línea 1 del código 130 no lleva el atributo DomicilioFiscalReceptor, que un CFDI 4.0 requiere: va en el "
       "segmento 6 de los 8 que el registro tiene en 4.0."},
      {h40 + "130|XAXX010101000|PUBLICO|||S01|06000|",
       "La línea 1 del código 130 no lleva el atributo RegimenFiscalReceptor, que un CFDI 4.0 requiere: va en el "
       "segmento 7 de los 8 que el registro tiene en 4.0."},
      {h40 + "1000|01010101||1|H87||Producto|100.00|100.00|",
       "La línea 1 del código 1000 no lleva el atributo ObjetoImp, que un CFDI 4.0 requiere: va en el segmento 10 "
       "de los 11 que el registro tiene en 4.0."},
      {h40 + c40 + "2010|002|Tasa|0.160000|16.00",
       "La línea 2 del código 2010 no lleva el atributo Base, que un CFDI 4.0 requiere: va en el segmento 5 de los 6 "
       "que el registro tiene en 4.0."},
      {h40 + c40 + "3301|2.0\r\n3302|2023-01-01T00:00:00|01|MXN|1|10.00||||||||||\r\n3303|U|||MXN|1|PPD|1|10|10|0",
       "La línea 4 del código 3303 no lleva el atributo ObjetoImpDR, que un CFDI 4.0 requiere: va en el segmento 11 "
       "de los 12 que el registro tiene en 4.0."},
  };
  for (const auto& c : cases) {
    bool ok = true;
    // The text the generator returns is in Windows-1252.
    EXPECT_EQ(generate(c.layout, &ok), fe::utf8ToCp1252(std::string("Exception Mensaje del error: ") + c.error + " "))
        << c.layout;
    EXPECT_FALSE(ok);
  }
  // 3.3 keeps its counts, and an optional trailing segment may still be left out in 4.0.
  EXPECT_NO_THROW(
      buildXml(layout({kHeader100, "130|XAXX010101000||||S01", kConcepto1000, "2010|002|Tasa|0.160000|16.00"})));
  EXPECT_NO_THROW(buildXml(layout(
      {"100|4.0|A|1|2023-05-03T10:20:30|01|||100.00||MXN||116.00|I|PUE|06000||01", "120|AAA010101AAA|Emisor|601"})));
}

TEST(DispatcherTest, TheFirstFailingLineEndsTheRun) {
  // Line 1 fails; line 2 (also bad) is never read, so its index is not reported.
  EXPECT_EQ(generate("0|a|b|c\r\nX|1\r\nY|2"),
            "Exception Mensaje del error: La linea 1 del del archivo no tiene un codigo valido. ");
}

TEST(DispatcherTest, AcceptedCodeForms) {
  for (const char* code : {"100", "0100", " 100", "$64", "+100"}) {
    const std::string text = buildXml(layout({std::string(code) + "||A|1|2021-05-03||||||||||||"}));
    EXPECT_NE(text.find("Serie=\"A\""), std::string::npos) << code;
  }
  // A final "|" right after the first field gives record 1040 its third, empty segment.
  EXPECT_NE(buildXml(layout({kConcepto1000, "1040|123|"})).find("<cfdi:CuentaPredial Numero=\"123\"/>"),
            std::string::npos);
  // A line break at the end of the text adds no line.
  EXPECT_NO_THROW(buildXml("0|a|b|c\r\n"));
}

TEST(DispatcherTest, LastItemRecordsNeedTheirList) {
  const struct {
    std::string layout;
  } cases[] = {
      {"1010|1|002|Tasa|0.16|0.16"},
      {"1901|21  47  3807  8003832"},
      {std::string(kConcepto1000) + "\r\n1901|21  47  3807  8003832"},  // a Concepto without Parte
      {"3107|1|1"},
      {"3108|1|01|1|1"},
      {"3114|1"},
      {"3115|1|2020|1"},
      {"3302|2021-06-30T13:20:00|03|MXN||1||||||||||"},
      {"3301|1.0\r\n3303|u|||MXN||PPD|1|1|1|0"},
      {"3301|1.0\r\n3302|||||||||||||||\r\n3306|001|1"},
      {"3301|1.0\r\n3302|||||||||||||||\r\n3305|1"},
  };
  for (const auto& c : cases) {
    const std::string text = generate(c.layout);
    EXPECT_EQ(text.rfind("EListError Mensaje del error: ", 0), 0u) << c.layout << " -> " << text;
  }
}

// A complement's record before its opening record would write its element under "cfdi:" (or an
// undeclared prefix) and report success; it is refused with its line, in either version.
TEST(DispatcherTest, ComplementRecordsNeedTheirOpener) {
  const std::string h33 = std::string(kHeader100) + "\r\n" + kConcepto1000 + "\r\n";
  const std::string h40 = "100|4.0|A|1|2023-05-03T10:20:30|01|||100.00||MXN||116.00|I|PUE|06000||01\r\n";
  const struct {
    std::string layout;
    const char* line;  // the refused line as "N del codigo C" and the opener it needs
  } cases[] = {
      {h33 + "3101|CURP||", "2 del código 3101 requiere el registro 3000"},
      {h33 + "3102|IP|", "2 del código 3102 requiere el registro 3000"},
      {h33 + "3103|C|||||||||||||||||", "2 del código 3103 requiere el registro 3000"},
      {h33 + "3104|RFC|100", "2 del código 3104 requiere el registro 3000"},
      {h33 + "3105|1||||", "2 del código 3105 requiere el registro 3000"},
      {h33 + "3106|001|A|a|1|0", "2 del código 3106 requiere el registro 3000"},
      {h33 + "3109|1||||0", "2 del código 3109 requiere el registro 3000"},
      {h33 + "3110|1||||0", "2 del código 3110 requiere el registro 3000"},
      {h33 + "3111|1|", "2 del código 3111 requiere el registro 3000"},
      {h33 + "3112|002|00201|ISR|1", "2 del código 3112 requiere el registro 3000"},
      {h33 + "3113|002|00201|S|0", "2 del código 3113 requiere el registro 3000"},
      {h33 + "3116|2|02|", "2 del código 3116 requiere el registro 3000"},
      {h33 + "3502|A|1.00|1.00", "2 del código 3502 requiere el registro 3501"},
      {h33 + "3503|B|2.00|2.00", "2 del código 3503 requiere el registro 3501"},
      {h40 + "3503|ISH|3.00|72.00", "1 del código 3503 requiere el registro 3501"},
      {h40 + "3101|CURP||", "1 del código 3101 requiere el registro 3000"},
      // Even empty fields: the record is misplaced, whatever it holds.
      {h33 + "3101|||", "2 del código 3101 requiere el registro 3000"},
  };
  for (const auto& c : cases) {
    bool ok = true;
    EXPECT_EQ(generate(c.layout, &ok), fe::utf8ToCp1252(std::string("Exception Mensaje del error: La línea ") + c.line +
                                                        " en una línea anterior. "))
        << c.layout;
    EXPECT_FALSE(ok);
  }
  // With their opener the same records go through.
  EXPECT_NO_THROW(buildXml(layout({kHeader100, kConcepto1000, "3501|1.0||", "3503|B|2.00|2.00"})));
  EXPECT_NO_THROW(buildXml(layout({kHeader100, kConcepto1000, "3000|||||||||", "3101|CURP||"})));
}

TEST(DispatcherTest, LastTargetsTheMostRecentItem) {
  const std::string text = buildXml(layout({
      kConcepto1000,
      "1000|02020202||1|H87||Segundo|1.00|1.00|",
      "1010|1.00|002|Tasa|0.160000|0.16",
  }));
  const size_t second = text.find("Descripcion=\"Segundo\"");
  const size_t tax = text.find("<cfdi:Traslado Base=\"1.00\"");
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(tax, std::string::npos);
  EXPECT_LT(second, tax);
  EXPECT_EQ(text.find("<cfdi:Impuestos>"), text.rfind("<cfdi:Impuestos>"));  // only the second has taxes
}

TEST(DispatcherTest, ModelErrorsPassWithTheirKind) {
  EXPECT_EQ(generate("100||A|1|2021-13-01||||||||||||").rfind("EConvertError Mensaje del error: ", 0), 0u);
}

}  // namespace
}  // namespace fe::generator::test
