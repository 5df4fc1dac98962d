// Jobs as whoever writes to the stream may make them: names that are no file names, templates
// that point anywhere on the worker's machine, documents whose error text is huge. Each is the
// job's own fault: it fails at once, leaves nothing in the shared folder, and says why briefly.
#include "queue/error_text.h"
#include "queue/redis_client.h"
#include "queue_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace fs = std::filesystem;
class QueueWorkerJobs : public fe::test::QueueTest {};
using fe::test::ChildProcess;
using fe::test::waitForResults;
using fe::test::workerCommand;

const fs::path kInvoice = fs::path(FE_SOURCE_DIR) / "resources/examples/factura.txt";
const fs::path kBundledTemplates = fs::path(FE_BIN_DIR) / "templates";

// Every line of a worker's log is one of its own lines.
void expectWholeLines(const std::string& log) {
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    EXPECT_EQ(line.rfind("formatengine worker ", 0), 0u) << "a log line was split: " << line;
}

TEST_F(QueueWorkerJobs, NamesThatCannotBeFileNamesFailAtOnce) {
  const std::string body = fe::test::readFile(kInvoice);
  const struct {
    std::string name, problem;
  } cases[] = {
      {"../escaped", "empieza con un punto"},
      {"sub/../../escaped", "contiene una carpeta"},
      {"", "está vacío"},
      {".hidden", "empieza con un punto"},
      {std::string(300, 'n'), "tiene 300 bytes, más que los 251"},
      {std::string(252, 'n'), "tiene 252 bytes"},
      {"dos\nlineas", "contiene un carácter de control"},
      {"tab\there", "contiene un carácter de control"},
      {std::string(251, 'n'), ""},  // the longest that fits: NAME.XML is 255 bytes
  };
  for (const auto& c : cases)
    client_.run({"XADD", "jobs", "*", "kind", "layout", "name", c.name, "source", "x.txt", "body", body});
  ChildProcess worker(workerCommand(redis_, out_, "w", "1"), log_);
  ASSERT_TRUE(waitForResults(client_, std::size(cases), log_));
  fe::test::stopWorker(worker, log_);
  const auto results = fe::test::readResults(client_);
  ASSERT_EQ(results.size(), std::size(cases));
  for (size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(results[i].attempts, 1);  // not taken for a failing folder and tried again
    if (cases[i].problem.empty()) {
      EXPECT_EQ(results[i].status, "done") << results[i].error;
      EXPECT_TRUE(fs::exists(out_ / (cases[i].name + ".XML")));
      continue;
    }
    EXPECT_EQ(results[i].status, "failed");
    EXPECT_EQ(results[i].error.rfind("nombre de documento no válido: \"" + cases[i].name + "\" " + cases[i].problem, 0),
              0u)
        << results[i].error;
  }
  EXPECT_FALSE(fs::exists(scratch_.path() / "escaped.XML"));
  EXPECT_EQ(std::distance(fs::directory_iterator(out_), fs::directory_iterator()), 2);  // the longest name's pair
  expectWholeLines(fe::test::readFile(log_));
}

TEST_F(QueueWorkerJobs, TemplatesComeOnlyFromTheTemplateFolders) {
  const fs::path mine = scratch_.path() / "plantillas";
  fs::create_directories(mine);
  fs::copy_file(kBundledTemplates / "factura33.xml", mine / "mia.xml");
  const std::string body = fe::test::readFile(kInvoice);
  const std::string refusedPath = "no es el nombre de un archivo de las carpetas de plantillas";
  const struct {
    std::string name, template_, status, error;
  } cases[] = {
      {"passwd", "/etc/passwd", "failed", refusedPath},
      {"arriba", "../../../../etc/passwd", "failed", refusedPath},
      {"oculta", ".mia.xml", "failed", refusedPath},
      {"ausente", "passwd", "failed", "no está en las carpetas de plantillas"},
      {"propia", "mia.xml", "done", ""},
      {"incluida", "factura33.xml", "done", ""},
  };
  // Jobs already on the stream (written by anyone, not checked by enqueue).
  for (const auto& c : cases)
    client_.run({"XADD", "jobs", "*", "kind", "layout", "name", c.name, "source", "x.txt", "body", body, "template",
                 c.template_});
  ChildProcess worker(workerCommand(redis_, out_, "w", "1", "3", {"--template-dir", mine.string()}), log_);
  ASSERT_TRUE(waitForResults(client_, std::size(cases), log_));
  fe::test::stopWorker(worker, log_);
  const auto results = fe::test::readResults(client_);
  ASSERT_EQ(results.size(), std::size(cases));
  for (size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(results[i].status, cases[i].status) << results[i].error;
    EXPECT_EQ(results[i].attempts, 1);
    EXPECT_NE(results[i].error.find(cases[i].error), std::string::npos) << results[i].error;
    // Nothing of the file is read: no line number, no contents.
    EXPECT_EQ(results[i].error.find("línea"), std::string::npos) << results[i].error;
    EXPECT_EQ(fs::exists(out_ / (cases[i].name + ".PDF")), cases[i].status == "done");
  }
}

TEST_F(QueueWorkerJobs, FailedJobLeavesNothingAndItsErrorIsCut) {
  const fs::path mine = scratch_.path() / "plantillas";
  fs::create_directories(mine);
  // The XML is made, then the PDF fails on a broken template: the error text ends with the XML.
  fe::test::writeFile(mine / "rota.xml", "<report><body>");
  const fs::path layout = scratch_.path() / "grande.txt";
  fe::test::writeFile(layout, fe::test::invoiceWithLongDescription(1 << 20));
  const std::string id = fe::test::enqueueOne(redis_, {"--template", "rota.xml", layout.string()}, scratch_.path());
  ChildProcess worker(workerCommand(redis_, out_, "w", "1", "3", {"--template-dir", mine.string()}), log_);
  ASSERT_TRUE(waitForResults(client_, 1, log_));
  fe::test::stopWorker(worker, log_);
  const auto result = fe::test::readResults(client_).at(0);
  EXPECT_EQ(result.status, "failed");
  EXPECT_EQ(result.attempts, 1);
  EXPECT_EQ(result.error.rfind("ETemplateError Mensaje del error: ", 0), 0u) << result.error.substr(0, 200);
  EXPECT_EQ(result.error.size(), fe::queue::kErrorTextLimit);
  EXPECT_NE(result.error.find("bytes en total; trabajo " + id + ")"), std::string::npos) << result.error;
  // Neither the XML nor anything else reaches the shared folder.
  EXPECT_TRUE(fs::is_empty(out_));
  const std::string said = fe::test::readFile(log_);
  EXPECT_LT(said.size(), 2 * fe::queue::kErrorTextLimit) << said.substr(0, 500);
  EXPECT_NE(said.find("falló el trabajo " + id + " (grande): ETemplateError"), std::string::npos) << said;
  expectWholeLines(said);
}

}  // namespace
