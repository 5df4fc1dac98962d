#pragma once
// What the tests that call the exports share: the bundled example and template, and file reading.
#include "tests/support/file_text.h"

#include <filesystem>
#include <string>

namespace fe::test {

inline const std::filesystem::path kExampleLayout =
    std::filesystem::path(FE_SOURCE_DIR) / "resources/examples/factura.txt";
inline const std::filesystem::path kInvoiceTemplate = std::filesystem::path(FE_BIN_DIR) / "templates/factura33.xml";

}  // namespace fe::test
