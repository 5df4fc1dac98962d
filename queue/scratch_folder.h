#pragma once
// Where a worker makes a job's files when they cannot be saved straight into the shared output
// folder (an XML-to-PDF job needs its XML on disk first). The scratch folder sits inside the output
// folder (a rename never crosses file systems), is hidden (its name starts with a dot and ends in
// ".tmp") and carries the job id, so that whoever takes over a job from a dead worker can sweep
// what that worker left half-made. Readers of the output folder only ever see whole files under
// their final names.
#include <string>
#include <vector>

namespace fe::queue {

class ScratchFolder {
 public:
  // Creates OUT/.fe-JOBID.WORKER.tmp (owner only). Throws fe::Error (EFileError) when it cannot.
  ScratchFolder(const std::string& outputFolder, const std::string& jobId, const std::string& worker);
  ~ScratchFolder();  // removes the scratch folder and whatever is still in it
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }

  // Moves the named files (made in the scratch folder, already flushed to disk by whoever saved
  // them) into the output folder under the same names, replacing an earlier run's. Throws
  // fe::Error (EFileError) naming the file that could not be moved.
  void publish(const std::vector<std::string>& names);

  // Whether a document name from a job can be a file name in the output folder: not empty, no
  // folder separator, not hidden (which also rules out "." and ".."). Jobs come from whoever can
  // write to the stream; their names must not reach outside the folder.
  static bool isPlainFileName(const std::string& name);

  // Removes what a worker killed in the middle of this job may have left: its scratch folders, and
  // the unlocked temporary files the XML and PDF savers make beside their targets (which carry no
  // job name; a file another worker is writing is locked and stays).
  static void sweep(const std::string& outputFolder, const std::string& jobId);

 private:
  std::string outputFolder_;
  std::string path_;
};

}  // namespace fe::queue
