#pragma once
// What a tool the tests run (pdftotext, qpdf, pdftoppm...) printed. scripts/packages.txt installs
// every such tool: a missing or failing one fails the test instead of leaving its checks out.
#include "tests/support/run_shell.h"

#include <gtest/gtest.h>

#include <string>

namespace fe::test {

// Its standard output, and its standard error too when `withErrors`.
inline std::string toolOutput(const std::string& command, bool withErrors = true) {
  const CommandResult result = runShell(command, !withErrors);
  EXPECT_EQ(result.status, 0) << command << " (scripts/bootstrap installs the tools):\n" << result.out;
  return result.out;
}

}  // namespace fe::test
