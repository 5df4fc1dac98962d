#pragma once
// Argument parsing shared by the formatengine subcommands: positional arguments and --name value
// options, with clear errors for anything unknown or incomplete.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fe::cli {

struct ParsedArgs {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // "--out" -> "DIR"
  bool help = false;

  std::string option(const std::string& name, const std::string& fallback = "") const;
};

// Throws fe::Error (kind "Exception") naming the offending argument.
ParsedArgs parseArgs(const std::vector<std::string>& args, const std::set<std::string>& valueOptions);

// The usual start of a subcommand: parses, and answers --help (help text on standard output, exit
// status 0) or a wrong number of positional arguments (help on standard error, status 2). Returns
// the exit status when the command should stop there, or -1 to go on with `parsed`.
int parseCommandArgs(const std::vector<std::string>& args, const std::set<std::string>& valueOptions, const char* help,
                     size_t minPositional, size_t maxPositional, ParsedArgs& parsed);

// A layout file as the generator wants it (Windows-1252): a file that is valid UTF-8 or starts
// with a UTF-8 byte-order mark is converted (the mark dropped), refusing with line and column a
// character the code page cannot hold; anything else is taken as Windows-1252. `encoding` ("",
// "utf-8" or "cp1252") overrides the guess. A NUL byte is refused with its line and column; a
// folder is refused as unreadable.
std::string readLayoutFile(const std::string& path, const std::string& encoding);

// The same for a layout file's bytes that arrived some other way (a queued job); `source` names
// the file in error texts.
std::string decodeLayout(std::string bytes, const std::string& source, const std::string& encoding);

// Takes a switch (an option without a value, such as --json) out of `args`; true when it was there.
bool takeSwitch(std::vector<std::string>& args, const std::string& name);

}  // namespace fe::cli
