// formatengine enqueue / worker / queue status against a real redis-server started by the test.
#include "queue/error_text.h"
#include "queue/redis_client.h"
#include "queue_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;
using fe::test::ChildProcess;
using fe::test::enqueue;
using fe::test::QueueResult;
using fe::test::readResults;
using fe::test::workerCommand;

const fs::path& kCommand = fe::test::formatengineCommand();
const fs::path kExamples = fs::path(FE_SOURCE_DIR) / "resources/examples";

#ifdef FE_SANITIZED_BUILD
// The sanitizer build makes each document many times slower; the same run, smaller.
constexpr int kDocuments = 100;
#else
constexpr int kDocuments = 500;
#endif
constexpr int kBadDocuments = 10;

// Layouts the generator refuses, each in its own way, made from the bundled invoice.
std::string badLayout(int which, const std::string& invoice) {
  auto replaceLine = [&](const std::string& head, const std::string& with) {
    std::string text = invoice;
    size_t at = text.find("\n" + head) + 1;
    size_t end = text.find('\n', at);
    return text.replace(at, end - at, with);
  };
  switch (which) {
    case 0:
      return "";
    case 1:
      return replaceLine("110|", "110|04");
    case 2:
      return replaceLine("100|", "100||A|1|fecha|03|Contado||2248.50||MXN||2608.26|I|PUE|03230|");
    case 3:
      return replaceLine("100|", "100||A|1|2021-06-15T11:42:07|03|Contado||dos mil||MXN||2608.26|I|PUE|03230|");
    case 4:
      return replaceLine("1010|", "1010|500.00|002|Tasa|dieciseis|80.00");
    case 5:
      return replaceLine("1000|", "1000|27112700|MART-16|muchos|H87|Pieza|Martillo|250.00|500.00|");
    case 6:
      return replaceLine("100|", "100||A|1|2021-02-30T11:42:07|03|Contado||2248.50||MXN||2608.26|I|PUE|03230|");
    case 7:
      return replaceLine("100|", "100||A|1|2021-06-15T11:42:07|03|Contado||2248.50||MXN||total|I|PUE|03230|");
    case 8:
      return "0|FACTURA|A-1|1.0\n120|FMU850101AB1|\xE6\xBC\xA2|601\n";  // UTF-8 beyond Windows-1252
    default:
      return replaceLine("120|", "120");
  }
}

class QueueWorkers : public fe::test::QueueTest {};

TEST_F(QueueWorkers, ThreeWorkersOneKilledEveryJobAccountedForOnce) {
  const fs::path layouts = scratch_.path() / "layouts", expected = scratch_.path() / "expected";
  fs::create_directories(layouts);
  fs::create_directories(expected);

  // The good documents cycle through every bundled example; the bad ones are spread among them.
  std::vector<fs::path> examples;
  for (const auto& entry : fs::directory_iterator(kExamples))
    if (entry.path().extension() == ".txt") examples.push_back(entry.path());
  std::sort(examples.begin(), examples.end());
  ASSERT_FALSE(examples.empty());
  const std::string invoice = fe::test::readFile(kExamples / "factura.txt");
  std::vector<std::string> files;
  std::map<std::string, fs::path> sourceOf;  // document name -> the layout it copies (good ones)
  std::set<std::string> badNames;
  for (int i = 0, bad = 0; i < kDocuments; ++i) {
    char name[32];
    if (i % (kDocuments / kBadDocuments) == 7 && bad < kBadDocuments) {
      std::snprintf(name, sizeof name, "BAD%03d", i);
      fe::test::writeFile(layouts / (std::string(name) + ".txt"), badLayout(bad++, invoice));
      badNames.insert(name);
    } else {
      std::snprintf(name, sizeof name, "DOC%03d", i);
      const fs::path& example = examples[i % examples.size()];
      fs::copy_file(example, layouts / (std::string(name) + ".txt"));
      sourceOf[name] = example;
    }
    files.push_back((layouts / (std::string(name) + ".txt")).string());
  }
  ASSERT_EQ(badNames.size(), size_t(kBadDocuments));

  // What generate makes and says for the same layouts: the worker must agree to the byte. Error
  // texts may name the output folder, so generate writes there too, and that folder is emptied
  // before the workers start.
  std::map<fs::path, std::string> generatedXml;
  for (const auto& example : examples) {
    std::string said;
    ASSERT_EQ(fe::test::runProgram({kCommand.string(), "generate", example.string(), "--out", expected.string(),
                                    "--name", example.stem().string()},
                                   scratch_.path(), &said),
              0)
        << said;
    generatedXml[example] = fe::test::readFile(expected / (example.stem().string() + ".XML"));
  }
  std::map<std::string, std::string> generateError;  // name -> generate's error text
  for (const auto& name : badNames) {
    std::string said;
    ASSERT_EQ(fe::test::runProgram(
                  {kCommand.string(), "generate", (layouts / (name + ".txt")).string(), "--out", out_.string()},
                  scratch_.path(), &said),
              1)
        << name << " was accepted by generate";
    while (!said.empty() && said.back() == '\n') said.pop_back();
    said = std::regex_replace(said, std::regex("^formatengine generate: "), "");
    generateError[name] = said;
  }
  fs::remove_all(out_);
  fs::create_directories(out_);

  const auto fileById = enqueue(redis_, files, scratch_.path());
  ASSERT_EQ(fileById.size(), files.size());
  std::vector<std::unique_ptr<ChildProcess>> workers;
  for (int w = 1; w <= 3; ++w)
    workers.push_back(std::make_unique<ChildProcess>(workerCommand(redis_, out_, "w" + std::to_string(w)),
                                                     scratch_.path() / ("w" + std::to_string(w) + ".log")));

  // Mid-run, and while it holds a job, the first worker dies without a word.
  auto heldBy = [&](const std::string& consumer) {
    return client_.run({"XPENDING", "jobs", "fe", "-", "+", "10", consumer}).elements;
  };
  ASSERT_TRUE(fe::test::waitFor(
      [&] {
        return client_.run({"XLEN", "jobs:results"}).integer >= kDocuments / 4 && !heldBy("w1").empty();
      },
      std::chrono::seconds(120)));
  workers[0]->signal(SIGKILL);
  workers[0]->wait();
  std::set<std::string> orphaned;
  for (const auto& entry : heldBy("w1")) orphaned.insert(entry.elements[0].text);

  auto accounted = [&] {
    std::set<std::string> ids;
    for (const auto& result : readResults(client_)) ids.insert(result.job);
    return ids.size();
  };
  ASSERT_TRUE(fe::test::waitFor([&] { return accounted() == fileById.size(); }, std::chrono::seconds(300)))
      << accounted() << " of " << fileById.size() << " jobs finished";

  // The survivors stop cleanly on SIGTERM.
  for (int w = 1; w < 3; ++w) workers[w]->signal(SIGTERM);
  for (int w = 1; w < 3; ++w) {
    int status = workers[w]->wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << fe::test::readFile(scratch_.path() / ("w" + std::to_string(w + 1) + ".log"));
  }

  // Every job exactly once, after de-duplication by job id; nothing else.
  std::map<std::string, QueueResult> byJob;
  for (const auto& result : readResults(client_)) {
    ASSERT_TRUE(fileById.count(result.job)) << "unknown job " << result.job;
    byJob.emplace(result.job, result);
  }
  ASSERT_EQ(byJob.size(), fileById.size());
  size_t done = 0, failed = 0;
  for (const auto& [id, result] : byJob) {
    const std::string name = fs::path(fileById.at(id)).stem().string();
    EXPECT_EQ(result.name, name);
    if (badNames.count(name)) {
      ++failed;
      EXPECT_EQ(result.status, "failed") << name;
      // generate's text, cut as every error text on the results stream is.
      EXPECT_EQ(result.error, fe::queue::cutErrorText(generateError[name], id)) << name;
      // Unlike generate, a failed job leaves nothing: not even an XML whose PDF failed.
      EXPECT_FALSE(fs::exists(out_ / (name + ".XML"))) << name;
      EXPECT_FALSE(fs::exists(out_ / (name + ".PDF"))) << name;
      continue;
    }
    ++done;
    EXPECT_EQ(result.status, "done") << name << ": " << result.error;
    EXPECT_EQ(result.files, name + ".XML\n" + name + ".PDF");
    EXPECT_EQ(fe::test::readFile(out_ / (name + ".XML")), generatedXml[sourceOf[name]]) << name;
    const std::string pdf = fe::test::readFile(out_ / (name + ".PDF"));
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u) << name;
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos) << name;
  }
  EXPECT_EQ(done, size_t(kDocuments - kBadDocuments));
  EXPECT_EQ(failed, size_t(kBadDocuments));
  // What the killed worker held was finished by another one.
  for (const auto& id : orphaned) {
    EXPECT_NE(byJob[id].worker, "w1") << id;
    EXPECT_GE(byJob[id].attempts, 2) << id;
  }

  // Only the documents are in the shared folder: no temporary file or folder is left.
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(out_)) {
    ++entries;
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(entry.is_regular_file() && name[0] != '.' && name.find(".tmp") == std::string::npos) << name;
  }
  EXPECT_EQ(entries, 2 * done);

  // The same figures, as an operator sees them.
  std::string status;
  ASSERT_EQ(fe::test::runProgram({kCommand.string(), "queue", "status", "--redis", redis_.url(), "--stream", "jobs"},
                                 scratch_.path(), &status),
            0)
      << status;
  EXPECT_NE(status.find("pendientes     0\n"), std::string::npos) << status;
  EXPECT_NE(status.find("en curso       0\n"), std::string::npos) << status;
  EXPECT_NE(status.find("hechos         " + std::to_string(done) + "\n"), std::string::npos) << status;
  EXPECT_NE(status.find("fallidos       " + std::to_string(failed) + "\n"), std::string::npos) << status;
  EXPECT_NE(status.find("descartados    0\n"), std::string::npos) << status;
}

}  // namespace
