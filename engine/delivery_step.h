#pragma once
// Delivery as a step after saving. `generate`, `batch` and `worker` hand each saved document over
// (mail, upload) as `formatengine send` would, and GeneraFormatoPDF does when the settings file
// beside the library configures delivery. The documents are final when they get here (sealed,
// stamped, published); a delivery that fails is reported and logged beside them, never undone
// into them, and never makes a saved document count as failed.
#include "delivery/document_deliverer.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fe::engine {

// One document's delivery as one line, for summaries and the queue's result stream.
struct DeliveryReport {
  bool delivered = false;  // every recipient and server served
  std::string text;        // "enviado a ana@x.mx; fallido beto@x.mx: El envio del email ha fallado ..."
};

DeliveryReport deliveryReportOf(const std::vector<delivery::DeliveryEntry>& entries);

// Delivers documents one after another on a thread of its own, so that the caller makes its next
// document meanwhile. One deliverer serves them all: one SMTP session and one upload connection
// per queue (a queue per worker). At most kWaiting documents wait: a worker that makes documents
// faster than the server takes them waits for it rather than piling up undelivered work.
class DeliveryQueue {
 public:
  using Done = std::function<void(const DeliveryReport&)>;
  static constexpr size_t kWaiting = 2;

  DeliveryQueue(delivery::DeliverySettings settings, delivery::DeliveryRequest request);
  ~DeliveryQueue();  // delivers what is still waiting, then stops
  DeliveryQueue(const DeliveryQueue&) = delete;
  DeliveryQueue& operator=(const DeliveryQueue&) = delete;

  // Queues a saved document; its outcomes go to the delivery log in its folder, and `done` runs
  // on the delivery thread once it was delivered or failed.
  void submit(delivery::DocumentFiles files, Done done);

  // Waits until every document submitted so far was delivered or failed.
  void finish();

 private:
  struct Waiting {
    delivery::DocumentFiles files;
    Done done;
  };
  void run();

  delivery::DocumentDeliverer deliverer_;
  delivery::DeliveryRequest request_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Waiting> waiting_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// A saved document's files by absolute paths, as the delivery log keeps them for a later
// `send --retry` from any folder.
delivery::DocumentFiles savedDocument(const std::string& xmlPath, const std::string& pdfPath);

// The delivery log in the folder of a saved document.
std::string deliveryLogBeside(const std::string& xmlPath);

// GeneraFormatoPDF's step: delivers the saved document at once, within the section's
// timeout_seconds in all, when the settings file beside the library has a [delivery] section that
// names a mail server or an upload folder (mail goes to the addenda's recipients). Never throws
// and never fails the document: every failure, unreadable settings included, is a line in the
// delivery log beside it, which `formatengine send --retry` reads.
void deliverWithLibrarySettings(const std::string& xmlPath, const std::string& pdfPath);

}  // namespace fe::engine
