#pragma once
// Small helpers shared by the generator tests: layouts written in UTF-8 source text and handed to
// the generator as Windows-1252, and a run of ArmaXML without saving.
#include "common/encoding.h"
#include "common/error.h"
#include "generator/generator_module.h"
#include "generator/segments.h"
#include "tests/support/file_text.h"
#include "tests/support/run_shell.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace fe::generator::test {

// Windows-1252 bytes of a UTF-8 literal.
inline std::string cp(std::string_view utf8) { return utf8ToCp1252(utf8); }

// Lines joined with CR LF, converted to Windows-1252.
inline std::string layout(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (auto l : lines) {
    text += l;
    text += "\r\n";
  }
  return cp(text);
}

// A record 9999 line with the given segments filled (the rest empty).
inline std::string addendaLine(std::initializer_list<std::pair<int, std::string>> filled, int segments = 203) {
  std::vector<std::string> segs(static_cast<size_t>(segments));
  segs[0] = "9999";
  for (const auto& [index, value] : filled) segs[static_cast<size_t>(index)] = value;
  std::string line;
  for (size_t i = 0; i < segs.size(); ++i) line += (i ? "|" : "") + segs[i];
  return line;
}

// The returned XML text of a layout, built without saving; the generator's errors pass through.
inline std::string buildXml(const std::string& layoutCp1252) {
  TDataModuleGeneraCFDI33 generator;
  return generator.ArmaXML(splitLines(layoutCp1252), "");
}

// Runs a layout through GeneraXMLyPDF into a scratch folder and returns its text.
inline std::string generate(const std::string& layoutCp1252, bool* ok = nullptr) {
  static const fe::test::ScratchDir dir;
  TDataModuleGeneraCFDI33 generator;
  return generator.GeneraXMLyPDF(layoutCp1252, "", dir.str(), "doc", ok);
}

using fe::test::readFile;

// xmllint's report on a saved CFDI against one of the tax authority's bundles in resources/sat
// (with our addenda kept), or "" when the document is valid. No record writes the seal and the
// certificate, which the schema requires: placeholders go in before validating.
inline std::string schemaErrors(std::string savedXml, const char* bundle) {
  const std::filesystem::path sat = std::filesystem::path(FE_SOURCE_DIR) / "resources" / "sat";
  const std::string root = "<cfdi:Comprobante ";
  const size_t at = savedXml.find(root);
  if (at == std::string::npos) return "no cfdi:Comprobante in the document";
  savedXml.insert(at + root.size(),
                  "Sello=\"c2VsbG8=\" NoCertificado=\"30001000000400002434\" Certificado=\"Y2VydGlmaWNhZG8=\" ");
  const fe::test::ScratchDir dir;
  const std::filesystem::path candidate = dir / "candidate.xml";
  fe::test::writeFile(candidate, savedXml);
  const fe::test::CommandResult check = fe::test::runShell("XML_CATALOG_FILES='" + (sat / "catalog.xml").string() +
                                                           "' xmllint --nonet --noout --schema '" +
                                                           (sat / bundle).string() + "' '" + candidate.string() + "'");
  return check.status == 0 ? std::string() : "xmllint status " + std::to_string(check.status) + ":\n" + check.out;
}

// Minimal valid header lines, for records that need a document around them.
inline constexpr const char* kHeader100 = "100||A|1|2021-05-03T10:20:30|01|||100.00||MXN||116.00|I|PUE|06000|";
inline constexpr const char* kConcepto1000 = "1000|01010101||1|H87||Producto|100.00|100.00|";

}  // namespace fe::generator::test
