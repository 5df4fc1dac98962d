#include "engine/command_runner.h"

#include "common/error.h"

#include <cstdio>
#include <exception>

namespace fe::cli {

int runCommand(const Command& command, const std::vector<std::string>& args) {
  try {
    return command.run(args);
  } catch (const fe::Error& e) {
    std::fprintf(stderr, "formatengine %s: %s: %s\n", command.name.c_str(), e.kindName().c_str(), e.message().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "formatengine %s: %s\n", command.name.c_str(), e.what());
  }
  return 1;
}

}  // namespace fe::cli
