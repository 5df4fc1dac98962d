#pragma once
// What the tests that call the exports share: the bundled example and template, and file reading.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fe::test {

inline const std::filesystem::path kExampleLayout =
    std::filesystem::path(FE_SOURCE_DIR) / "resources/examples/factura.txt";
inline const std::filesystem::path kInvoiceTemplate = std::filesystem::path(FE_BIN_DIR) / "templates/factura33.xml";

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace fe::test
