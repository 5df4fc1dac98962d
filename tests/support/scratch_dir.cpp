#include "tests/support/scratch_dir.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace fe::test {

ScratchDir::ScratchDir() {
  // mkdtemp picks a name nobody holds and makes the folder readable by its owner only.
  std::string pattern = (std::filesystem::temp_directory_path() / "fe-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder from " + pattern);
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;  // a test that changed permissions inside must not end the run here
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace fe::test
