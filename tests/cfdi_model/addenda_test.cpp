// The product's addenda: one Addenda, one Nimbosys, one NSCuerpo per record, values stored as given.
#include "cfdi_model/document_root.h"

#include <gtest/gtest.h>

namespace {

TEST(Addenda, TwoRecordsGiveOneAddendaOneNimbosysTwoCuerposInOrder) {
  cfdi::XMLDocument doc;
  doc.Open();
  auto root = cfdi::BindDocumentRoot(doc);
  root->Get_Addenda()->Get_Nimbosys()->Add()->Set_Documento_Folio("1");
  root->Get_Addenda()->Get_Nimbosys()->Add()->Set_Documento_Folio("2");
  auto nimbosys = root->Get_Addenda()->Get_Nimbosys();
  ASSERT_EQ(nimbosys->Count(), 2);
  EXPECT_EQ(nimbosys->Get_Item(0)->Get_Documento_Folio(), "1");
  const std::string text = doc.SaveToText();
  EXPECT_NE(text.find("<Addenda><Nimbosys><NSCuerpo Documento_Folio=\"1\"/><NSCuerpo Documento_Folio=\"2\"/>"
                      "</Nimbosys></Addenda>"),
            std::string::npos)
      << text;
}

TEST(Addenda, CuerpoHoldsOnlyTheSetAttributesInSetOrderUnchanged) {
  cfdi::XMLDocument doc;
  doc.Open();
  auto cuerpo = cfdi::BindDocumentRoot(doc)->Get_Addenda()->Get_Nimbosys()->Add();
  cuerpo->Set_Detalle_Fecha_5("31/02/2020");  // a malformed date reaches the document unchanged
  cuerpo->Set_Emisor_Numero("0001");
  cuerpo->Set_Detalle_Domicilio_Impotador("Calle 1");
  cuerpo->Set_Documento_Importe("1,234.50");
  EXPECT_NE(doc.SaveToText().find("<NSCuerpo Detalle_Fecha_5=\"31/02/2020\" Emisor_Numero=\"0001\" "
                                  "Detalle_Domicilio_Impotador=\"Calle 1\" Documento_Importe=\"1,234.50\"/>"),
            std::string::npos);
}

TEST(Addenda, DocumentWithoutAddendaRecordsHasNoAddendaElement) {
  cfdi::XMLDocument doc;
  doc.Open();
  cfdi::BindDocumentRoot(doc)->Set_Version("3.3");
  EXPECT_EQ(doc.SaveToText().find("Addenda"), std::string::npos);
}

}  // namespace
