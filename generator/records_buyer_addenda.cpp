// Records 9990 and 9991: the buyer's addenda, as XML on the line or as a file of the folder the
// settings name. Both are checked here, so that a bad piece is refused with its line; the assembly
// puts the pieces in after the text series (buyer_addenda.h).
#include "common/error.h"
#include "common/library_settings.h"
#include "generator/buyer_addenda.h"
#include "generator/generator_module.h"
#include "generator/record_handlers.h"

namespace fe::generator {
namespace {

template <class Read>
void addChecked(const RecordContext& r, Read read) {
  try {
    r.buyerAddenda.push_back(checkedBuyerAddenda(read()));
  } catch (const Error& e) {
    if (e.kindName() != kind::Exception) throw;
    raise(kind::Exception, format(kMsgBuyerAddenda, r.line, r.seg(0).c_str(), e.message().c_str()));
  }
}

// A layout, or a queued job, names files: only the folder the host's own settings name may hold
// them, and without that setting no file is read at all.
std::string configuredFolder() {
  const auto settings = librarySettings(kind::Exception);
  const auto folder = settings ? settings->pathValue("addenda", "folder") : std::nullopt;
  if (!folder || folder->empty())
    raise(kind::Exception,
          "la configuración no nombra la carpeta de addendas del comprador (clave \"folder\" de la sección "
          "[addenda] de formatengine.conf), y sin ella no se lee ningún archivo");
  return *folder;
}

}  // namespace

void handleBuyerAddenda(const RecordContext& r) {
  addChecked(r, [&] { return r.seg(1); });
}

void handleBuyerAddendaFile(const RecordContext& r) {
  addChecked(r, [&] { return readBuyerAddendaFile(configuredFolder(), r.seg(1)); });
}

}  // namespace fe::generator
