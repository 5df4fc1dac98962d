// Texts that come from jobs: document names, and error texts as logs and results carry them.
#include "queue/document_name.h"
#include "queue/error_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fe::queue::documentNameProblem;

TEST(ScratchFolderNames, OnlyPlainNamesReachTheOutputFolder) {
  for (const std::string& good :
       std::vector<std::string>{"F-001", "NOMINA 2026 0001", "a.b", "Año ñ", std::string(251, 'n')})
    EXPECT_EQ(documentNameProblem(good), "") << good;
  for (const std::string& bad :
       std::vector<std::string>{"", ".", "..", "../x", "a/b", "a\\b", ".hidden", "a\nb", "a\tb", "a\x7F",
                                std::string(252, 'n'), std::string("a\0b", 3)})
    EXPECT_NE(documentNameProblem(bad), "") << bad;
}

TEST(JobErrorText, LongTextsAreCutToTheLimitOnACharacterBoundary) {
  const std::string note = " [...] (texto cortado: ";
  for (const std::string& text :
       std::vector<std::string>{std::string(2048, 'x'), std::string(2049, 'x'), std::string(3000, 'x') + "ñ",
                                "Error: " + std::string(1 << 20, 'x')}) {
    const std::string cut = fe::queue::cutErrorText(text, "17-0");
    if (text.size() <= fe::queue::kErrorTextLimit) {
      EXPECT_EQ(cut, text);
      continue;
    }
    EXPECT_LE(cut.size(), fe::queue::kErrorTextLimit);
    EXPECT_EQ(cut.rfind(text.substr(0, 1000), 0), 0u);
    EXPECT_NE(cut.find(note + std::to_string(text.size()) + " bytes en total; trabajo 17-0)"), std::string::npos)
        << cut;
  }
  // Never half a character: "ñ" is two bytes, and the limit falls on each of them in turn.
  const std::string accents = [] {
    std::string s;
    while (s.size() < 4000) s += "ñ";
    return s;
  }();
  for (const std::string& text : std::vector<std::string>{accents, "x" + accents}) {
    const std::string cut = fe::queue::cutErrorText(text, "1-0");
    const size_t kept = cut.find(" [...]");
    ASSERT_NE(kept, std::string::npos);
    EXPECT_EQ(cut.substr(0, kept), text.substr(0, kept));
    EXPECT_NE(static_cast<unsigned char>(text[kept]) & 0xC0, 0x80u) << "cut inside a character";
  }
}

TEST(JobErrorText, LogLinesStayOneLine) {
  EXPECT_EQ(fe::queue::oneLogLine("dos\nlíneas\r\t\x7F fin"), "dos\\x0Alíneas\\x0D\\x09\\x7F fin");
}

}  // namespace
