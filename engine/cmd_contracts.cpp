// formatengine contracts [--all]: registers the stamping contracts and prints the
// registered operations; with --all, every registration as well.
#include "engine/command_registry.h"
#include "stamping/registry.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;

// Columns a UTF-8 text takes on a terminal: its characters, not its bytes ("operación").
size_t columns(const std::string& text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void printTable(const std::vector<Row>& rows) {
  std::vector<size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], columns(row[i]));
  }
  for (const auto& row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(widths[i] - columns(row[i]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::printf("%s\n", line.c_str());
  }
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The request as the provider documents it: the record's name, or a SIFEI operation's parameter list.
std::string requestText(const fe::stamping::OperationInfo& op) {
  if (op.request->literalBody) return op.request->name;
  std::string params;
  for (const auto& f : op.request->fields) {
    params += (params.empty() ? "" : ", ") + f.name + " " +
              (f.type->isScalar() ? fe::stamping::typeKindName(f.type->kind) : f.type->name);
  }
  return op.name + "(" + params + ")";
}

std::string responseText(const fe::stamping::OperationInfo& op) {
  return op.response->isScalar() ? fe::stamping::typeKindName(op.response->kind) : op.response->name;
}

const char* kHelp =
    "formatengine contracts [--all]\n"
    "  Registra los contratos de mensajes de los servicios de timbrado (Ecodex y SIFEI), como lo hace\n"
    "  la biblioteca cuando un programa la carga, y lista cada operación con su acción SOAP y sus tipos\n"
    "  de mensaje; --all agrega la bitácora completa de registros.\n"
    "  ejemplo: formatengine contracts --all\n";

int run(const std::vector<std::string>& args) {
  bool all = false;
  for (const auto& arg : args) {
    if (arg == "--all") {
      all = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else {
      std::fputs(kHelp, stderr);
      return 2;
    }
  }
  fe::stamping::RegisterAll();

  std::vector<Row> rows = {{"servicio", "operación", "acción SOAP", "solicitud", "respuesta"}};
  for (const auto* service : fe::stamping::interfaces()) {
    for (const auto& op : service->operations) {
      rows.push_back({service->name, op.name, quoted(op.soapAction), requestText(op), responseText(op)});
    }
  }
  printTable(rows);

  if (all) {
    std::printf("\n");
    std::vector<Row> log = {{"servicio", "registro", "sujeto", "espacio de nombres", "nombre XML", "valor"}};
    for (const auto& r : fe::stamping::registrations()) {
      log.push_back({r.service, fe::stamping::registrationKindName(r.kind), r.subject, r.ns, r.xmlName,
                     r.kind == fe::stamping::RegistrationKind::DefaultSoapAction ? quoted(r.value) : r.value});
    }
    printTable(log);
  }
  return 0;
}

const fe::cli::Registration reg{"contracts", "[--all]",
                                "lista las operaciones de timbrado (Ecodex, SIFEI) registradas al iniciar; --all, cada "
                                "registro",
                                &run};

}  // namespace
