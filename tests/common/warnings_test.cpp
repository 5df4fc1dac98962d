#include "common/warnings.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace {

TEST(Warnings, GoToTheInnermostSinkOfTheCallingThreadOnly) {
  std::vector<std::string> outer, inner;
  fe::WarningSink outerSink([&](std::string_view m) { outer.emplace_back(m); });
  fe::warn("uno");
  {
    fe::WarningSink innerSink([&](std::string_view m) { inner.emplace_back(m); });
    fe::warn("dos");
    std::thread([] { fe::warn("de otro hilo"); }).join();  // another thread has no sink: stderr
  }
  fe::warn("tres");
  EXPECT_EQ(outer, (std::vector<std::string>{"uno", "tres"}));
  EXPECT_EQ(inner, (std::vector<std::string>{"dos"}));
}

TEST(Warnings, LogLinesFromManyWritersStayWholeAndOneLineEach) {
  fe::test::ScratchDir dir;
  constexpr int kThreads = 4, kLines = 200;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&, t] {
      fe::WarningSink sink(fe::warningLogIn(dir.str(), "DOC" + std::to_string(t)));
      for (int i = 0; i < kLines; ++i) fe::warn("aviso\nen dos líneas " + std::string(300, char('a' + t)));
    });
  for (auto& w : writers) w.join();
  std::istringstream log(fe::test::readFile(dir / fe::kWarningLogName));
  int count = 0;
  for (std::string line; std::getline(log, line); ++count) {
    ASSERT_NE(line.find("\tDOC"), std::string::npos) << line;
    const char letter = line[line.find("\tDOC") + 4] - '0' + 'a';
    EXPECT_NE(line.find(": aviso en dos líneas " + std::string(300, letter)), std::string::npos) << line;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST(Warnings, AnUnwritableLogIsReportedNotThrown) {
  EXPECT_FALSE(fe::appendLogLine("/nonexistent-folder/formatengine.log", "x"));
}

}  // namespace
