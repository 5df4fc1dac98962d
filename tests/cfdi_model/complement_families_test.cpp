// Complement families that no layout record writes: each is reached the way integrators reach it
// (child getter or list view under Complemento, list view under ComplementoConcepto), written
// through its typed classes, and checked in the serialised text, so that a wrong tag, item tag,
// attribute name or nesting in the model description shows up here.
#include "cfdi_model/document_root.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <type_traits>

namespace {

using cfdi::IXMLComprobante;

// The third party's tax address and customs entry are the shared schema types, unchanged.
static_assert(
    std::is_base_of_v<
        cfdi::TXMLT_UbicacionFiscal,
        cfdi::TXMLComprobante_Conceptos_Concepto_ComplementoConcepto_PorCuentadeTerceros_InformacionFiscalTercero>);
static_assert(std::is_base_of_v<
              cfdi::TXMLT_InformacionAduanera,
              cfdi::TXMLComprobante_Conceptos_Concepto_ComplementoConcepto_PorCuentadeTerceros_InformacionAduanera>);

struct FamilyCase {
  const char* name;
  // Writes into a fresh root; returns what it reads back through the model afterwards.
  std::function<std::string(const IXMLComprobante&)> build;
  const char* expectedBody;  // the root's content after its namespace declaration
  const char* expectedRead;
};

const FamilyCase kCases[] = {
    {"AerolineasChildAndCollection",
     [](const IXMLComprobante& root) {
       auto aero = root->Get_Complemento()->Get_Aerolineas();
       aero->Set_Version("1.0");
       aero->Set_TUA("120.00");
       auto cargos = aero->Get_OtrosCargos();
       cargos->Set_TotalCargos("35.00");
       cargos->Add()->Set_CodigoCargo("XV");
       cargos->Add()->Set_Importe("35.00");
       return std::to_string(cargos->Count());
     },
     "><Complemento><Aerolineas Version=\"1.0\" TUA=\"120.00\"><OtrosCargos TotalCargos=\"35.00\">"
     "<Cargo CodigoCargo=\"XV\"/><Cargo Importe=\"35.00\"/></OtrosCargos></Aerolineas></Complemento></Comprobante>",
     "2"},
    {"TimbreFiscalDigitalKeepsItsLowerCaseNames",
     [](const IXMLComprobante& root) {
       auto tfd = root->Get_Complemento()->Get_TimbreFiscalDigital();
       tfd->Set_noCertificadoSAT("20001000000300022323");
       tfd->Set_version("1.0");
       return tfd->Get_version();
     },
     "><Complemento><TimbreFiscalDigital noCertificadoSAT=\"20001000000300022323\" version=\"1.0\"/>"
     "</Complemento></Comprobante>",
     "1.0"},
    {"ComercioExteriorViewsAndAddressRun",
     [](const IXMLComprobante& root) {
       auto cce = root->Get_Complemento()->Get_ComercioExterior();
       cce->Set_Version("1.1");
       cce->Set_MotivoTraslado("01");
       cce->Get_Propietario()->Add()->Set_NumRegIdTrib("123456789");
       auto destinatario = cce->Get_Destinatario()->Add();
       destinatario->Set_Nombre("ACME");
       destinatario->Add()->Set_Pais("USA");
       cce->Get_Mercancias()->Add()->Add()->Set_Marca("Zeta");
       return cce->Get_Destinatario()->Get_Item(0)->Get_Item(0)->Get_Pais();
     },
     "><Complemento><ComercioExterior Version=\"1.1\" MotivoTraslado=\"01\">"
     "<Propietario NumRegIdTrib=\"123456789\"/><Destinatario Nombre=\"ACME\"><Domicilio Pais=\"USA\"/></Destinatario>"
     "<Mercancias><Mercancia><DescripcionesEspecificas Marca=\"Zeta\"/></Mercancia></Mercancias>"
     "</ComercioExterior></Complemento></Comprobante>",
     "USA"},
    {"DivisasIsAListView",
     [](const IXMLComprobante& root) {
       auto divisas = root->Get_Complemento()->Get_Divisas();
       divisas->Add()->Set_version("1.0");
       auto second = divisas->Add();
       second->Set_tipoOperacion("venta");
       second->Set_version("1.0");
       return std::to_string(divisas->Count()) + divisas->Get_Item(1)->Get_tipoOperacion();
     },
     "><Complemento><Divisas version=\"1.0\"/><Divisas tipoOperacion=\"venta\" version=\"1.0\"/>"
     "</Complemento></Comprobante>",
     "2venta"},
    {"VehiculoUsadoItemsAreTheSharedCustomsType",
     [](const IXMLComprobante& root) {
       auto usado = root->Get_Complemento()->Get_VehiculoUsado();
       usado->Set_Version("1.0");
       usado->Set_NIV("3VWFE21C04M000001");
       std::shared_ptr<cfdi::TXMLT_InformacionAduanera> entry = usado->Add();
       entry->Set_numero("15  48  3009  0001234");
       entry->Set_aduana("Nuevo Laredo");
       return usado->Get_Item(0)->Get_aduana();
     },
     "><Complemento><VehiculoUsado Version=\"1.0\" NIV=\"3VWFE21C04M000001\">"
     "<InformacionAduanera numero=\"15  48  3009  0001234\" aduana=\"Nuevo Laredo\"/></VehiculoUsado>"
     "</Complemento></Comprobante>",
     "Nuevo Laredo"},
    {"INENestedCollections",
     [](const IXMLComprobante& root) {
       auto ine = root->Get_Complemento()->Get_INE();
       ine->Set_Version("1.1");
       ine->Set_TipoProceso("Ordinario");
       auto entidad = ine->Add();
       entidad->Set_ClaveEntidad("AGU");
       entidad->Add()->Set_IdContabilidad("123456");
       return entidad->Get_Item(0)->Get_IdContabilidad();
     },
     "><Complemento><INE Version=\"1.1\" TipoProceso=\"Ordinario\"><Entidad ClaveEntidad=\"AGU\">"
     "<Contabilidad IdContabilidad=\"123456\"/></Entidad></INE></Complemento></Comprobante>",
     "123456"},
    {"ObrasArteKeepsThePublishedAccentedName",
     [](const IXMLComprobante& root) {
       auto obras = root->Get_Complemento()->Get_obrasarteantiguedades();
       obras->Set_Version("1.0");
       obras->Set_CaracteristicasDeObraoPieza("03");
       return obras->Get_CaracteristicasDeObraoPieza();
     },
     "><Complemento><obrasarteantiguedades Version=\"1.0\" Caracter\xC3\xADsticasDeObraoPieza=\"03\"/>"
     "</Complemento></Comprobante>",
     "03"},
    {"DetallistaTextChildrenAndTextRuns",
     [](const IXMLComprobante& root) {
       auto detallista = root->Get_Complemento()->Get_detallista()->Add();
       detallista->Set_documentStructureVersion("AMC8.1");
       detallista->Set_documentStatus("ORIGINAL");
       detallista->Get_requestForPaymentIdentification()->Set_entityType("INVOICE");
       auto instruction = detallista->Get_specialInstruction()->Add();
       instruction->Set_code("AAB");
       instruction->Add("first");
       instruction->Add("third");
       instruction->Insert(1, "second");
       auto address = detallista->Get_shipTo()->Get_nameAndAddress();
       address->Get_name()->Add("Tienda 12");
       address->Get_city()->Add("Puebla");
       return detallista->Get_requestForPaymentIdentification()->Get_entityType() + "|" +
              std::to_string(instruction->Count()) + instruction->Get_Item(1) + "|" + address->Get_city()->Get_Item(0);
     },
     "><Complemento><detallista documentStructureVersion=\"AMC8.1\" documentStatus=\"ORIGINAL\">"
     "<requestForPaymentIdentification><entityType>INVOICE</entityType></requestForPaymentIdentification>"
     "<specialInstruction code=\"AAB\"><text>first</text><text>second</text><text>third</text></specialInstruction>"
     "<shipTo><nameAndAddress><name>Tienda 12</name><city>Puebla</city></nameAndAddress></shipTo>"
     "</detallista></Complemento></Comprobante>",
     "INVOICE|3second|Puebla"},
    {"PorCuentadeTercerosUnderTheItem",
     [](const IXMLComprobante& root) {
       auto terceros = root->Get_Conceptos()->Add()->Get_ComplementoConcepto()->Get_PorCuentadeTerceros()->Add();
       terceros->Set_version("1.1");
       terceros->Set_rfc("AAA010101AAA");
       auto fiscal = terceros->Get_InformacionFiscalTercero();
       fiscal->Set_calle("Reforma");
       fiscal->Set_codigoPostal("06600");
       terceros->Get_Parte()->Add()->Add()->Set_numero("10 47 3807 8003832");
       terceros->Get_Impuestos()->Get_Traslados()->Add()->Set_tasa("0.16");
       return fiscal->Get_codigoPostal();
     },
     "><Conceptos><Concepto><ComplementoConcepto><PorCuentadeTerceros version=\"1.1\" rfc=\"AAA010101AAA\">"
     "<InformacionFiscalTercero calle=\"Reforma\" codigoPostal=\"06600\"/>"
     "<Parte><InformacionAduanera numero=\"10 47 3807 8003832\"/></Parte>"
     "<Impuestos><Traslados><Traslado tasa=\"0.16\"/></Traslados></Impuestos>"
     "</PorCuentadeTerceros></ComplementoConcepto></Concepto></Conceptos></Comprobante>",
     "06600"},
    {"VentaVehiculosSharedCustomsView",
     [](const IXMLComprobante& root) {
       auto complemento = root->Get_Conceptos()->Add()->Get_ComplementoConcepto();
       complemento->Get_acreditamientoIEPS()->Add()->Set_TAR("TAR0001");
       auto venta = complemento->Get_VentaVehiculos()->Add();
       venta->Set_ClaveVehicular("0010101");
       venta->Set_version("1.0");
       venta->Get_InformacionAduanera()->Add()->Set_fecha("2017-01-02");
       venta->Get_Parte()->Add()->Set_cantidad("1");
       return std::to_string(venta->Get_InformacionAduanera()->Count()) +
              venta->Get_Parte()->Get_Item(0)->Get_cantidad();
     },
     "><Conceptos><Concepto><ComplementoConcepto><acreditamientoIEPS TAR=\"TAR0001\"/>"
     "<VentaVehiculos ClaveVehicular=\"0010101\" version=\"1.0\"><InformacionAduanera fecha=\"2017-01-02\"/>"
     "<Parte cantidad=\"1\"/></VentaVehiculos></ComplementoConcepto></Concepto></Conceptos></Comprobante>",
     "11"},
};

// Names the case instead of dumping its bytes in test listings.
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }

class ComplementFamilies : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(ComplementFamilies, SerialisesTheirTagsAndAttributes) {
  const FamilyCase& c = GetParam();
  cfdi::XMLDocument doc;
  doc.Open();
  IXMLComprobante root = cfdi::BindDocumentRoot(doc);
  std::string read = c.build(root);

  std::string text = doc.SaveToText();
  const std::string open = "<Comprobante xmlns=\"http://www.sat.gob.mx/cfd/3\"";
  auto at = text.find(open);
  ASSERT_NE(at, std::string::npos) << text;
  ASSERT_GE(text.size(), at + open.size() + 2);
  EXPECT_EQ(text.substr(at + open.size(), text.size() - at - open.size() - 2), c.expectedBody);
  EXPECT_EQ(read, c.expectedRead);
}

INSTANTIATE_TEST_SUITE_P(Model, ComplementFamilies, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.name); });

}  // namespace
