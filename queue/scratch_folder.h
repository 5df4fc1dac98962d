#pragma once
// Where a worker makes a job's files before they go into the shared output folder together, so
// that a failed job leaves nothing there and a document's XML never shows without its PDF (an
// XML-to-PDF job also keeps the XML it was given there). The scratch folder sits inside the output
// folder (a rename never crosses file systems), is hidden (its name starts with a dot and ends in
// ".tmp") and carries the job id, so that whoever takes over a job from a dead worker can sweep
// what that worker left half-made. Readers of the output folder only ever see whole files under
// their final names.
#include <stdexcept>
#include <string>
#include <vector>

namespace fe::queue {

// The shared output folder refused to take a job's files (full, unmounted, read-only): not the
// document's fault, so the job stays pending and is tried again.
class SharedFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScratchFolder {
 public:
  // Creates OUT/.fe-JOBID.WORKER.tmp (owner only). Throws SharedFolderError when it cannot.
  ScratchFolder(const std::string& outputFolder, const std::string& jobId, const std::string& worker);
  ~ScratchFolder();  // removes the scratch folder and whatever is still in it
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }

  // Moves the named files (made in the scratch folder, already flushed to disk by whoever saved
  // them) into the output folder under the same names, in the order given, replacing an earlier
  // run's. Throws SharedFolderError naming the file that could not be moved.
  void publish(const std::vector<std::string>& names);

  // Whether the folder still takes files: it is there, a probe file can be written and flushed
  // into it, and its file system is writable with at least kRoomNeeded bytes free. A document that
  // failed while the folder takes files failed for its own reasons (a font that cannot be
  // embedded is an EFileError too); otherwise the folder is to blame.
  bool takesFiles() const;
  static constexpr unsigned long long kRoomNeeded = 16ull << 20;

  // Removes what a worker killed in the middle of this job may have left: its scratch folders, and
  // the unlocked temporary files the XML and PDF savers make beside their targets (which carry no
  // job name; a file another worker is writing is locked and stays).
  static void sweep(const std::string& outputFolder, const std::string& jobId);

 private:
  std::string outputFolder_;
  std::string path_;
};

}  // namespace fe::queue
