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
    "  --send             once saved, mail each document (recipients from --to, else the document's\n"
    "                     addenda) and file it on the server, as the [delivery] section of the settings\n"
    "                     file says; --upload URL alone files it on that server only. Outcomes go to\n"
    "                     formatengine-delivery.log beside the documents (formatengine send --retry LOG);\n"
    "                     a failed delivery never touches the saved documents\n"
    "  --to ADDRESS       recipient (repeatable; ';' or ',' separate several), instead of the addenda's\n"
    "  --upload URL       server folder, instead of upload_url\n"
    "  --settings FILE    the settings file whose [delivery] section counts (default: formatengine.conf\n"
    "                     beside the program)\n";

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
