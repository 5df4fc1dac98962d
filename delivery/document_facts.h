#pragma once
// What delivery needs to know of a saved CFDI: the values a mail's subject and body and a remote
// folder name show, and the receiver's addresses that the product's addenda carries.
#include <string>
#include <vector>

namespace fe::delivery {

struct DocumentFacts {
  std::string issuerName;
  std::string issuerRfc;
  std::string serie;
  std::string folio;
  std::string uuid;   // of the TimbreFiscalDigital, empty before stamping
  std::string total;
  std::string currency;
  std::string date;   // Fecha as written: yyyy-mm-ddThh:mm:ss
  std::string issuerEmail;  // Emisor_Email of the addenda
  // Receptor_Email, Receptor_Email_suc and Receptor_Email_env of every NSCuerpo, split, in order,
  // each once.
  std::vector<std::string> receiverEmails;
};

// Reads the CFDI file at `path` (3.3 or 4.0; prefixes do not matter). Throws EDeliveryError
// naming the file when it is not a CFDI.
DocumentFacts readDocumentFacts(const std::string& path);

// Splits a field of addresses separated by ';' or ',' (blanks around each dropped, empty parts
// skipped) and appends those not yet in `into`.
void appendAddresses(const std::string& field, std::vector<std::string>& into);

}  // namespace fe::delivery
