// The one function libFormatEngineCommands.so exports (command_library.h): the commands registered
// in the library, and the runner that reports their errors.
#include "engine/command_library.h"
#include "engine/command_runner.h"
#include "engine/library_abi.h"

FE_EXPORT_LIBRARY_ABI

extern "C" __attribute__((visibility("default"))) fe::cli::CommandTable FormatEngineCommands() {
  return {&fe::cli::commands(), &fe::cli::runCommand};
}
