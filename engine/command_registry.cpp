#include "engine/command_registry.h"

namespace fe::cli {
namespace {
std::vector<Command>& registry() {
  static std::vector<Command> all;
  return all;
}
}  // namespace

Registration::Registration(std::string name, std::string usage, std::string summary, CommandFn run) {
  registry().push_back({std::move(name), std::move(usage), std::move(summary), run});
}

const std::vector<Command>& commands() { return registry(); }

}  // namespace fe::cli
