// formatengine xml LAYOUT [--out DIR] [--name NAME] [--encoding utf-8|cp1252]
// Runs the layout-to-XML path on a layout file and saves DIR/NAME.XML.
#include "common/encoding.h"
#include "common/error.h"
#include "engine/command_registry.h"
#include "generator/genera_cfdi33.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fe::raise(fe::kind::EFileError, fe::format("No se puede leer el archivo \"%s\"", path.c_str()));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) fe::raise(fe::kind::EFileError, fe::format("Error al leer el archivo \"%s\"", path.c_str()));
  return text;
}

// 1-based line and column (in characters) of a byte offset in UTF-8 text.
void lineAndColumn(const std::string& utf8, size_t offset, size_t& line, size_t& column) {
  line = 1;
  column = 1;
  for (size_t i = 0; i < offset && i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte == '\n') {
      ++line;
      column = 1;
    } else if ((byte & 0xC0) != 0x80) {
      ++column;
    }
  }
}

std::string utf8LayoutToCp1252(const std::string& path, const std::string& utf8) {
  size_t bad = std::string::npos;
  std::string text = fe::utf8ToCp1252(utf8, &bad);
  if (bad != std::string::npos) {
    size_t line = 0;
    size_t column = 0;
    lineAndColumn(utf8, bad, line, column);
    fe::raise(fe::kind::EConvertError,
              fe::format("%s:%zu:%zu: caracter que Windows-1252 no puede representar", path.c_str(), line, column));
  }
  return text;
}

int usageError(const char* message) {
  std::fprintf(stderr, "formatengine xml: %s\nusage: formatengine xml LAYOUT [--out DIR] [--name NAME] "
                       "[--encoding utf-8|cp1252]\n", message);
  return 2;
}

int runXml(const std::vector<std::string>& args) {
  std::string layoutPath, outDir = ".", name, encoding;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--out" || a == "--name" || a == "--encoding") {
      if (i + 1 >= args.size()) return usageError((a + " needs a value").c_str());
      (a == "--out" ? outDir : a == "--name" ? name : encoding) = args[++i];
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return usageError(("unknown option " + a).c_str());
    } else if (layoutPath.empty()) {
      layoutPath = a;
    } else {
      return usageError("only one LAYOUT");
    }
  }
  if (layoutPath.empty()) return usageError("LAYOUT missing");
  if (!encoding.empty() && encoding != "utf-8" && encoding != "cp1252") return usageError("--encoding is utf-8 or cp1252");
  if (name.empty()) name = std::filesystem::path(layoutPath).stem().string();

  const std::string raw = readFile(layoutPath);
  // A file that is valid UTF-8 is read as UTF-8 (plain ASCII reads the same either way); any other
  // file is the point-of-sale's own Windows-1252.
  const bool asUtf8 = encoding.empty() ? fe::isValidUtf8(raw) : encoding == "utf-8";
  const std::string layout = asUtf8 ? utf8LayoutToCp1252(layoutPath, raw) : raw;

  fe::generator::TDataModuleGeneraCFDI33 generator;
  bool ok = false;
  const std::string result = generator.GeneraXMLyPDF(layout, "", outDir, name, &ok);
  // The generator's texts are Windows-1252; the terminal and pipes here speak UTF-8.
  const std::string shown = fe::cp1252ToUtf8(result);
  std::fprintf(ok ? stdout : stderr, "%s\n", shown.c_str());
  return ok ? 0 : 1;
}

const fe::cli::Registration reg{"xml", "LAYOUT [--out DIR] [--name NAME] [--encoding utf-8|cp1252]",
                                "builds the CFDI 3.3 XML of a layout file and saves DIR/NAME.XML", &runXml};

}  // namespace
