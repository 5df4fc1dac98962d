#include "engine/cli_args.h"

#include "common/encoding.h"
#include "common/error.h"
#include "common/file_reading.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace fe::cli {

std::string ParsedArgs::option(const std::string& name, const std::string& fallback) const {
  auto it = options.find(name);
  return it == options.end() ? fallback : it->second;
}

ParsedArgs parseArgs(const std::vector<std::string>& args, const std::set<std::string>& valueOptions) {
  ParsedArgs parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      parsed.help = true;
    } else if (a.rfind("--", 0) == 0) {
      if (!valueOptions.count(a)) fe::raise(fe::kind::Exception, "opción desconocida: " + a);
      if (i + 1 >= args.size()) fe::raise(fe::kind::Exception, "falta el valor de " + a);
      parsed.options[a] = args[++i];
    } else {
      parsed.positional.push_back(a);
    }
  }
  return parsed;
}

int parseCommandArgs(const std::vector<std::string>& args, const std::set<std::string>& valueOptions, const char* help,
                     size_t minPositional, size_t maxPositional, ParsedArgs& parsed) {
  parsed = parseArgs(args, valueOptions);
  if (parsed.help) {
    std::fputs(help, stdout);
    return 0;
  }
  if (parsed.positional.size() < minPositional || parsed.positional.size() > maxPositional) {
    std::fputs(help, stderr);
    return 2;
  }
  return -1;
}

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// "PATH:LINE:COLUMN: what" for the byte at `offset`; columns count characters in UTF-8 text.
[[noreturn]] void failAt(const std::string& path, std::string_view text, size_t offset, bool utf8, const char* what) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if (!utf8 || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  fe::raise(fe::kind::EConvertError, fe::format("%s:%zu:%zu: %s", path.c_str(), line, column, what));
}

}  // namespace

std::string readLayoutFile(const std::string& path, const std::string& encoding) {
  return decodeLayout(fe::readWholeFile(path), path, encoding);
}

std::string decodeLayout(std::string bytes, const std::string& path, const std::string& encoding) {
  if (!encoding.empty() && encoding != "utf-8" && encoding != "cp1252")
    fe::raise(fe::kind::Exception, "codificación desconocida: " + encoding + " (utf-8 o cp1252)");
  // Editors on Windows start UTF-8 files with a byte-order mark: it says UTF-8 and is no text.
  const bool marked = bytes.starts_with(kUtf8Mark);
  const bool utf8 = encoding.empty() ? marked || isValidUtf8(bytes) : encoding == "utf-8";
  if (utf8 && marked) bytes.erase(0, kUtf8Mark.size());
  // The generator's texts end at a NUL, so one would silently cut its field.
  if (const size_t nul = bytes.find('\0'); nul != std::string::npos)
    failAt(path, bytes, nul, utf8, "carácter nulo (0x00) en el archivo");
  if (!utf8) return bytes;
  size_t bad = std::string::npos;
  std::string text = utf8ToCp1252(bytes, &bad);
  if (bad != std::string::npos) failAt(path, bytes, bad, true, "carácter que Windows-1252 no puede representar");
  return text;
}

bool takeSwitch(std::vector<std::string>& args, const std::string& name) {
  const auto end = std::remove(args.begin(), args.end(), name);
  const bool found = end != args.end();
  args.erase(end, args.end());
  return found;
}

}  // namespace fe::cli
