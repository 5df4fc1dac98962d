// GeneraXMLyPDF: output path, line splitting, ArmaXML, the optional PDF step, and the generator's
// own error text.
#include "generator/generator_module.h"

#include "common/encoding.h"
#include "common/error.h"
#include "generator/segments.h"
#include "generator/text_helpers.h"

#include <new>

namespace fe::generator {
namespace {

constexpr size_t kDirectoryCharacters = 255;

// The first `count` characters of a UTF-8 text, never cutting a character in two.
std::string_view firstCharacters(std::string_view utf8, size_t count) {
  size_t characters = 0;
  for (size_t pos = 0; pos < utf8.size(); ++pos) {
    if ((static_cast<unsigned char>(utf8[pos]) & 0xC0) == 0x80) continue;  // continuation byte
    if (characters++ == count) return utf8.substr(0, pos);
  }
  return utf8;
}

}  // namespace

std::string errorText(const std::string& kindName, const std::string& message, const std::string& xmlText) {
  // Messages are UTF-8; the text handed back is Windows-1252 like the XML text.
  return kindName + " Mensaje del error: " + utf8ToCp1252(message) + " " + xmlText;
}

std::string buildOutputPath(std::string_view outputDirectory, std::string_view documentName) {
  if (documentName.empty()) raise(kind::Exception, kMsgEmptyDocumentName);
  // The name comes from outside and becomes part of a path: it must not lead out of the directory.
  if (documentName.find('/') != std::string_view::npos || documentName.find('\\') != std::string_view::npos ||
      documentName == "." || documentName == "..")
    raise(kind::Exception, format("El nombre del documento \"%s\" no es válido: no puede contener \"/\" ni \"\\\" "
                                  "ni ser \".\" o \"..\".",
                                  std::string(documentName).c_str()));
  std::string path(firstCharacters(outputDirectory, kDirectoryCharacters));
  path += '/';
  path += documentName;
  path += ".XML";
  return path;
}

std::string TDataModuleGeneraCFDI33::ReemplazaPrimero(std::string_view pattern, std::string_view replacement,
                                                      std::string_view text) {
  return generator::ReemplazaPrimero(pattern, replacement, text);
}

std::string TDataModuleGeneraCFDI33::GeneraXMLyPDF(std::string_view layoutText, const std::string& templatePath,
                                                   const std::string& outputDirectory, const std::string& documentName,
                                                   bool* succeeded) {
  if (succeeded) *succeeded = false;
  std::string xmlText;  // stays empty unless ArmaXML returned it
  try {
    const std::string xmlPath = buildOutputPath(outputDirectory, documentName);
    xmlText = ArmaXML(splitLines(layoutText), xmlPath);
    if (pdfStep_) pdfStep_(xmlPath, xmlPath, templatePath);
  } catch (const Error& e) {
    return errorText(e.kindName(), e.message(), xmlText);
  } catch (const std::bad_alloc&) {
    return errorText(kind::EOutOfMemory, "Memoria insuficiente", xmlText);
  } catch (const std::exception& e) {
    return errorText(kind::Exception, e.what(), xmlText);
  }
  if (succeeded) *succeeded = true;
  return xmlText;
}

}  // namespace fe::generator
