#pragma once
// Turning whatever a call raised into the text a host receives. Nothing may cross the library
// boundary as a C++ exception, not even an allocation failure.
#include <exception>
#include <string>
#include <string_view>

namespace fe::engine {

// "Clase de error: " + kind + CR CR + "Mensaje del error: " + message (Windows-1252).
std::string boundaryErrorText(std::string_view kindName, std::string_view messageUtf8);

// The boundary error text of the exception in flight (call inside a catch block). It may itself
// fail to allocate; callers fall back on kOutOfMemoryText.
std::string boundaryErrorTextOfCurrentException();

// Used when even building an error text fails.
inline constexpr const char* kOutOfMemoryText = "Clase de error: EOutOfMemory\r\rMensaje del error: Out of memory";

}  // namespace fe::engine
