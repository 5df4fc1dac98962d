#include "engine/delivery_options.h"

#include "common/error.h"
#include "common/library_settings.h"
#include "common/settings_file.h"
#include "delivery/delivery_error.h"
#include "delivery/smtp_sender.h"
#include "delivery/uploader.h"

#include <cstdio>
#include <filesystem>

namespace fe::cli {

DeliverySwitches takeDeliverySwitches(std::vector<std::string>& args) {
  DeliverySwitches switches;
  switches.send = takeSwitch(args, "--send");
  for (size_t i = 0; i < args.size();) {
    if (args[i] == "--to" && i + 1 < args.size()) {
      delivery::appendAddresses(args[i + 1], switches.recipients);
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    } else {
      ++i;
    }
  }
  return switches;
}

std::set<std::string> withDeliveryOptions(std::set<std::string> base) {
  base.insert({"--to", "--upload", "--settings"});
  return base;
}

delivery::DeliverySettings deliverySettingsFor(const ParsedArgs& parsed) {
  // Without a settings file nothing is configured, which deliveryPlan reports when it matters.
  const auto file = chosenOrLibrarySettings(parsed.option("--settings"), kind::EDeliveryError);
  return file ? delivery::readDeliverySettings(*file) : delivery::DeliverySettings{};
}

std::optional<DeliveryPlan> deliveryPlan(const ParsedArgs& parsed, const DeliverySwitches& switches, bool everything) {
  const std::string uploadUrl = parsed.option("--upload");
  if (!everything && switches.recipients.empty() && uploadUrl.empty()) return std::nullopt;
  DeliveryPlan plan;
  plan.settings = deliverySettingsFor(parsed);
  plan.request.recipients = switches.recipients;
  plan.request.mail = !switches.recipients.empty() || (everything && plan.settings.mail.has_value());
  plan.request.uploadUrl = uploadUrl;
  plan.request.upload = !uploadUrl.empty() || (everything && plan.settings.uploadConfigured());
  if (!plan.request.mail && !plan.request.upload)
    raise(kind::EDeliveryError, "No hay nada configurado para enviar: indique smtp_url o upload_url en la sección "
                                "[delivery] del archivo de configuración, o --to / --upload.");
  // What can be checked without a connection (the server URLs, the sender, the password files) is
  // checked once here rather than failing every document.
  if (plan.request.mail) {
    if (!plan.settings.mail)
      raise(kind::EDeliveryError, "No hay servidor de correo configurado: falta smtp_url en la sección [delivery].");
    delivery::SmtpSender(*plan.settings.mail, plan.settings.caFile, plan.settings.timeout);
  }
  if (plan.request.upload) {
    delivery::UploadSettings upload = plan.settings.upload.value_or(delivery::UploadSettings{});
    if (!uploadUrl.empty()) upload.url = uploadUrl;
    delivery::Uploader(upload, plan.settings.caFile, plan.settings.timeout);
  }
  return plan;
}

bool printDeliveryOutcomes(const std::vector<delivery::DeliveryEntry>& entries) {
  bool all = true;
  for (const delivery::DeliveryEntry& entry : entries) {
    std::printf("%s\t%s\t%s\n", entry.delivered ? "enviado" : "fallido", entry.target.c_str(), entry.text.c_str());
    all = all && entry.delivered;
  }
  return all;
}

}  // namespace fe::cli
