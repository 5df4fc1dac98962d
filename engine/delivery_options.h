#pragma once
// The delivery options of the commands: `send` itself, and --send, --to, --upload and --settings
// of `generate`, `batch` and `worker`, which hand each saved document over as `send` would.
#include "delivery/document_deliverer.h"
#include "engine/cli_args.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fe::cli {

inline constexpr const char* kDeliveryOptionsHelp =
    "  --send             una vez guardado, envía cada documento por correo (destinatarios de --to, si no\n"
    "                     de la addenda del documento) y lo deposita en el servidor, como dice la sección\n"
    "                     [delivery] del archivo de configuración; --upload URL solo lo deposita en ese\n"
    "                     servidor. Los resultados van a formatengine-delivery.log junto a los documentos\n"
    "                     (formatengine send --retry LOG); una entrega fallida nunca toca los documentos\n"
    "                     guardados\n"
    "  --to ADDRESS       destinatario (repetible; ';' o ',' separan varios), en lugar de los de la addenda\n"
    "  --upload URL       carpeta del servidor, en lugar de upload_url\n"
    "  --settings FILE    el archivo de configuración cuya sección [delivery] cuenta (por omisión:\n"
    "                     formatengine.conf junto al programa)\n";

// What the command line took before the shared parser, which keeps one value per option and knows
// no switches: --send, and every --to.
struct DeliverySwitches {
  bool send = false;
  std::vector<std::string> recipients;
};
DeliverySwitches takeDeliverySwitches(std::vector<std::string>& args);

// `base` with --to, --upload and --settings added.
std::set<std::string> withDeliveryOptions(std::set<std::string> base);

// The settings file's [delivery] section: --settings FILE, else formatengine.conf beside the
// program when it is there (without one nothing is configured).
delivery::DeliverySettings deliverySettingsFor(const ParsedArgs& parsed);

// What to deliver and how, when the command line asks for any delivery.
struct DeliveryPlan {
  delivery::DeliverySettings settings;
  delivery::DeliveryRequest request;
};

// Mail when --to names recipients or (with `everything`, which --send and `send` mean) the
// settings name a mail server; an upload when --upload names a server or (with `everything`) the
// settings do. Nothing when the command line asks for no delivery; throws EDeliveryError (or
// ESealError for a password file others may read) when it does and nothing is configured, or the
// servers' settings cannot work, before any document is made.
std::optional<DeliveryPlan> deliveryPlan(const ParsedArgs& parsed, const DeliverySwitches& switches, bool everything);

// Prints each outcome ("enviado" or "fallido", the recipient or remote file, the text); true when
// every one was delivered.
bool printDeliveryOutcomes(const std::vector<delivery::DeliveryEntry>& entries);

// The exit status of a command whose documents were saved but not all delivered.
inline constexpr int kDeliveryFailedStatus = 3;

}  // namespace fe::cli
