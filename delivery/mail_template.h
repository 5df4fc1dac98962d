#pragma once
// The subject and body of a document's mail: a small UTF-8 text whose first line is
// "Asunto: ..." and whose body follows after a blank line, with the placeholders {emisor}, {rfc},
// {serie}, {folio}, {uuid}, {total}, {moneda} and {fecha}. A Spanish template is bundled; a user
// may name their own in the settings.
#include "delivery/document_facts.h"

#include <string>

namespace fe::delivery {

struct MailText {
  std::string subject;
  std::string body;
};

// The bundled template's text.
const std::string& bundledMailTemplate();

// Fills `templateText` (read from `source`, for errors) with the document's values.
MailText fillMailTemplate(const std::string& templateText, const DocumentFacts& facts, const std::string& source);

// The template named in the settings (empty: the bundled one), filled.
MailText mailTextFor(const std::string& templateFile, const DocumentFacts& facts);

}  // namespace fe::delivery
