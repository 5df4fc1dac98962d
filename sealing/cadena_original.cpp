#include "sealing/cadena_original.h"

#include "common/cfdi_versions.h"
#include "common/error.h"
#include "sealing/libxml_document.h"
#include "sealing/sat_resources.h"
#include "sealing/seal_error.h"

#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace fe::sealing {
namespace {

// A transformation's messages, kept per thread through the error function of its own context, so
// that a failure can quote them. Compilation has no context: libxslt reports it through its one
// process-wide function, which is the host's and which we leave alone; our copies of the
// stylesheets compile without a message (sealing/local_sat_copy.cmake), so only a damaged
// installation reaches it.
thread_local std::string xsltMessages;

void collectXsltMessage(void*, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (xsltMessages.size() < 4096) xsltMessages += buffer;
}

struct StylesheetFree {
  void operator()(xsltStylesheet* sheet) const { xsltFreeStylesheet(sheet); }
};

// Stylesheets may only read local files: no network, no writing.
xsltSecurityPrefsPtr lockedDownPrefs() {
  static xsltSecurityPrefsPtr prefs = [] {
    xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
    xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(p, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    return p;
  }();
  return prefs;
}

xsltStylesheet* compiledStylesheet(std::string_view relativePath) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<xsltStylesheet, StylesheetFree>, std::less<>> compiled;
  std::lock_guard lock(mutex);
  if (auto found = compiled.find(relativePath); found != compiled.end()) return found->second.get();
  const std::string path = satFile(std::string(relativePath));
  // Parsed without network access; what it includes are relative paths of the same local copy.
  XmlDocPtr source(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!source) raise(kind::ETransformError, "No se puede leer la hoja de estilo \"" + path + "\".");
  xsltStylesheet* sheet = xsltParseStylesheetDoc(source.get());
  if (!sheet || sheet->errors > 0) {
    if (sheet) {
      source.release();  // the stylesheet owns the document and frees it
      xsltFreeStylesheet(sheet);
    }
    raise(kind::ETransformError, "La hoja de estilo \"" + path +
                                     "\" no se puede compilar; reinstale la carpeta sat que acompaña a la biblioteca.");
  }
  source.release();  // now owned by the stylesheet
  return compiled.emplace(std::string(relativePath), sheet).first->second.get();
}

}  // namespace

std::string_view cadenaStylesheetFor(std::string_view version) {
  const CfdiVersion* row = cfdiVersionNumbered(version);
  return row ? row->cadenaStylesheet : std::string_view();
}

std::string cadenaOriginal(xmlDoc* document) {
  const xmlNode* root = xmlDocGetRootElement(document);
  const std::string version = attribute(root, "Version").value_or("");
  std::string_view stylesheetPath = cadenaStylesheetFor(version);
  if (stylesheetPath.empty())
    raise(kind::ESealError, "El comprobante tiene la versión \"" + version +
                                "\", para la que no hay cadena original (se admiten " +
                                cfdiVersionList(" y ") + ").");
  return cadenaWithStylesheet(document, stylesheetPath);
}

std::string cadenaWithStylesheet(xmlDoc* document, std::string_view stylesheetPath) {
  xsltStylesheet* sheet = compiledStylesheet(stylesheetPath);
  xsltMessages.clear();
  std::unique_ptr<xsltTransformContext, decltype(&xsltFreeTransformContext)> context(
      xsltNewTransformContext(sheet, document), xsltFreeTransformContext);
  if (!context) raise(kind::EOutOfMemory, "Memoria insuficiente");
  xsltSetCtxtSecurityPrefs(lockedDownPrefs(), context.get());
  xsltSetTransformErrorFunc(context.get(), nullptr, collectXsltMessage);
  XmlDocPtr result(xsltApplyStylesheetUser(sheet, document, nullptr, nullptr, nullptr, context.get()));
  if (!result || context->state != XSLT_STATE_OK)
    raise(kind::ETransformError, "La hoja de estilo de la cadena original falló. libxslt: " + xsltMessages);
  xmlChar* text = nullptr;
  int length = 0;
  if (xsltSaveResultToString(&text, &length, result.get(), sheet) != 0)
    raise(kind::ETransformError, "La cadena original no se puede escribir.");
  std::string cadena = text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)) : "";
  xmlFree(text);
  return cadena;
}

std::string cadenaOriginalOfText(std::string_view xml, const std::string& source) {
  XmlDocPtr document = parseXml(xml, source);
  return cadenaOriginal(document.get());
}

}  // namespace fe::sealing
