// ArmaXML: runs the lines through the dispatcher, declares the namespaces the records asked for,
// serialises and rewrites the text, then reloads, saves and closes the document.
#include "common/encoding.h"
#include "common/error.h"
#include "generator/buyer_addenda.h"
#include "generator/cfdi_version.h"
#include "generator/generator_module.h"
#include "generator/namespace_check.h"
#include "generator/replacement_series.h"

#include <exception>
#include <iterator>

namespace fe::generator {
namespace {

constexpr const char* kSatSite = "http://www.sat.gob.mx";
constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

struct ComplementNamespace {
  bool ModuleFlags::*flag;
  const char* prefix;
  const char* path;            // namespace URI under the tax authority's site
  const char* schemaLocation;  // schema under the same site
};

// In the order the root declares them.
constexpr ComplementNamespace kComplements[] = {
    {&ModuleFlags::FlagIedu, "iedu", "/iedu", "/sitio_internet/cfd/iedu/iedu.xsd"},
    {&ModuleFlags::FlagNomina12, "nomina12", "/nomina12", "/sitio_internet/cfd/nomina/nomina12.xsd"},
    {&ModuleFlags::FlagDonat, "donat", "/donat", "/sitio_internet/cfd/donat/donat11.xsd"},
    {&ModuleFlags::FlagImpLocal, "implocal", "/implocal", "/sitio_internet/cfd/implocal/implocal.xsd"},
    {&ModuleFlags::FlagServicioParcial, "servicioparcial", "/servicioparcialconstruccion",
     "/sitio_internet/cfd/servicioparcialconstruccion/servicioparcialconstruccion.xsd"},
    {&ModuleFlags::FlagPagos, nullptr, nullptr, nullptr},  // prefix, namespace and schema: by version
    {&ModuleFlags::FlagComercioExterior20, "cce20", "/ComercioExterior20",
     "/sitio_internet/cfd/ComercioExterior20/ComercioExterior20.xsd"},
    {&ModuleFlags::FlagCartaPorte31, "cartaporte31", "/CartaPorte31",
     "/sitio_internet/cfd/CartaPorte/CartaPorte31.xsd"},
};

// The schema-location list names partial construction before local taxes, the reverse of the
// declarations; stored files and their readers have always had it this way.
constexpr int kSchemaLocationOrder[] = {0, 1, 2, 4, 3, 5, 6, 7};
static_assert(std::size(kSchemaLocationOrder) == std::size(kComplements), "every complement has its place in the list");

std::string satUri(const char* path) { return std::string(kSatSite) + path; }

void declareNamespaces(cfdi::TXMLComprobante& root, const ModuleFlags& flags) {
  const CfdiVersion& version = cfdiVersion(flags);
  const auto prefixOf = [&](const ComplementNamespace& c) { return c.prefix ? c.prefix : version.pagosPrefix; };
  const auto pathOf = [&](const ComplementNamespace& c) { return c.path ? c.path : version.pagosPath; };
  const auto schemaOf = [&](const ComplementNamespace& c) {
    return c.schemaLocation ? c.schemaLocation : version.pagosSchemaLocation;
  };
  root.SetAttribute("xmlns:cfdi", version.cfdiNamespace);
  for (const auto& c : kComplements)
    if (flags.*c.flag) root.SetAttribute(std::string("xmlns:") + prefixOf(c), satUri(pathOf(c)));
  root.SetAttribute("xmlns:xsi", kSchemaInstance);
  std::string locations = std::string(version.cfdiNamespace) + " " + version.schemaLocation;
  for (int index : kSchemaLocationOrder) {
    const auto& c = kComplements[index];
    if (flags.*c.flag) locations += " " + satUri(pathOf(c)) + " " + satUri(schemaOf(c));
  }
  root.SetAttribute("xsi:schemaLocation", locations);
}

}  // namespace

std::string TDataModuleGeneraCFDI33::ArmaXML(const std::vector<std::string_view>& lines,
                                             const std::string& outputPath) {
  std::string text;
  std::exception_ptr failure;
  try {
    flags_ = ModuleFlags{};
    buyerAddenda_.clear();
    recordOrder_.reset();
    XMLDocument_.Open();
    comprobante_ = cfdi::BindDocumentRoot(XMLDocument_, cfdiVersion(flags_));
    for (size_t i = 0; i < lines.size(); ++i) ProcesaLinea(static_cast<int>(i), lines[i]);
    if (lines.empty()) raise(kind::Exception, kMsgEmptyLayout);
    XMLDocument_.SetVersion("1.0");
    XMLDocument_.SetEncoding("UTF-8");
    declareNamespaces(*comprobante_, flags_);
    std::string unsealed = XMLDocument_.SaveToText();
    applyReplacementSeries(unsealed, flags_);
    // Behind the series, which would prefix and rename the buyer's elements.
    insertBuyerAddenda(unsealed, buyerAddenda_);
    // A refused seal leaves `text` empty, so that nothing is saved.
    text = sealStep_ ? sealStep_(unsealed) : std::move(unsealed);
  } catch (...) {
    failure = std::current_exception();
  }
  // The final step runs after a failure too; its own error, if any, is the one the caller sees.
  finishDocument(text, outputPath);
  if (failure) std::rethrow_exception(failure);
  return text;
}

void TDataModuleGeneraCFDI33::finishDocument(const std::string& text, const std::string& outputPath) {
  comprobante_.reset();
  struct CloseOnExit {
    cfdi::XMLDocument& document;
    ~CloseOnExit() { document.Close(); }
  } closer{XMLDocument_};
  // The text is Windows-1252 (the 16 Spanish characters are Latin-1 bytes there as well).
  XMLDocument_.LoadFromText(cp1252ToUtf8(text));
  requireDeclaredPrefixes(XMLDocument_.DocumentElement());
  // A run that failed before serialisation has no document: nothing is written, so a file already
  // at the path is neither truncated nor replaced by an empty one.
  if (!outputPath.empty() && !text.empty()) XMLDocument_.SaveToFile(outputPath);
}

}  // namespace fe::generator
