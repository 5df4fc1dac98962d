// Sealing and checking from the outside: the cadena, seal and validate commands, generate and
// batch with a CSD, and a host that knows only the exports sealing through the settings file.
#include "common/base64.h"
#include "common/library_settings.h"
#include "sealing/openssl_support.h"
#include "seal_test_support.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace fe::test;

const std::string kCommand = std::string(FE_BIN_DIR) + "/formatengine";

std::string sealOptions(const ScratchDir& folder) {
  return " --cer " + quoted(kCertificate) + " --key " + quoted(kKey) + " --password-file " +
         quoted(folder / "password");
}

// The example invoice, issued by the test certificate's RFC on a date inside its validity.
std::string sealableLayout() {
  std::string layout = readFile(fs::path(FE_SOURCE_DIR) / "resources/examples/factura.txt");
  layout = std::regex_replace(layout, std::regex("2021-06-15T11:42:07"), "2024-06-15T11:42:07");
  return std::regex_replace(layout, std::regex("\n120\\|FMU850101AB1\\|"), "\n120|EKU9003173C9|");
}

bool hasSealFinding(const std::string& validateOutput) { return validateOutput.find("[seal.") != std::string::npos; }

class SealCommands : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(folder / "password", std::string(kPassword) + "\n", 0600); }
  ScratchDir folder;
};

TEST_F(SealCommands, SealThenValidateAndPrintTheCadena) {
  // A document without a stamp: re-sealing a stamped one would rightly break its SelloCFD.
  std::string xml = sealableSample("cfdi40_factura.xml");
  xml = std::regex_replace(xml, std::regex("<cfdi:Complemento>[^]*</cfdi:Complemento>\\s*"), "");
  writeFile(folder / "doc.xml", xml, 0644);
  // Standard output only: the 2024 Fecha is over 72 hours old, which standard error warns about.
  auto sealed = runShell(kCommand + " seal " + quoted(folder / "doc.xml") + sealOptions(folder), true);
  ASSERT_EQ(sealed.status, 0) << sealed.out;
  EXPECT_EQ(sealed.out, (folder / "doc.xml").string() + "\n");
  EXPECT_EQ(fs::status(folder / "doc.xml").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

  auto checked = runShell(kCommand + " validate --json " + quoted(folder / "doc.xml"));
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_NE(checked.out.find("\"valid\": true, \"findings\": []"), std::string::npos) << checked.out;

  auto cadena = runShell(kCommand + " cadena " + quoted(folder / "doc.xml"));
  EXPECT_EQ(cadena.status, 0) << cadena.out;
  EXPECT_EQ(cadena.out.rfind("||4.0|FB|501|2024-06-15T10:00:00|03|30001000000500003416|", 0), 0u) << cadena.out;
}

// Sealing a stamped CFDI would leave its stamp certifying another seal: refused, the file left as it
// was, unless --force, which seals with a warning on standard error.
TEST_F(SealCommands, StampedCfdiIsSealedOnlyWhenForced) {
  const std::string stamped =
      fe::sealing::setRootAttribute(readFile(kSamples / "cfdi40_factura.xml"), "Fecha", "2024-06-15T10:00:00", {});
  writeFile(folder / "doc.xml", stamped, 0644);
  const std::string seal = kCommand + " seal " + quoted(folder / "doc.xml") + sealOptions(folder);
  const auto refused = runShell(seal);
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.out.find("ya está timbrado"), std::string::npos) << refused.out;
  EXPECT_NE(refused.out.find("--force"), std::string::npos) << refused.out;
  EXPECT_EQ(readFile(folder / "doc.xml"), stamped);
  const auto forced = runShell(seal + " --force");
  EXPECT_EQ(forced.status, 0) << forced.out;
  EXPECT_NE(forced.out.find("ya está timbrado"), std::string::npos) << forced.out;
  EXPECT_NE(readFile(folder / "doc.xml"), stamped);
}

TEST_F(SealCommands, ValidateListsEveryFindingAndFailsOnAnyInvalidFile) {
  std::string xml = readFile(kSamples / "cfdi40_factura.xml");
  xml.replace(xml.find("Total=\"1160.00\""), 15, "Total=\"1170.00\"");
  writeFile(folder / "bad.xml", xml, 0600);
  auto text =
      runShell(kCommand + " validate " + quoted(kSamples / "cfdi33_factura.xml") + " " + quoted(folder / "bad.xml"));
  EXPECT_EQ(text.status, 1) << text.out;
  EXPECT_NE(text.out.find("cfdi33_factura.xml: válido"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("[seal.signature] /cfdi:Comprobante/@Sello"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("[arithmetic.total] /cfdi:Comprobante/@Total: Total es 1170.00"), std::string::npos)
      << text.out;
  auto json = runShell(kCommand + " validate --json " + quoted(folder / "bad.xml"));
  EXPECT_EQ(json.status, 1);
  EXPECT_NE(json.out.find("{\"code\": \"arithmetic.total\", \"place\": \"/cfdi:Comprobante/@Total\", \"message\": "),
            std::string::npos)
      << json.out;
}

// The published rules: each finding names its official code too; --rules none leaves them out.
TEST_F(SealCommands, ValidateAppliesThePublishedRulesUnlessToldNot) {
  std::string xml = readFile(kSamples / "cfdi40_factura.xml");
  xml.replace(xml.find("UsoCFDI=\"S01\""), 13, "UsoCFDI=\"G03\"");
  writeFile(folder / "uso.xml", xml, 0600);
  auto text = runShell(kCommand + " validate " + quoted(folder / "uso.xml"));
  EXPECT_EQ(text.status, 1) << text.out;
  EXPECT_NE(text.out.find("[rules.receptor.uso_cfdi_regimen] /cfdi:Comprobante/cfdi:Receptor/@UsoCFDI: UsoCFDI no "
                          "corresponde al tipo de persona del receptor"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find(" [CFDI40161]\n"), std::string::npos) << text.out;
  auto json = runShell(kCommand + " validate --json " + quoted(folder / "uso.xml"));
  EXPECT_NE(json.out.find("\"official\": \"CFDI40161\", \"severity\": \"error\"}"), std::string::npos) << json.out;
  auto without = runShell(kCommand + " validate --rules none " + quoted(folder / "uso.xml"));
  EXPECT_EQ(without.out.find("rules."), std::string::npos) << without.out;
  EXPECT_NE(without.out.find("[seal.signature]"), std::string::npos) << without.out;  // the edit broke the seal
  auto wrong = runShell(kCommand + " validate --rules some " + quoted(folder / "uso.xml"));
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.out.find("--rules admite"), std::string::npos) << wrong.out;
}

// A refused seal writes nothing and never shows the password, whichever way it came.
TEST_F(SealCommands, RefusedSealLeavesTheFileAsItWasAndHidesThePassword) {
  const std::string original = sealableSample("cfdi40_pago.xml");
  writeFile(folder / "doc.xml", original, 0644);
  writeFile(folder / "readable", kPassword, 0644);
  const std::string wrong = "Equivocada-9876";
  const struct {
    const char* what;
    std::string command;
    const char* expected;
  } cases[] = {
      {"wrong password from the environment",
       "FORMATENGINE_CSD_PASSWORD=" + wrong + " " + kCommand + " seal " + quoted(folder / "doc.xml") + " --cer " +
           quoted(kCertificate) + " --key " + quoted(kKey),
       "no es correcta"},
      {"password file others can read",
       kCommand + " seal " + quoted(folder / "doc.xml") + " --cer " + quoted(kCertificate) + " --key " + quoted(kKey) +
           " --password-file " + quoted(folder / "readable"),
       "otros usuarios"},
      {"no password at all",
       "env -u FORMATENGINE_CSD_PASSWORD " + kCommand + " seal " + quoted(folder / "doc.xml") + " --cer " +
           quoted(kCertificate) + " --key " + quoted(kKey),
       "FORMATENGINE_CSD_PASSWORD"},
      {"key without certificate", kCommand + " seal " + quoted(folder / "doc.xml") + " --key " + quoted(kKey),
       "--cer y --key"},
  };
  for (const auto& c : cases) {
    auto r = runShell(c.command);
    EXPECT_EQ(r.status, 1) << c.what << ": " << r.out;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.what << ": " << r.out;
    EXPECT_EQ(r.out.find(wrong), std::string::npos) << c.what;
    EXPECT_EQ(r.out.find(kPassword), std::string::npos) << c.what;
    EXPECT_EQ(readFile(folder / "doc.xml"), original) << c.what;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 3) << "no stray files";
}

TEST_F(SealCommands, GenerateAndBatchSealBeforeSavingAndPrinting) {
  writeFile(folder / "a.txt", sealableLayout(), 0600);
  writeFile(folder / "b.txt", sealableLayout(), 0600);
  auto generated = runShell(kCommand + " generate " + quoted(folder / "a.txt") + " --out " + quoted(folder.path()) +
                            " --name ONE" + sealOptions(folder));
  ASSERT_EQ(generated.status, 0) << generated.out;
  const std::string xml = readFile(folder / "ONE.XML");
  EXPECT_NE(xml.find("NoCertificado=\"30001000000500003416\""), std::string::npos) << xml.substr(0, 600);
  EXPECT_EQ(xml.find(kPassword), std::string::npos);
  EXPECT_TRUE(fs::exists(folder / "ONE.PDF"));

  auto batch = runShell(kCommand + " batch " + quoted(folder / "a.txt") + " " + quoted(folder / "b.txt") +
                        " --jobs 2 --out " + quoted(folder.path()) + sealOptions(folder));
  ASSERT_EQ(batch.status, 0) << batch.out;
  auto checked = runShell(kCommand + " validate " + quoted(folder / "ONE.XML") + " " + quoted(folder / "a.XML") + " " +
                          quoted(folder / "b.XML"));
  EXPECT_FALSE(hasSealFinding(checked.out)) << checked.out;
  EXPECT_GE(std::count(checked.out.begin(), checked.out.end(), '\n'), 3) << checked.out;
  EXPECT_NE(readFile(folder / "b.XML").find(" Sello=\""), std::string::npos);
}

// What a point of sale does today: the bundled CFDI 4.0 layouts (issued by the test certificate's
// RFC), generated and sealed in one batch, are documents that pass every offline check, the
// schema with our addenda in place, the seal and the arithmetic included.
TEST_F(SealCommands, BundledFourZeroLayoutsSealIntoValidDocuments) {
  const char* examples[] = {"factura40", "factura_addenda40", "factura_global40", "nota_credito40",
                            "pago40",    "nomina40"};
  std::string layouts, xmls;
  for (const char* name : examples) {
    layouts += " " + quoted(fs::path(FE_SOURCE_DIR) / "resources/examples" / (std::string(name) + ".txt"));
    xmls += " " + quoted(folder / (std::string(name) + ".XML"));
  }
  auto batch =
      runShell(kCommand + " batch" + layouts + " --jobs 2 --out " + quoted(folder.path()) + sealOptions(folder));
  ASSERT_EQ(batch.status, 0) << batch.out;
  auto checked = runShell(kCommand + " validate" + xmls);
  EXPECT_EQ(checked.status, 0) << checked.out;
  for (const char* name : examples) {
    EXPECT_NE(checked.out.find(std::string(name) + ".XML: válido"), std::string::npos) << checked.out;
    EXPECT_TRUE(fs::exists(folder / (std::string(name) + ".PDF"))) << name;
  }
}

// The Carta Porte examples, generated and sealed: `validate` finds nothing (the Carta Porte schema
// compiled with the standard, the seal, the 4.0 rules), and tools that share no code with us agree
// on the seal: xsltproc's cadena from the published stylesheet, which carries the complement,
// verified by openssl with the certificate's key. A copy that breaks the complement's schema is
// reported, and its seal no longer holds.
TEST_F(SealCommands, CartaPorteExamplesSealIntoDocumentsThatVerifyIndependently) {
  const auto stylesheet =
      kShippedSat / "www.sat.gob.mx/sitio_internet/cfd/4/cadenaoriginal_4_0/cadenaoriginal_4_0.xslt";
  auto key = runShell("openssl x509 -inform DER -in " + quoted(kCertificate) + " -pubkey -noout > " +
                      quoted(folder / "public.pem"));
  ASSERT_EQ(key.status, 0) << key.out;
  const char* examples[] = {"traslado_carta_porte40", "flete_carta_porte40"};
  std::string documents;
  for (const char* name : examples) {
    const fs::path xml = folder / (std::string(name) + ".XML");
    // The layout to XML, then the seal command: the documents of a sealing batch, without the PDFs.
    auto made = runShell(kCommand + " xml " +
                         quoted(fs::path(FE_SOURCE_DIR) / "resources/examples" / (std::string(name) + ".txt")) +
                         " --out " + quoted(folder.path()) + " > /dev/null && " + kCommand + " seal " + quoted(xml) +
                         sealOptions(folder) + " 2>/dev/null");
    ASSERT_EQ(made.status, 0) << made.out;
    auto cadena = runShell("xsltproc --nonet " + quoted(stylesheet) + " " + quoted(xml) + " 2>/dev/null > " +
                           quoted(folder / "cadena.txt"));
    ASSERT_EQ(cadena.status, 0) << cadena.out;
    EXPECT_NE(readFile(folder / "cadena.txt").find("|3.1|CCC"), std::string::npos) << name;
    std::smatch sello;
    const std::string text = readFile(xml);
    ASSERT_TRUE(std::regex_search(text, sello, std::regex(" Sello=\"([^\"]+)\""))) << name;
    auto signature = fe::decodeBase64(sello[1].str());
    ASSERT_TRUE(signature) << name;
    writeFile(folder / "sello.bin", *signature, 0600);
    auto verified = runShell("openssl dgst -sha256 -verify " + quoted(folder / "public.pem") + " -signature " +
                             quoted(folder / "sello.bin") + " " + quoted(folder / "cadena.txt"));
    EXPECT_NE(verified.out.find("Verified OK"), std::string::npos) << name << ": " << verified.out;
    const fs::path broken = folder / ("broken_" + std::string(name) + ".xml");
    writeFile(broken, std::regex_replace(text, std::regex("TranspInternac=\"No\""), "TranspInternac=\"Quizá\""), 0600);
    documents += " " + quoted(xml) + " " + quoted(broken);
  }
  auto checked = runShell(kCommand + " validate" + documents);
  EXPECT_NE(checked.status, 0) << checked.out;
  for (const char* name : examples) {
    EXPECT_NE(checked.out.find(std::string(name) + ".XML: válido"), std::string::npos) << checked.out;
    // The schema's finding, and the seal's: the complement is part of what was signed.
    EXPECT_NE(checked.out.find("broken_" + std::string(name) + ".xml: 2 hallazgos"), std::string::npos) << checked.out;
  }
  EXPECT_NE(checked.out.find("[schema] /cfdi:Comprobante/cfdi:Complemento/cartaporte31:CartaPorte"), std::string::npos)
      << checked.out;
  EXPECT_NE(checked.out.find("[seal.signature]"), std::string::npos) << checked.out;
}

TEST_F(SealCommands, RefusedSealInGenerateSavesNoFile) {
  writeFile(folder / "a.txt", sealableLayout(), 0600);
  auto r = runShell("FORMATENGINE_CSD_PASSWORD=Equivocada " + kCommand + " generate " + quoted(folder / "a.txt") +
                    " --out " + quoted(folder.path()) + " --cer " + quoted(kCertificate) + " --key " + quoted(kKey));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("ESealError Mensaje del error: La contraseña"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(folder / "a.XML"));
  EXPECT_FALSE(fs::exists(folder / "a.PDF"));
  // batch checks the CSD before any worker starts.
  auto batch =
      runShell("FORMATENGINE_CSD_PASSWORD=Equivocada " + kCommand + " batch " + quoted(folder / "a.txt") + " --out " +
               quoted(folder.path()) + " --cer " + quoted(kCertificate) + " --key " + quoted(kKey));
  EXPECT_EQ(batch.status, 1) << batch.out;
  EXPECT_FALSE(fs::exists(folder / "a.XML"));
}

TEST_F(SealCommands, EachCommandExplainsItselfWithAnExample) {
  for (const char* command : {"cadena", "seal", "validate"}) {
    auto r = runShell(kCommand + " " + command + " --help");
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_NE(r.out.find(std::string("ejemplo: ")), std::string::npos) << r.out;
  }
}

// A host program and a copy of the library in folders of their own, under `folder`: lib/ holds
// the library (and is where its settings file goes), host/ the program and its transformation
// files, out/ the documents.
struct HostInFolders {
  explicit HostInFolders(const fs::path& folder) : folder(folder) {
    for (const auto& path : {library, host, out}) fs::create_directories(path);
    fs::copy_file(FE_ENGINE_LIBRARY, library / "libFormatEngine.so");
    fs::create_directory_symlink(fs::path(FE_BIN_DIR) / "sat", library / "sat");
    fs::copy_file(FE_HOST_ONE_CALL, host / "host_one_call");
    for (const char* name : {"CFDI33NimboInvoiceERP.xtr", "AdendaNimbosys.xtr", "CFDI33Complemento.xtr"})
      fs::copy_file(fs::path(FE_BIN_DIR) / name, host / name);
    writeFile(folder / "layout.txt", sealableLayout(), 0600);
    writeFile(library / "secret", kPassword, 0600);
  }
  // GeneraFormatoPDF once per name, from `folder` as the working folder, the library named by
  // `libraryName` (relative to `folder`, or absolute); `between` runs between two calls.
  CommandResult call(const std::string& names, const std::string& libraryName = {},
                     const std::string& between = {}) const {
    if (!between.empty()) ::setenv("HOST_BETWEEN_CALLS", between.c_str(), 1);
    auto result = runShell("cd " + quoted(folder) + " && " + quoted(host / "host_one_call") + " " +
                           (libraryName.empty() ? quoted(library / "libFormatEngine.so") : libraryName) + " " +
                           quoted(folder / "layout.txt") + " " +
                           quoted(fs::path(FE_BIN_DIR) / "templates/factura33.xml") + " " + quoted(out) + " " + names);
    ::unsetenv("HOST_BETWEEN_CALLS");
    return result;
  }
  void writeSettings(const char* name = "formatengine-seal.conf", const char* header = "") const {
    writeFile(library / name,
              std::string(header) + "certificate = " + kCertificate.string() + "\nkey = " + kKey.string() +
                  "\npassword_file = secret\n",
              0644);
  }
  fs::path folder, library = folder / "lib", host = folder / "host", out = folder / "out";
};

// A host that knows only the exports: the settings file beside the library turns sealing on, and
// a password file others can read is refused with nothing saved.
TEST_F(SealCommands, HostSealsThroughTheSettingsFileBesideTheLibrary) {
  const HostInFolders setup(folder.path());
  const fs::path& library = setup.library;
  const fs::path& out = setup.out;
  auto callHost = [&](const std::string& name) { return setup.call(name); };

  auto unsealed = callHost("PLAIN");
  EXPECT_EQ(unsealed.out.find(" Sello=\""), std::string::npos) << unsealed.out.substr(0, 300);

  setup.writeSettings();
  auto sealed = callHost("SEALED");
  EXPECT_NE(sealed.out.find(" Sello=\""), std::string::npos) << sealed.out.substr(0, 300);
  EXPECT_TRUE(fs::exists(out / "SEALED.PDF"));
  auto checked = runShell(kCommand + " validate " + quoted(out / "SEALED.XML"));
  EXPECT_FALSE(hasSealFinding(checked.out)) << checked.out;
  // What the host got back and what was saved carry the same seal.
  std::smatch returned, saved;
  const std::string savedXml = readFile(out / "SEALED.XML");
  ASSERT_TRUE(std::regex_search(sealed.out, returned, std::regex(" Sello=\"([^\"]+)\"")));
  ASSERT_TRUE(std::regex_search(savedXml, saved, std::regex(" Sello=\"([^\"]+)\"")));
  EXPECT_EQ(returned[1], saved[1]);

  ::chmod((library / "secret").c_str(), 0644);
  auto refused = callHost("REFUSED");
  EXPECT_NE(refused.out.find("otros usuarios"), std::string::npos) << refused.out.substr(0, 300);
  EXPECT_FALSE(fs::exists(out / "REFUSED.XML"));
  EXPECT_EQ(refused.out.find(kPassword), std::string::npos);
}

// The README's own host loads "build/bin/libFormatEngine.so": a library loaded by a relative name
// (or through a relative LD_LIBRARY_PATH) still finds the settings file beside itself, in
// formatengine.conf's [sealing] section as in the older file.
TEST_F(SealCommands, LibraryLoadedByARelativeNameFindsItsSettings) {
  const HostInFolders setup(folder.path());
  setup.writeSettings(fe::kLibrarySettingsName, "[sealing]\n");
  auto relative = setup.call("RELATIVE", "lib/libFormatEngine.so");
  EXPECT_NE(relative.out.find(" Sello=\""), std::string::npos) << relative.out.substr(0, 300);
  auto searched =
      runShell("cd " + quoted(folder.path()) + " && LD_LIBRARY_PATH=lib " + quoted(setup.host / "host_one_call") +
               " libFormatEngine.so " + quoted(folder / "layout.txt") + " " +
               quoted(fs::path(FE_BIN_DIR) / "templates/factura33.xml") + " " + quoted(setup.out) + " SEARCHED");
  EXPECT_NE(searched.out.find(" Sello=\""), std::string::npos) << searched.out.substr(0, 300);

  setup.writeSettings();  // both files: refused, naming both
  auto both = setup.call("BOTH");
  EXPECT_NE(both.out.find("formatengine-seal.conf"), std::string::npos) << both.out.substr(0, 300);
  EXPECT_NE(both.out.find("formatengine.conf"), std::string::npos);
  EXPECT_FALSE(fs::exists(setup.out / "BOTH.XML"));
}

// A layout may name a file of the buyer's addenda: it is read from the folder that the settings
// beside the library name (relative to them), and a name that leads out of it reads nothing.
TEST_F(SealCommands, BuyerAddendaFilesComeOnlyFromTheConfiguredFolder) {
  const HostInFolders setup(folder.path());
  fs::create_directories(setup.library / "addendas");
  writeFile(setup.library / "addendas/pedido.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<b:Pedido xmlns:b=\"urn:b\" Orden=\"45\"/>\n", 0644);
  const std::string layout = readFile(folder / "layout.txt");
  writeFile(folder / "layout.txt", layout + "9991|pedido.xml\r\n", 0600);
  const auto unset = setup.call("UNSET");
  EXPECT_NE(unset.out.find("[addenda] de formatengine.conf"), std::string::npos) << unset.out.substr(0, 300);
  EXPECT_FALSE(fs::exists(setup.out / "UNSET.XML"));

  writeFile(setup.library / fe::kLibrarySettingsName, "[addenda]\nfolder = addendas\n", 0644);
  const auto read = setup.call("READ");
  const std::string piece = "<b:Pedido xmlns:b=\"urn:b\" Orden=\"45\"/></cfdi:Addenda>";
  EXPECT_NE(read.out.find(piece), std::string::npos) << read.out.substr(0, 300);
  EXPECT_NE(readFile(setup.out / "READ.XML").find(piece), std::string::npos);

  writeFile(folder / "layout.txt", layout + "9991|../secret\r\n", 0600);
  const auto outside = setup.call("OUTSIDE");
  EXPECT_NE(outside.out.find("dentro de la carpeta de addendas del comprador"), std::string::npos)
      << outside.out.substr(0, 300);
  EXPECT_EQ(outside.out.find(kPassword), std::string::npos);
  EXPECT_FALSE(fs::exists(setup.out / "OUTSIDE.XML"));
}

// Once a process has sealed, a settings file that is missing for a moment (being replaced by
// rm and cp) or a dangling link is an error, never an unsealed document reported as success.
TEST_F(SealCommands, SettingsFileMissingAfterTheFirstSealIsAnError) {
  const HostInFolders setup(folder.path());
  setup.writeSettings();
  const std::string settings = quoted(setup.library / "formatengine-seal.conf");
  for (const std::string& between : {"rm " + settings, "rm " + settings + " && ln -s gone.conf " + settings}) {
    auto r = setup.call("FIRST SECOND", {}, between);
    const size_t second = r.out.find("== SECOND");
    ASSERT_NE(second, std::string::npos) << r.out.substr(0, 300);
    EXPECT_NE(r.out.substr(0, second).find(" Sello=\""), std::string::npos) << r.out.substr(0, 300);
    EXPECT_EQ(r.out.find("Sello=\"", second), std::string::npos) << r.out.substr(second, 300);
    EXPECT_NE(r.out.find("/lib/formatengine", second), std::string::npos) << r.out.substr(second, 300);
    EXPECT_FALSE(fs::exists(setup.out / "SECOND.XML"));
    fs::remove(setup.library / "formatengine-seal.conf");
    setup.writeSettings();
  }
}

}  // namespace
