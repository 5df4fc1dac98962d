#pragma once
// The CFDI versions this system makes, seals, checks and prints, as one table: every part that
// needs to know which version a document is, or what goes with a version, looks it up here.
// Adding a version means adding a row (and the files its row names).
#include <span>
#include <string>
#include <string_view>

namespace fe {

// A template shipped for a version: `family` is the name a user may give instead of a path
// ("ticket80"); `tipoDeComprobante` says which documents it prints when none is given ("" for
// every type, nullptr for none: printed only when named), and `complement`, when set, that it
// prints only those that carry that complement (the local name of an element of Complemento).
// The first matching row wins.
struct BundledTemplate {
  const char* family;
  const char* tipoDeComprobante;
  const char* file;  // inside the templates folder
  const char* complement = nullptr;
};

struct CfdiVersion {
  const char* version;              // the Version attribute of Comprobante
  const char* cfdiNamespace;        // of the base elements (prefix cfdi)
  const char* schemaLocation;       // of the base schema, as written in xsi:schemaLocation
  const char* schemaBundle;         // the validation bundle, inside the sat folder
  const char* cadenaStylesheet;     // the cadena original's stylesheet, inside the sat folder
  const char* pagosPrefix;          // the payments complement's prefix (1.0 under 3.3, 2.0 under 4.0)
  const char* pagosPath;            // its namespace under the tax authority's site
  const char* pagosSchemaLocation;  // its schema under the tax authority's site
  const char* reportModule;         // the report module that prints it
  const char* mainTransformation;   // the transformation file that makes its data packet
  std::span<const BundledTemplate> templates;
};

inline constexpr BundledTemplate kTemplates33[] = {
    {"nomina", "N", "nomina33.xml"},
    {"pago", "P", "pago33.xml"},
    {"factura", "", "factura33.xml"},
    {"ticket80", nullptr, "ticket80_33.xml"},
};
inline constexpr BundledTemplate kTemplates40[] = {
    {"nomina", "N", "nomina40.xml"},
    {"pago", "P", "pago40.xml"},
    {"traslado", "T", "traslado40.xml", "CartaPorte"},
    {"factura", "", "factura40.xml"},
    {"ticket80", nullptr, "ticket80_40.xml"},
};

inline constexpr CfdiVersion kCfdiVersions[] = {
    {"3.3", "http://www.sat.gob.mx/cfd/3", "http://www.sat.gob.mx/sitio_internet/cfd/3/cfdv33.xsd",
     "cfdi33-bundle-addenda.xsd", "www.sat.gob.mx/sitio_internet/cfd/3/cadenaoriginal_3_3/cadenaoriginal_3_3.xslt",
     "pago10", "/Pagos", "/sitio_internet/cfd/Pagos/Pagos10.xsd", "TdmodXMLtoPDF33", "CFDI33NimboInvoiceERP.xtr",
     kTemplates33},
    {"4.0", "http://www.sat.gob.mx/cfd/4", "http://www.sat.gob.mx/sitio_internet/cfd/4/cfdv40.xsd",
     "cfdi40-bundle-addenda.xsd", "www.sat.gob.mx/sitio_internet/cfd/4/cadenaoriginal_4_0/cadenaoriginal_4_0.xslt",
     "pago20", "/Pagos20", "/sitio_internet/cfd/Pagos/Pagos20.xsd", "TdmodXMLtoPDF40", "TraductorCFDI40.xtr",
     kTemplates40},
};

// The rows by name, for the code that differs by version (the generator's 4.0 records, the two
// report modules). A layout that names no version makes a 3.3 document.
inline constexpr const CfdiVersion& kCfdi33 = kCfdiVersions[0];
inline constexpr const CfdiVersion& kCfdi40 = kCfdiVersions[1];

// The row whose namespace and Version are both these, or nullptr: a document is a CFDI of a
// version only when the two agree.
const CfdiVersion* cfdiVersionOf(std::string_view cfdiNamespace, std::string_view version);

// The row of this namespace, or nullptr (for checks that report a wrong Version themselves).
const CfdiVersion* cfdiVersionOfNamespace(std::string_view cfdiNamespace);

// The row of this Version, or nullptr.
const CfdiVersion* cfdiVersionNumbered(std::string_view version);

// The versions for a message, the last joined by `lastJoint`: "3.3 y 4.0" with " y ".
std::string cfdiVersionList(std::string_view lastJoint);

}  // namespace fe
