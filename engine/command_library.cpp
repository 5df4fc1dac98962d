#include "engine/command_library.h"

#include "engine/library_loader.h"

namespace fe::cli {

CommandTable libraryCommands() {
#ifdef FE_COMMAND_LIBRARY
  static const CommandTable table = reinterpret_cast<command_library_abi::Entry>(
      engine::loadLibrarySymbol(command_library_abi::kLibraryName, command_library_abi::kEntryName,
                                "No se puede cargar la biblioteca de comandos"))();
  return table;
#else
  return {};
#endif
}

}  // namespace fe::cli
