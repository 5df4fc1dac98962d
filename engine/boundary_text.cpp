#include "engine/boundary_text.h"

#include "common/encoding.h"
#include "common/error.h"

#include <new>

namespace fe::engine {

std::string boundaryErrorText(std::string_view kindName, std::string_view messageUtf8) {
  std::string text = "Clase de error: ";
  text += kindName;
  text += "\r\rMensaje del error: ";
  text += utf8ToCp1252(messageUtf8);
  return text;
}

std::string boundaryErrorTextOfCurrentException() {
  try {
    throw;
  } catch (const fe::Error& e) {
    return boundaryErrorText(e.kindName(), e.message());
  } catch (const std::bad_alloc&) {
    return kOutOfMemoryText;
  } catch (const std::exception& e) {
    return boundaryErrorText(fe::kind::Exception, e.what());
  } catch (...) {
    return boundaryErrorText(fe::kind::Exception, "Error desconocido");
  }
}

}  // namespace fe::engine
