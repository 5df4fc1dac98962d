#include "engine/delivery_step.h"

#include "common/error.h"
#include "common/library_settings.h"
#include "delivery/delivery_error.h"

#include <filesystem>

namespace fe::engine {

DeliveryReport deliveryReportOf(const std::vector<delivery::DeliveryEntry>& entries) {
  DeliveryReport report;
  report.delivered = !entries.empty();
  for (const delivery::DeliveryEntry& entry : entries) {
    report.delivered = report.delivered && entry.delivered;
    if (!report.text.empty()) report.text += "; ";
    // A success says where it went; a failure says why, in the server's own words.
    report.text += entry.delivered ? "enviado a " + entry.target : "fallido " + entry.target + ": " + entry.text;
  }
  if (entries.empty()) report.text = "nada que enviar";
  return report;
}

DeliveryQueue::DeliveryQueue(delivery::DeliverySettings settings, delivery::DeliveryRequest request)
    : deliverer_(std::move(settings)), request_(std::move(request)), thread_([this] { run(); }) {}

DeliveryQueue::~DeliveryQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void DeliveryQueue::submit(delivery::DocumentFiles files, Done done) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return waiting_.size() < kWaiting; });
  waiting_.push_back({std::move(files), std::move(done)});
  changed_.notify_all();
}

void DeliveryQueue::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return waiting_.empty() && !busy_; });
}

void DeliveryQueue::run() {
  for (;;) {
    Waiting next;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return !waiting_.empty() || stopping_; });
      if (waiting_.empty()) return;
      next = std::move(waiting_.front());
      waiting_.pop_front();
      busy_ = true;
    }
    changed_.notify_all();
    DeliveryReport report;
    try {
      report = deliveryReportOf(
          deliverer_.deliver(next.files, request_, deliveryLogBeside(next.files.xmlPath)));
    } catch (const std::exception& e) {  // memory: the document stays saved, the caller is told
      report = {false, std::string("fallido: ") + e.what()};
    }
    if (next.done) next.done(report);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      busy_ = false;
    }
    changed_.notify_all();
  }
}

delivery::DocumentFiles savedDocument(const std::string& xmlPath, const std::string& pdfPath) {
  namespace fs = std::filesystem;
  return {fs::absolute(xmlPath).string(), pdfPath.empty() ? std::string() : fs::absolute(pdfPath).string()};
}

std::string deliveryLogBeside(const std::string& xmlPath) {
  return delivery::deliveryLogPath(std::filesystem::path(xmlPath).parent_path().string());
}

void deliverWithLibrarySettings(const std::string& xmlPath, const std::string& pdfPath) {
  const delivery::DocumentFiles files{xmlPath, pdfPath};
  try {
    std::optional<SettingsFile> file = librarySettings(kind::EDeliveryError);
    if (!file) return;
    delivery::DeliverySettings settings = delivery::readDeliverySettings(*file);
    delivery::DeliveryRequest request;
    request.mail = settings.mail.has_value();
    request.upload = settings.uploadConfigured();
    if (!request.mail && !request.upload) return;  // the file is there for sealing or stamping only
    const auto deadline = std::chrono::steady_clock::now() + settings.timeout;
    delivery::DocumentDeliverer deliverer(std::move(settings));
    deliverer.setDeadline(deadline);
    deliverer.deliver(files, request, deliveryLogBeside(xmlPath));
  } catch (const std::exception& e) {
    // Settings that cannot be read: the host's document is saved all the same, and the log says
    // why it was not delivered; `send --retry` tries again with the document's own recipients.
    const auto* error = dynamic_cast<const fe::Error*>(&e);
    delivery::appendDeliveryEntry(deliveryLogBeside(xmlPath),
                        {false, delivery::Channel::mail, xmlPath, pdfPath, delivery::kNoTarget, error ? error->message() : e.what()});
  }
}

}  // namespace fe::engine
