#pragma once
// A job as it travels on the stream, and the outcome a worker records for it.
#include "queue/redis_client.h"

#include <future>
#include <optional>
#include <string>
#include <vector>

namespace fe::queue {

enum class JobKind { Layout, Pdf };  // layout text -> XML and PDF; CFDI XML text -> PDF

struct QueuedJob {
  std::string id;  // the stream entry id, which is also the job id
  JobKind kind = JobKind::Layout;
  std::string name;          // document name: the output files are NAME.XML and NAME.PDF
  std::string source;        // the file the job was made from, for error texts
  std::string body;          // the layout or XML file's bytes, unchanged
  std::string templatePath;  // empty: the worker's --template, or the bundled one
  std::string encoding;      // layout jobs: "", "utf-8" or "cp1252"
  long long deliveries = 1;  // how many times the job was handed to a worker, this time included
};

enum class OutcomeStatus { Done, Failed, Dead };

// What handing a finished document over (mail, upload) came to.
struct DeliveryNote {
  bool delivered = false;  // every recipient and server served
  std::string text;        // each outcome, for the user
};

struct JobOutcome {
  OutcomeStatus status = OutcomeStatus::Done;
  std::string error;               // Failed and Dead: the text a user reads
  std::vector<std::string> files;  // Done: the file names written into the output folder
  // Done, when the worker delivers: the delivery of the published files, which goes on while the
  // worker takes its next job. The outcome is recorded once it is known, with the fields
  // `delivery` (delivered or failed) and `delivery_report` (the note's text).
  std::shared_future<DeliveryNote> delivery = {};
};

// The stream fields of a job, in the order XADD takes them.
std::vector<std::string> jobFields(const QueuedJob& job);

// A stream entry [id, [field, value...]] back into a job; nullopt for an entry without fields
// (deleted while it was pending).
std::optional<QueuedJob> jobFromEntry(const RedisValue& entry);

const char* statusName(OutcomeStatus status);  // "done", "failed", "dead", as results store it
const char* statusWord(OutcomeStatus status);  // "hecho", "fallido", "abandonado", for the log

}  // namespace fe::queue
