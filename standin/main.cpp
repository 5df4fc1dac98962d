// formatengine-standin: a stand-in for the Ecodex and SIFEI stamping services and for the tax
// authority's status service, over HTTPS on 127.0.0.1, for tests and for integrators who want to
// try their setup before they have a contract. It stamps with a test key: nothing it stamps is a
// fiscal document. Not something a host deploys.
#include "common/atomic_file.h"
#include "common/error.h"
#include "services/stamping_settings.h"
#include "standin/services.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace {

const char* kHelp =
    "formatengine-standin --cert PEM --key PEM --sat-cert CER --sat-key PEM [opciones]\n"
    "  Un sustituto de los servicios de timbrado (Ecodex en /ecodex, SIFEI en /sifei) y del servicio\n"
    "  de consulta de estado del SAT (/consulta), en https://127.0.0.1:PORT. Valida cada CFDI con las\n"
    "  revisiones propias de FormatEngine, aplica el plazo de 72 horas y timbra los correctos con el\n"
    "  certificado de prueba --sat-cert (DER) y su llave --sat-key (PEM): sus timbres son solo de prueba.\n"
    "  --cert, --key       cadena de certificados TLS y llave (PEM) que presenta el servidor\n"
    "  --port N            puerto donde escucha (0, por omisión: uno libre; la primera línea impresa dice cuál)\n"
    "  --credentials F     las cuentas que acepta: [ecodex] integrador, [sifei] usuario, password\n"
    "                      (un archivo que solo su dueño puede leer; si no, las variables FORMATENGINE_*)\n"
    "  --rfc-prov RFC      RfcProvCertif de sus timbres\n"
    "  --stamps N          timbres que tiene la cuenta (por omisión 1000000)\n"
    "  --latency-ms N      espera este tiempo antes de cada respuesta\n"
    "  --drop-after-stamp N   las primeras N llamadas de timbrado timbran y luego cierran la conexión\n"
    "  --stall-after-stamp N  las primeras N llamadas de timbrado timbran y luego no responden nada por 3 s\n"
    "  --refuse-token      rechaza cada sesión (Ecodex FallaSesion, SIFEI 401)\n"
    "  --stats F           lleva \"handshakes N\" y \"stamps N\" (negociaciones TLS completas, timbres hechos)\n"
    "                      en F\n";

struct Options {
  std::map<std::string, std::string> values;
  bool refuseToken = false;
  std::string get(const std::string& name, const std::string& fallback = "") const {
    auto found = values.find(name);
    return found == values.end() ? fallback : found->second;
  }
};

void writeStats(const std::string& path, long handshakes, long stamps) {
  if (path.empty()) return;
  fe::writeFileAtomically(path,
                          "handshakes " + std::to_string(handshakes) + "\nstamps " + std::to_string(stamps) + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--refuse-token") {
      options.refuseToken = true;
    } else if (arg.rfind("--", 0) == 0 && i + 1 < argc) {
      options.values[arg] = argv[++i];
    } else {
      std::fprintf(stderr, "Argumento no reconocido: %s\n%s", arg.c_str(), kHelp);
      return 2;
    }
  }
  for (const char* required : {"--cert", "--key", "--sat-cert", "--sat-key"})
    if (options.get(required).empty()) {
      std::fprintf(stderr, "Falta %s.\n%s", required, kHelp);
      return 2;
    }
  try {
    fe::standin::Behaviour behaviour;
    behaviour.latencyMilliseconds = std::atoi(options.get("--latency-ms", "0").c_str());
    behaviour.dropAfterStamp = std::atoi(options.get("--drop-after-stamp", "0").c_str());
    behaviour.stallAfterStamp = std::atoi(options.get("--stall-after-stamp", "0").c_str());
    behaviour.refuseTokens = options.refuseToken;
    behaviour.rfcProvCertif = options.get("--rfc-prov", behaviour.rfcProvCertif);
    fe::services::StampingSettings settings;
    settings.credentialsFile = options.get("--credentials");
    {
      const fe::services::Credentials credentials = fe::services::loadCredentials(settings);
      behaviour.ecodexIntegrator = credentials.ecodexIntegrator.view();
      behaviour.sifeiUser = credentials.sifeiUser.view();
      behaviour.sifeiPassword = credentials.sifeiPassword.view();
    }
    fe::standin::Stamper stamper(options.get("--sat-cert"), options.get("--sat-key"), behaviour.rfcProvCertif,
                                 std::atol(options.get("--stamps", "1000000").c_str()));
    fe::standin::TlsServer server(options.get("--cert"), options.get("--key"), std::atoi(options.get("--port", "0").c_str()));
    const std::string statsPath = options.get("--stats");
    std::atomic<long> handshakes{0};
    std::mutex statsMutex;
    auto updateStats = [&] {
      std::lock_guard lock(statsMutex);
      writeStats(statsPath, handshakes.load(), stamper.stampsMade());
    };
    updateStats();
    std::printf("formatengine-standin escucha en https://127.0.0.1:%d\n", server.port());
    std::fflush(stdout);
    server.serve(
        [&](const fe::standin::HttpRequest& request) {
          if (behaviour.latencyMilliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(behaviour.latencyMilliseconds));
          fe::standin::HttpAnswer answer;
          if (request.method != "POST") answer = {405, ""};
          else if (request.path.rfind("/ecodex/", 0) == 0) answer = fe::standin::answerEcodex(request, stamper, behaviour);
          else if (request.path == "/sifei") answer = fe::standin::answerSifei(request, stamper, behaviour);
          else if (request.path == "/consulta") answer = fe::standin::answerStatus(request, stamper);
          else answer = {404, ""};
          updateStats();
          return answer;
        },
        [&] {
          ++handshakes;
          updateStats();
        });
  } catch (const fe::Error& e) {
    std::fprintf(stderr, "%s: %s\n", e.kindName().c_str(), e.message().c_str());
    return 1;
  }
}
