// formatengine COMMAND ARGS...: the command-line face of FormatEngine.
#include "common/error.h"
#include "engine/command_library.h"
#include "engine/command_runner.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>

namespace {

const fe::cli::Command* find(const std::vector<fe::cli::Command>& list, const std::string& name) {
  for (const auto& c : list)
    if (c.name == name) return &c;
  return nullptr;
}

int usage(FILE* out) {
  std::fprintf(out, "uso: formatengine COMMAND [ARGS]\n\ncomandos:\n");
  auto list = fe::cli::commands();
  std::string missing;
  try {
    if (const auto* more = fe::cli::libraryCommands().commands) list.insert(list.end(), more->begin(), more->end());
  } catch (const fe::Error& e) {
    missing = e.message();
  }
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  for (const auto& c : list)
    std::fprintf(out, "  %s %s\n      %s\n", c.name.c_str(), c.usage.c_str(), c.summary.c_str());
  if (!missing.empty()) std::fprintf(out, "\n(%s)\n", missing.c_str());
  return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Each document allocates and frees the same few megabytes (pages, font subsets, compressed
  // streams); keeping them in the process instead of handing them back to the kernel after every
  // document saves a quarter of the time of a batch. Only our own command does this: the library
  // leaves the host's allocator alone.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  if (argc < 2) return usage(stderr);
  std::string name = argv[1];
  if (name == "help" || name == "--help" || name == "-h") return usage(stdout);
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (const auto* own = find(fe::cli::commands(), name)) return fe::cli::runCommand(*own, args);
  try {
    const fe::cli::CommandTable library = fe::cli::libraryCommands();
    if (library.commands)
      if (const auto* command = find(*library.commands, name)) return library.run(*command, args);
  } catch (const fe::Error& e) {
    std::fprintf(stderr, "formatengine %s: %s: %s\n", name.c_str(), e.kindName().c_str(), e.message().c_str());
    return 1;
  }
  std::fprintf(stderr, "formatengine: comando desconocido \"%s\"\n", name.c_str());
  return usage(stderr);
}
