// The SIFEI service as a table: interface `SIFEI`, WSDL encoding "UTF-8", an empty
// default SOAP action and no document/literal options, so RPC style with encoded parameters.
// Its namespace is the SIFEI namespace (host from Settings, path the root).
#include "stamping/contract_tables.h"

namespace fe::stamping::tables {
namespace {

ProviderTable makeSifei() {
  ProviderTable t;
  t.provider = "SIFEI";
  t.ns = NamespaceId::Sifei;
  t.style = BindingStyle::RpcEncoded;
  t.actionHost = "";
  t.partName = "";

  t.records = {
      {"SifeiException",
       Role::Fault,
       {{"codigo", "text"}, {"error", "text"}, {"message_", "text", "message"}, {"xml", "bytes"}}},
  };
  t.lists = {
      {"Array_Of_string", NamespaceId::XmlSchema, "text", "", NamespaceId::None, true},
  };
  t.elementClasses = {
      {"SifeiException2", "SifeiException"},
  };

  // The parameter list most operations share ("as getCFDISendPDF").
  const std::vector<FieldRow> cfdi = {
      {"Usuario", "text"}, {"Password", "text"}, {"archivoXMLZip", "bytes"}, {"Serie", "text"}, {"IdEquipo", "text"}};

  t.interfaces = {
      {"SIFEI",
       "UTF-8",
       "",
       {
           {"getCFDISendPDF", "", "bytes", "", cfdi},
           {"getCFDISign", "", "bytes", "", cfdi},
           {"getCFDIProcesa", "", "Array_Of_string", "", cfdi},
           {"cancelaCFDISignature",
            "",
            "text",
            "",
            {{"usuarioSIFEI", "text"}, {"passUser", "text"}, {"archivoZIP", "bytes"}}},
           {"getXML", "", "text", "", {{"rfc", "text"}, {"pass", "text"}, {"hash", "text"}}},
           {"getCFDI", "", "bytes", "", cfdi},
           {"getTimbreCFDI", "", "bytes", "", cfdi},
           {"CambiaPassword", "", "boolean", "", {{"Usuario", "text"}, {"Password", "text"}, {"NewPassword", "text"}}},
           {"cancelaCFDI",
            "",
            "text",
            "",
            {{"usuarioSIFEI", "text"},
             {"passUser", "text"},
             {"rfc", "text"},
             {"pfx", "bytes"},
             {"passPFX", "text"},
             {"UUIDS", "Array_Of_string"}}},
           {"cancelaCFDISectorPrimario",
            "",
            "text",
            "",
            {{"usuarioSIFEI", "text"}, {"passUser", "text"}, {"rfc", "text"}, {"UUIDS", "Array_Of_string"}}},
           {"getXMLProceso",
            "",
            "Array_Of_string",
            "",
            {{"rfc", "text"}, {"pass", "text"}, {"idseguimiento", "int64"}}},
           {"getCFDIAndURL", "", "Array_Of_string", "", cfdi},
       },
       {"SifeiException"}},
  };
  return t;
}

}  // namespace

const ProviderTable& sifeiTable() {
  static const ProviderTable table = makeSifei();
  return table;
}

}  // namespace fe::stamping::tables
