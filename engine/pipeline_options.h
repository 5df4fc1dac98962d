#pragma once
// What generation does besides building, sealing and printing: the published rules before sealing
// and stamping after it (rules_step.h, stamp_step.h).
#include <string>

namespace fe::engine {

class StampSession;

struct PipelineOptions {
  std::string rules;               // "refuse", "warn", or empty: the settings beside the library
  StampSession* stamp = nullptr;   // stamps each sealed document before it is saved
  std::string pendingFolder;       // where a document waits for its stamp; empty: pendientes/ beside it
};

}  // namespace fe::engine
