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

void printTable(const std::vector<Row>& rows) {
  std::vector<size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  for (const auto& row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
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
    "  Registers the stamping services' message contracts (Ecodex and SIFEI), as the library does\n"
    "  when a host loads it, and lists every operation with its SOAP action and message types;\n"
    "  --all adds the whole registration log.\n"
    "  example: formatengine contracts --all\n";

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

  std::vector<Row> rows = {{"service", "operation", "SOAP action", "request", "response"}};
  for (const auto* service : fe::stamping::interfaces()) {
    for (const auto& op : service->operations) {
      rows.push_back({service->name, op.name, quoted(op.soapAction), requestText(op), responseText(op)});
    }
  }
  printTable(rows);

  if (all) {
    std::printf("\n");
    std::vector<Row> log = {{"service", "registration", "subject", "namespace", "XML name", "value"}};
    for (const auto& r : fe::stamping::registrations()) {
      log.push_back({r.service, fe::stamping::registrationKindName(r.kind), r.subject, r.ns, r.xmlName,
                     r.kind == fe::stamping::RegistrationKind::DefaultSoapAction ? quoted(r.value) : r.value});
    }
    printTable(log);
  }
  return 0;
}

const fe::cli::Registration reg{"contracts", "[--all]",
                                "list the stamping-service operations (Ecodex, SIFEI) registered at start; "
                                "--all lists every registration",
                                &run};

}  // namespace
