#pragma once
// The subcommands that need the sealing, validation and queue libraries (OpenSSL, libxslt, libxml2
// with ICU, hiredis) live in libFormatEngineCommands.so beside the command, which loads it only
// when one of them is asked for, or the help lists them: the commands that make XML and PDF never
// map or relocate those libraries, which cost a one-document process a tenth of its time.
#include "engine/command_registry.h"

namespace fe::cli {

// What the library hands over: its commands, and how to run one of them there (errors are caught
// and printed inside the library, since exceptions are not to cross it).
struct CommandTable {
  const std::vector<Command>* commands = nullptr;
  int (*run)(const Command& command, const std::vector<std::string>& args) = nullptr;
};

namespace command_library_abi {
inline constexpr const char* kLibraryName = "libFormatEngineCommands.so";
inline constexpr const char* kEntryName = "FormatEngineCommands";
using Entry = CommandTable (*)();
}  // namespace command_library_abi

// The library's table, loaded on first use; raises EFileError when it cannot be loaded. A command
// built without such commands has an empty table.
CommandTable libraryCommands();

}  // namespace fe::cli
