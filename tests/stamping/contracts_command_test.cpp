// `formatengine contracts` prints every registered operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string run(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  *status = pclose(pipe);
  return out;
}

TEST(ContractsCommand, ListsEveryOperation) {
  const std::string binary = std::string(FE_BIN_DIR) + "/formatengine";
  if (!std::filesystem::exists(binary)) GTEST_SKIP() << "formatengine is not built";
  int status = -1;
  const std::string out = run(binary + " contracts", &status);
  EXPECT_EQ(status, 0);
  for (const char* needle :
       {"Timbrado      TimbraXML", "\"http://Ecodex.WS.Model/2011/CFDI/Timbrado/TimbraXML\"", "SolicitudTimbraXML",
        "RespuestaTimbraXML", "Clientes      Registrar", "\"Registrar\"", "\"AsignacionTimbres\"",
        "SolicitudAsignacionTimbres", "RespuestaAsignacionTimbres",
        "Comprobantes  SellaTimbraXML", "\"http://Ecodex.WS.Model/2011/CFDI/ServicioFacturas/SellaTimbraXML\"",
        "SIFEI         cancelaCFDI", "usuarioSIFEI text, passUser text, rfc text, pfx bytes, passPFX text, UUIDS Array_Of_string",
        "getXMLProceso(rfc text, pass text, idseguimiento int64)", "Array_Of_string"}) {
    EXPECT_NE(out.find(needle), std::string::npos) << needle << "\n" << out;
  }
  // One header line and 27 operations.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 28);

  const std::string all = run(binary + " contracts --all", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(all.find("external field name  SifeiException.message_"), std::string::npos);
  EXPECT_NE(all.find("http://schemas.microsoft.com/2003/10/Serialization/Arrays"), std::string::npos);

  run(binary + " contracts --bogus 2>/dev/null", &status);
  EXPECT_NE(status, 0);
}

}  // namespace
