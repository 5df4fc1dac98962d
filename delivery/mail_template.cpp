#include "delivery/mail_template.h"

#include "common/error.h"
#include "common/file_reading.h"
#include "delivery/delivery_error.h"
#include "delivery/placeholders.h"

namespace fe::delivery {

namespace {
constexpr size_t kMaxTemplateBytes = 64 * 1024;
constexpr const char* kSubjectPrefix = "Asunto:";
}  // namespace

const std::string& bundledMailTemplate() {
  static const std::string text =
      "Asunto: Factura {serie}{folio} de {emisor}\n"
      "\n"
      "Estimado cliente:\n"
      "\n"
      "Le enviamos el comprobante fiscal digital {serie}{folio} emitido por {emisor} ({rfc}) el {fecha},\n"
      "por un total de {total} {moneda}.\n"
      "\n"
      "Folio fiscal (UUID): {uuid}\n"
      "\n"
      "Encontrará adjuntos el archivo XML y su representación impresa en PDF.\n"
      "\n"
      "Atentamente,\n"
      "{emisor}\n";
  return text;
}

MailText fillMailTemplate(const std::string& templateText, const DocumentFacts& facts, const std::string& source) {
  const PlaceholderValues values = {{"emisor", facts.issuerName.empty() ? facts.issuerRfc : facts.issuerName},
                                    {"rfc", facts.issuerRfc},
                                    {"serie", facts.serie},
                                    {"folio", facts.folio},
                                    {"uuid", facts.uuid},
                                    {"total", facts.total},
                                    {"moneda", facts.currency},
                                    {"fecha", facts.date.substr(0, 10)}};
  std::string text = templateText;
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  const size_t lineEnd = text.find('\n');
  std::string first = text.substr(0, lineEnd);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  if (first.rfind(kSubjectPrefix, 0) != 0)
    raise(kind::EDeliveryError, source + ": la primera línea de la plantilla de correo debe ser \"Asunto: ...\".");
  MailText mail;
  mail.subject = fillPlaceholders(first.substr(std::string(kSubjectPrefix).size()), values, source);
  mail.subject.erase(0, mail.subject.find_first_not_of(' '));
  // A subject is one header line: line breaks from a value would start headers of their own.
  for (char& c : mail.subject)
    if (c == '\r' || c == '\n') c = ' ';
  std::string body = lineEnd == std::string::npos ? std::string() : text.substr(lineEnd + 1);
  body.erase(0, body.find_first_not_of("\r\n"));
  mail.body = fillPlaceholders(body, values, source);
  return mail;
}

MailText mailTextFor(const std::string& templateFile, const DocumentFacts& facts) {
  if (templateFile.empty()) return fillMailTemplate(bundledMailTemplate(), facts, "plantilla de correo incluida");
  return fillMailTemplate(
      readSmallRegularFile(templateFile, kMaxTemplateBytes, kind::EDeliveryError, "La plantilla de correo"), facts,
      templateFile);
}

}  // namespace fe::delivery
