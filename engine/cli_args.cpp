#include "engine/cli_args.h"

#include "common/encoding.h"
#include "common/error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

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
      if (!valueOptions.count(a)) fe::raise(fe::kind::Exception, "opcion desconocida: " + a);
      if (i + 1 >= args.size()) fe::raise(fe::kind::Exception, "falta el valor de " + a);
      parsed.options[a] = args[++i];
    } else {
      parsed.positional.push_back(a);
    }
  }
  return parsed;
}

int parseCommandArgs(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
                     const char* help, size_t minPositional, size_t maxPositional, ParsedArgs& parsed) {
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

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fe::raise(fe::kind::EFileError, "No se puede leer el archivo \"" + path + "\": " + std::strerror(errno));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string readLayoutFile(const std::string& path, const std::string& encoding) {
  return decodeLayout(readFile(path), path, encoding);
}

std::string decodeLayout(const std::string& bytes, const std::string& path, const std::string& encoding) {
  bool utf8 = encoding.empty() ? isValidUtf8(bytes) : encoding == "utf-8";
  if (!encoding.empty() && encoding != "utf-8" && encoding != "cp1252")
    fe::raise(fe::kind::Exception, "codificacion desconocida: " + encoding + " (utf-8 o cp1252)");
  if (!utf8) return bytes;
  size_t bad = std::string::npos;
  std::string text = utf8ToCp1252(bytes, &bad);
  if (bad != std::string::npos) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < bad; ++i) {
      if (bytes[i] == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
        ++column;
      }
    }
    fe::raise(fe::kind::EConvertError,
              fe::format("%s:%zu:%zu: caracter que Windows-1252 no puede representar", path.c_str(), line, column));
  }
  return text;
}

}  // namespace fe::cli
