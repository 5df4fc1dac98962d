// formatengine COMMAND ARGS...: the command-line face of FormatEngine.
#include "common/error.h"
#include "engine/command_registry.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

int usage(FILE* out) {
  std::fprintf(out, "usage: formatengine COMMAND [ARGS]\n\ncommands:\n");
  auto list = fe::cli::commands();
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  for (const auto& c : list)
    std::fprintf(out, "  %s %s\n      %s\n", c.name.c_str(), c.usage.c_str(), c.summary.c_str());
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
  for (const auto& c : fe::cli::commands()) {
    if (c.name != name) continue;
    std::vector<std::string> args(argv + 2, argv + argc);
    try {
      return c.run(args);
    } catch (const fe::Error& e) {
      std::fprintf(stderr, "formatengine %s: %s: %s\n", name.c_str(), e.kindName().c_str(), e.message().c_str());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "formatengine %s: %s\n", name.c_str(), e.what());
    }
    return 1;
  }
  std::fprintf(stderr, "formatengine: unknown command \"%s\"\n", name.c_str());
  return usage(stderr);
}
