#pragma once
// Running one subcommand as the formatengine command does: its exit status, or 1 after its error
// is printed as "formatengine NAME: KIND: MESSAGE".
#include "engine/command_registry.h"

namespace fe::cli {

int runCommand(const Command& command, const std::vector<std::string>& args);

}  // namespace fe::cli
