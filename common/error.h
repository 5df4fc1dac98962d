#pragma once
// One error type for the whole system. Every error carries the kind name that error texts show
// (the class name a host sees: "Exception", "EConvertError", "EListError", ...) and a message.
// Errors are thrown; they become texts only at the generator's GeneraXMLyPDF and at the exports.

#include <exception>
#include <string>

namespace fe {

namespace kind {
inline constexpr const char* Exception = "Exception";              // the generator's own layout errors
inline constexpr const char* EConvertError = "EConvertError";      // text to number or date conversions
inline constexpr const char* EListError = "EListError";            // an index outside a list
inline constexpr const char* EDOMParseError = "EDOMParseError";    // XML text that does not parse
inline constexpr const char* EFileError = "EFileError";            // a file that cannot be read or written
inline constexpr const char* ETemplateError = "ETemplateError";    // a report template that cannot be used
inline constexpr const char* ETransformError = "ETransformError";  // a transformation file that cannot be used
inline constexpr const char* EUnsupportedDocument = "EUnsupportedDocument";  // XML that is not a CFDI we print
inline constexpr const char* EOutOfMemory = "EOutOfMemory";
}  // namespace kind

class Error : public std::exception {
 public:
  Error(std::string kindName, std::string message);

  // The kind name as error texts show it.
  const std::string& kindName() const noexcept { return kind_; }
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string kind_;
  std::string message_;
};

// Throws an error of the given kind; a convenience that keeps call sites to one line.
[[noreturn]] void raise(const char* kindName, std::string message);

// printf-style formatting for the resource-string messages ("La linea %d ...").
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace fe
