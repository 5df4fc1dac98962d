// The typed model's reach, order and index rules, as the generator relies on them.
#include "cfdi_model/document_root.h"
#include "common/error.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

namespace {

class TypedModel : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.Open();
    root = cfdi::BindDocumentRoot(doc);
  }
  // The root element's content, without the declaration and the namespace declaration.
  std::string body() {
    std::string text = doc.SaveToText();
    const std::string open = "<Comprobante xmlns=\"http://www.sat.gob.mx/cfd/3\"";
    auto at = text.find(open);
    return text.substr(at + open.size(), text.size() - at - open.size() - 2);
  }

  cfdi::XMLDocument doc;
  cfdi::IXMLComprobante root;
};

TEST_F(TypedModel, ChildGetterCreatesOnceAndKeepsFirstReachOrder) {
  root->Get_Complemento();
  root->Get_Conceptos();
  root->Get_Emisor();
  root->Get_Complemento();
  EXPECT_EQ(body(), "><Complemento/><Conceptos/><Emisor/></Comprobante>");
}

TEST_F(TypedModel, SameElementYieldsSameObject) {
  EXPECT_EQ(root->Get_Emisor(), root->Get_Emisor());
  auto concepto = root->Get_Conceptos()->Add();
  EXPECT_EQ(root->Get_Conceptos()->Get_Item(0), concepto);
  EXPECT_EQ(cfdi::BindDocumentRoot(doc), root);
}

TEST_F(TypedModel, AttributesKeepFirstSetOrderAndReplaceInPlace) {
  root->Set_Serie("A");
  root->Set_Folio("1");
  root->Set_Serie("B");
  root->Set_Moneda("");
  EXPECT_EQ(body(), " Serie=\"B\" Folio=\"1\" Moneda=\"\"/>");
}

TEST_F(TypedModel, ReadingAnAbsentAttributeAddsItEmpty) {
  EXPECT_EQ(root->Get_Total(), "");
  root->Set_Version("3.3");
  EXPECT_EQ(body(), " Total=\"\" Version=\"3.3\"/>");
}

TEST_F(TypedModel, CollectionAddCountAndLastItem) {
  auto conceptos = root->Get_Conceptos();
  for (int i = 0; i < 3; ++i) conceptos->Add()->Set_NoIdentificacion(std::to_string(i));
  EXPECT_EQ(conceptos->Count(), 3);
  EXPECT_EQ(conceptos->Get_Item(conceptos->Count() - 1)->Get_NoIdentificacion(), "2");
}

TEST_F(TypedModel, InsertGoesBeforeTheGivenChildNodeOrAppends) {
  auto relacionados = root->Get_CfdiRelacionados();
  relacionados->Add()->Set_UUID("a");
  relacionados->Add()->Set_UUID("c");
  relacionados->Insert(1)->Set_UUID("b");
  relacionados->Insert(99)->Set_UUID("d");
  ASSERT_EQ(relacionados->Count(), 4);
  std::string order;
  for (long i = 0; i < relacionados->Count(); ++i) order += relacionados->Get_Item(i)->Get_UUID();
  EXPECT_EQ(order, "abcd");
}

TEST_F(TypedModel, ItemIndexesOutsideTheListRaiseTheListError) {
  auto conceptos = root->Get_Conceptos();
  conceptos->Add();
  for (long bad : {-1L, 1L, 5L}) {
    EXPECT_TRUE(fe::test::throwsError([&] { conceptos->Get_Item(bad); }, fe::kind::EListError)) << "index " << bad;
    EXPECT_TRUE(fe::test::throwsError([&] { conceptos->Delete(bad); }, fe::kind::EListError)) << "index " << bad;
  }
  // An item getter never creates.
  EXPECT_EQ(conceptos->Count(), 1);
}

TEST_F(TypedModel, DeleteRemovesTheItemAndItsViewStopsWorking) {
  auto conceptos = root->Get_Conceptos();
  auto first = conceptos->Add();
  conceptos->Add()->Set_Cantidad("2");
  conceptos->Delete(0);
  EXPECT_EQ(conceptos->Count(), 1);
  EXPECT_EQ(conceptos->Get_Item(0)->Get_Cantidad(), "2");
  EXPECT_THROW(first->Set_Cantidad("x"), fe::Error);
  conceptos->Clear();
  EXPECT_EQ(conceptos->Count(), 0);
}

TEST_F(TypedModel, ListViewAddAppendsAfterTheOwnersOtherChildren) {
  auto concepto = root->Get_Conceptos()->Add();
  concepto->Get_ComplementoConcepto();
  concepto->Get_Parte()->Add()->Set_Cantidad("1");
  concepto->Get_InformacionAduanera()->Add()->Set_NumeroPedimento("p");
  EXPECT_EQ(concepto->Get_Parte()->Count(), 1);
  EXPECT_EQ(body(),
            "><Conceptos><Concepto><ComplementoConcepto/><Parte Cantidad=\"1\"/>"
            "<InformacionAduanera NumeroPedimento=\"p\"/></Concepto></Conceptos></Comprobante>");
}

TEST_F(TypedModel, ParteIsACollectionOfInformacionAduanera) {
  auto parte = root->Get_Conceptos()->Add()->Get_Parte()->Add();
  parte->Add()->Set_NumeroPedimento("1");
  parte->Add()->Set_NumeroPedimento("2");
  EXPECT_EQ(parte->Count(), 2);
  EXPECT_EQ(parte->Get_Item(1)->Get_NumeroPedimento(), "2");
}

TEST_F(TypedModel, PayrollIssuerAndReceiverUseTheirOwnTags) {
  auto nomina = root->Get_Complemento()->Get_Nomina();
  nomina->Get_Emisor()->Set_RegistroPatronal("R1");
  nomina->Get_Receptor()->Set_Curp("C");
  root->Get_Emisor()->Set_Rfc("X");
  EXPECT_EQ(body(),
            "><Complemento><Nomina><EmisorN12 RegistroPatronal=\"R1\"/><ReceptorN12 Curp=\"C\"/></Nomina>"
            "</Complemento><Emisor Rfc=\"X\"/></Comprobante>");
}

TEST_F(TypedModel, AccentedAttributeNamesKeepTheirAccentInTheDocument) {
  root->Get_Complemento()->Get_Nomina()->Get_Receptor()->Set_Antiguedad("P1Y");
  EXPECT_NE(body().find("Antig\xC3\xBC"
                        "edad=\"P1Y\""),
            std::string::npos);
}

TEST_F(TypedModel, UnregisteredChildStaysAPlainNode) {
  doc.AppendElement(root->DOMNode(), "Extra");
  auto plain = root->ChildNode(0);
  EXPECT_EQ(plain->LocalName(), "Extra");
  EXPECT_EQ(std::dynamic_pointer_cast<cfdi::TXMLComprobante_Emisor>(plain), nullptr);
  EXPECT_EQ(typeid(*plain), typeid(cfdi::TXMLNode));
}

TEST_F(TypedModel, ClosingTheDocumentInvalidatesEveryTypedObject) {
  auto emisor = root->Get_Emisor();
  auto partes = root->Get_Conceptos()->Add()->Get_Parte();
  doc.Close();
  EXPECT_THROW(emisor->Set_Rfc("X"), fe::Error);
  EXPECT_THROW(root->Get_Emisor(), fe::Error);
  EXPECT_THROW(partes->Count(), fe::Error);
}

TEST_F(TypedModel, ReloadingInvalidatesObjectsAndRebindsTheRoot) {
  root->Set_Folio("9");
  auto old = root;
  doc.LoadFromText(doc.SaveToText());
  EXPECT_THROW(old->Get_Folio(), fe::Error);
  EXPECT_EQ(cfdi::BindDocumentRoot(doc)->Get_Folio(), "9");
}

TEST_F(TypedModel, CountFollowsInsertAndDeleteThroughAListView) {
  auto concepto = root->Get_Conceptos()->Add();
  auto info = concepto->Get_InformacionAduanera();
  info->Add()->Set_NumeroPedimento("b");
  info->Insert(0)->Set_NumeroPedimento("a");
  EXPECT_EQ(info->Count(), 2);
  EXPECT_EQ(info->Get_Item(0)->Get_NumeroPedimento(), "a");
  EXPECT_EQ(info->Get_Item(1)->Get_NumeroPedimento(), "b");
}

}  // namespace

namespace {

TEST(ElementText, AnElementCanCarryAttributesAndItsOwnText) {
  cfdi::XMLDocument doc;
  doc.Open();
  auto root = cfdi::BindDocumentRoot(doc);
  auto emisor = root->Get_Emisor();
  emisor->Set_Rfc("X");
  emisor->SetText("a & b");
  EXPECT_EQ(emisor->Text(), "a & b");
  EXPECT_NE(doc.SaveToText().find("<Emisor Rfc=\"X\">a &amp; b</Emisor>"), std::string::npos);
}

}  // namespace
