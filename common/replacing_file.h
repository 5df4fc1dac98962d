#pragma once
// Saving a file so that nothing already there is lost or half-written: the new content goes to a
// temporary file in the same folder, which is renamed over the final name only once it is whole
// and on disk.
//
// - A new file gets the mode the process's umask gives; a file that is replaced keeps its mode.
// - The temporary name is short and fixed in length (".fe-" + 8 characters + ".tmp"), so any final
//   name the file system accepts can be saved.
// - A writer holds an exclusive lock (flock) on its temporary file while it exists. A process
//   killed while writing leaves its temporary file behind, unlocked. The first time a process
//   saves into a folder, it removes the leftovers there: files named like ours, untouched for at
//   least a minute, whose lock it can take. A file another process is writing is locked, so it is
//   never touched.
#include <string>

namespace fe {

class ReplacingFile {
 public:
  // Creates the temporary file beside `target`; openError() says whether that failed.
  explicit ReplacingFile(std::string target);
  // Removes the temporary file unless it was committed.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  int openError() const { return openError_; }  // errno, or 0 when the file is open
  int fd() const { return fd_; }
  const std::string& temporaryPath() const { return temporaryPath_; }

  // Writes all of `data`; returns 0 or the errno of the failed write.
  int write(const void* data, size_t size);
  // Flushes to disk, closes, gives the file its mode and renames it over the target. Returns 0 or
  // the errno of the step that failed (the temporary file is then removed by the destructor).
  int commit();

 private:
  std::string target_;
  std::string temporaryPath_;
  int fd_ = -1;
  int openError_ = 0;
  bool committed_ = false;
};

// Whether a file name is one of ReplacingFile's temporary names.
bool isReplacingFileTemporaryName(const std::string& fileName);

// Removes the leftovers in `folder` now: temporary files named like ours, untouched for at least
// `minimumAge` seconds, whose lock nobody holds. A writer locks its file right after creating it,
// so any age of a second or more never touches a file that is being written. Who knows that a
// writer died (a queue taking over its job) calls this with a short age; every process does so once
// per folder with a minute.
void removeReplacingFileLeftovers(const std::string& folder, int minimumAge);

}  // namespace fe
