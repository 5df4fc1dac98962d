// formatengine enqueue refuses, before queueing anything, jobs that would write the same files or
// that no worker could make.
#include "queue/redis_client.h"
#include "queue_test_support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
class QueueEnqueue : public fe::test::QueueTest {};

const fs::path kInvoice = fs::path(FE_SOURCE_DIR) / "resources/examples/factura.txt";

TEST_F(QueueEnqueue, RefusesJobsThatWouldShareANameOrCannotBeMade) {
  auto layout = [&](const std::string& relative) {
    const fs::path path = scratch_.path() / relative;
    fs::create_directories(path.parent_path());
    if (!fs::exists(path)) fs::copy_file(kInvoice, path);
    return path.string();
  };
  const std::string queued = layout("a/doc.txt");
  ASSERT_EQ(fe::test::enqueue(redis_, {queued}, scratch_.path()).size(), 1u);

  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {"the same name twice in one call",
       {layout("b/otro.txt"), layout("c/otro.txt")},
       "\"" + layout("b/otro.txt") + "\" y \"" + layout("c/otro.txt") + "\" darían el mismo documento \"otro\""},
      {"the name of a job still pending",
       {layout("b/nuevo.txt"), layout("b/doc.txt")},
       "\"" + layout("b/doc.txt") + "\": el trabajo "},
      {"a name with a line break", {layout("b/dos\nlineas.txt")}, "contiene un carácter de control"},
      {"a name too long for its files", {layout("b/" + std::string(252, 'n'))}, "tiene 252 bytes"},
      {"a template given as a path",
       {"--template", "/etc/passwd", layout("b/nuevo.txt")},
       "--template \"/etc/passwd\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string said;
    EXPECT_EQ(fe::test::runEnqueue(redis_, c.args, scratch_.path(), &said), 2) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find("no se encoló ningún trabajo"), std::string::npos) << said;
    EXPECT_EQ(fe::test::streamLength(client_, "jobs"), 1u);  // nothing of the call was queued
  }

  // Once the job of that name is finished, the name is free again.
  {
    fe::test::ChildProcess worker(fe::test::workerCommand(redis_, out_, "w", "1"), log_);
    ASSERT_TRUE(fe::test::waitForResults(client_, 1, log_));
    fe::test::stopWorker(worker, log_);
  }
  EXPECT_EQ(client_.run({"HLEN", "jobs:names"}).integer, 0);
  EXPECT_EQ(fe::test::enqueue(redis_, {layout("b/doc.txt")}, scratch_.path()).size(), 1u);
}

}  // namespace
