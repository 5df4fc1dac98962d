// The arithmetic check, in the decimals of the document's currency: SubTotal and Descuento
// against the concepts, each tax total against its lines (federal and local), and Total against
// the declared parts. Each comparison uses the declared values of the others, so one wrong figure
// yields one finding. Values the schema rejects as numbers are left to the schema finding.
#include "sealing/libxml_document.h"
#include "validation/amount.h"
#include "validation/checks.h"

#include <functional>

namespace fe::validation {
namespace {

using sealing::attribute;
using sealing::childElement;
using sealing::localName;

// Sums `attributeName` over the child elements named `childName` of `parent`; nothing when one of
// them is not a number.
std::optional<Micros> sumOf(const xmlNode* parent, std::string_view childName, const char* attributeName) {
  Micros sum = 0;
  for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE || localName(child) != childName ||
        sealing::namespaceOf(child) != sealing::namespaceOf(parent))
      continue;
    auto text = attribute(child, attributeName);
    if (!text) continue;
    auto amount = parseAmount(*text);
    if (!amount) return std::nullopt;
    sum += amount->micros;
  }
  return sum;
}

class ArithmeticChecker {
 public:
  ArithmeticChecker(const xmlNode* root, Findings& findings)
      : root_(root),
        locales_(childElement(childElement(root, "Complemento"), "ImpuestosLocales", "http://www.sat.gob.mx/implocal")),
        findings_(findings),
        decimals_(currencyDecimals(attribute(root, "Moneda").value_or("MXN"))) {}

  // The declared value (0 when absent), or nothing when it is not a number.
  std::optional<Micros> declared(const xmlNode* node, const char* name) {
    auto text = node ? attribute(node, name) : std::nullopt;
    if (!text) return 0;
    auto amount = parseAmount(*text);
    if (!amount) return std::nullopt;
    // The local-tax amounts are xs:decimal with two fraction digits, which counts the digits of the
    // value: "77.400000" is 77.4 there. The document's own amounts are written with exactly the
    // currency's decimals.
    const int written = node == locales_ ? amount->significantDecimals : amount->decimals;
    if (written > decimals_)
      findings_.push_back({"arithmetic.decimals", placeOf(node, name),
                           std::string(name) + " \"" + *text + "\" tiene más decimales que los " +
                               std::to_string(decimals_) + " de la moneda del comprobante."});
    return amount->micros;
  }

  void compare(const xmlNode* node, const char* name, const char* code, std::optional<Micros> expected,
               const std::string& what) {
    auto value = declared(node, name);
    if (!value || !expected || roundedTo(*value, decimals_) == roundedTo(*expected, decimals_)) return;
    findings_.push_back({code, placeOf(node ? node : root_, name),
                         std::string(name) + " es " + amountText(*value, decimals_) + " y " + what + " es " +
                             amountText(*expected, decimals_) + "."});
  }

  void run() {
    const xmlNode* conceptos = childElement(root_, "Conceptos");
    compare(root_, "SubTotal", "arithmetic.subtotal", sumOf(conceptos, "Concepto", "Importe"),
            "la suma de los Importe de los conceptos");
    compare(root_, "Descuento", "arithmetic.discount", sumOf(conceptos, "Concepto", "Descuento"),
            "la suma de los Descuento de los conceptos");

    const xmlNode* impuestos = childElement(root_, "Impuestos");
    if (impuestos) {
      compare(impuestos, "TotalImpuestosTrasladados", "arithmetic.taxes",
              sumOf(childElement(impuestos, "Traslados"), "Traslado", "Importe"), "la suma de sus traslados");
      compare(impuestos, "TotalImpuestosRetenidos", "arithmetic.taxes",
              sumOf(childElement(impuestos, "Retenciones"), "Retencion", "Importe"), "la suma de sus retenciones");
    }
    const xmlNode* locales = locales_;
    if (locales) {
      compare(locales, "TotaldeTraslados", "arithmetic.taxes", sumOf(locales, "TrasladosLocales", "Importe"),
              "la suma de sus traslados locales");
      compare(locales, "TotaldeRetenciones", "arithmetic.taxes", sumOf(locales, "RetencionesLocales", "Importe"),
              "la suma de sus retenciones locales");
    }

    // Total = SubTotal - Descuento + transferred - withheld + local transferred - local withheld.
    std::optional<Micros> expected = 0;
    for (auto [node, name, sign] :
         {std::tuple{root_, "SubTotal", 1}, std::tuple{root_, "Descuento", -1},
          std::tuple{impuestos, "TotalImpuestosTrasladados", 1}, std::tuple{impuestos, "TotalImpuestosRetenidos", -1},
          std::tuple{locales, "TotaldeTraslados", 1}, std::tuple{locales, "TotaldeRetenciones", -1}}) {
      auto text = node ? attribute(node, name) : std::nullopt;
      auto amount = text ? parseAmount(*text) : std::optional<Amount>(Amount{});
      if (!amount || !expected) {
        expected.reset();
        break;
      }
      *expected += sign * amount->micros;
    }
    compare(root_, "Total", "arithmetic.total", expected,
            "SubTotal - Descuento + impuestos trasladados - retenidos (federales y locales)");
  }

 private:
  const xmlNode* root_;
  const xmlNode* locales_;
  Findings& findings_;
  int decimals_;
};

}  // namespace

void checkArithmetic(xmlDoc* document, Findings& findings) {
  ArithmeticChecker(xmlDocGetRootElement(document), findings).run();
}

}  // namespace fe::validation
