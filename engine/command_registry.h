#pragma once
// Subcommands of the formatengine command. Each cmd_*.cpp registers one at start-up:
//   static const fe::cli::Registration reg{"xml", "LAYOUT [--out DIR] [--name NAME]", "...", &run};
#include <string>
#include <vector>

namespace fe::cli {

using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
  std::string name;
  std::string usage;    // arguments after the name
  std::string summary;  // one line for the help text
  CommandFn run;
};

struct Registration {
  Registration(std::string name, std::string usage, std::string summary, CommandFn run);
};

const std::vector<Command>& commands();

}  // namespace fe::cli
