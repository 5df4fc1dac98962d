#include "queue/queued_job.h"

namespace fe::queue {

std::vector<std::string> jobFields(const QueuedJob& job) {
  std::vector<std::string> fields{
      "kind", job.kind == JobKind::Pdf ? "pdf" : "layout", "name", job.name, "source", job.source, "body", job.body};
  if (!job.templatePath.empty()) fields.insert(fields.end(), {"template", job.templatePath});
  if (!job.encoding.empty()) fields.insert(fields.end(), {"encoding", job.encoding});
  return fields;
}

std::optional<QueuedJob> jobFromEntry(const RedisValue& entry) {
  if (entry.elements.size() < 2 || entry.elements[1].type != RedisValue::Type::Array) return std::nullopt;
  const RedisValue& fields = entry.elements[1];
  auto text = [&](const char* name) {
    const RedisValue* value = findField(fields, name);
    return value ? value->text : std::string();
  };
  QueuedJob job;
  job.id = entry.elements[0].text;
  job.kind = text("kind") == "pdf" ? JobKind::Pdf : JobKind::Layout;
  job.name = text("name");
  job.source = text("source");
  job.body = text("body");
  job.templatePath = text("template");
  job.encoding = text("encoding");
  return job;
}

namespace {

// By OutcomeStatus: the name results store, and the word the log uses.
constexpr const char* kStatusNames[][2] = {{"done", "hecho"}, {"failed", "fallido"}, {"dead", "abandonado"}};

}  // namespace

const char* statusName(OutcomeStatus status) { return kStatusNames[static_cast<int>(status)][0]; }

const char* statusWord(OutcomeStatus status) { return kStatusNames[static_cast<int>(status)][1]; }

}  // namespace fe::queue
