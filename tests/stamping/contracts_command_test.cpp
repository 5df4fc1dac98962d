// `formatengine contracts` prints every registered operation.
#include "tests/support/run_shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(ContractsCommand, ListsEveryOperation) {
  const fe::test::CommandResult result = fe::test::runShell(std::string(FE_BIN_DIR) + "/formatengine contracts", true);
  const std::string& out = result.out;
  EXPECT_EQ(result.status, 0);
  for (const char* needle :
       {"Timbrado      TimbraXML", "\"http://Ecodex.WS.Model/2011/CFDI/Timbrado/TimbraXML\"", "SolicitudTimbraXML",
        "RespuestaTimbraXML", "Clientes      Registrar", "\"Registrar\"", "\"AsignacionTimbres\"",
        "SolicitudAsignacionTimbres", "RespuestaAsignacionTimbres", "Comprobantes  SellaTimbraXML",
        "\"http://Ecodex.WS.Model/2011/CFDI/ServicioFacturas/SellaTimbraXML\"", "SIFEI         cancelaCFDI",
        "usuarioSIFEI text, passUser text, rfc text, pfx bytes, passPFX text, UUIDS Array_Of_string",
        "getXMLProceso(rfc text, pass text, idseguimiento int64)", "Array_Of_string"}) {
    EXPECT_NE(out.find(needle), std::string::npos) << needle << "\n" << out;
  }
  // One header line and 27 operations.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 28);

  const fe::test::CommandResult all =
      fe::test::runShell(std::string(FE_BIN_DIR) + "/formatengine contracts --all", true);
  EXPECT_EQ(all.status, 0);
  EXPECT_NE(all.out.find("nombre externo de campo  SifeiException.message_"), std::string::npos);
  EXPECT_NE(all.out.find("http://schemas.microsoft.com/2003/10/Serialization/Arrays"), std::string::npos);

  EXPECT_NE(fe::test::runShell(std::string(FE_BIN_DIR) + "/formatengine contracts --bogus", true).status, 0);
}

}  // namespace
