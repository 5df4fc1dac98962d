#pragma once
// A layout run through the generator with the test CSD as its seal step, as GeneraFormatoPDF seals
// with the settings' CSD: the sealed text, in UTF-8.
#include "common/encoding.h"
#include "generator/generator_module.h"
#include "generator/segments.h"
#include "sealing/csd.h"
#include "sealing/seal_document.h"
#include "seal_test_support.h"

namespace fe::test {

inline std::string sealedLayout(const std::string& layoutCp1252) {
  generator::TDataModuleGeneraCFDI33 generator;
  const auto csd =
      sealing::Csd::fromFiles(readFile(kCertificate), readFile(kKey), kPassword, kCertificate.string(), kKey.string());
  generator.SetSealStep(
      [&](const std::string& xml) { return utf8ToCp1252(sealing::sealXmlText(cp1252ToUtf8(xml), *csd, "CFDI")); });
  return cp1252ToUtf8(generator.ArmaXML(generator::splitLines(layoutCp1252), ""));
}

}  // namespace fe::test
