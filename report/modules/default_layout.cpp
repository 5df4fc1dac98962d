/*
 * Builds both built-in reports in code. Each has a 216 by 279 Letter page, header and footer
 * bands, and a dynamic-height detail band over ppDBPipelineDatosFactura. The band holds the QR
 * image, the original-string label and memo, the UUID label and text, and a subreport over
 * ppDBPipelineNimboSys. The 4.0 report is the 3.3 one with its UUID text reading the complements
 * dataset. Components and onPrint names must keep the names the report module looks up, or the
 * print events find no target.
 */
#include "report/modules/default_layout.h"

namespace fe::report {
namespace {

Component text(ComponentKind kind, const std::string& name, double x, double y, double w, double h,
               const std::string& content, double size = 10) {
  Component c;
  c.kind = kind;
  c.name = name;
  // Strips a leading "pp" for the user name: "ppLabelUUID" becomes "LabelUUID", and a name without
  // the prefix is kept as is.
  c.userName = name.rfind("pp", 0) == 0 ? name.substr(2) : name;
  c.x = x, c.y = y, c.width = w, c.height = h;
  c.text = content;
  c.font.size = size;
  // Only memos wrap and stretch; labels and data texts keep their set size.
  c.wordWrap = c.stretch = kind == ComponentKind::Memo || kind == ComponentKind::DBMemo;
  return c;
}

Component dataText(const std::string& name, double x, double y, const std::string& pipeline, const std::string& field) {
  // Data texts are 90 wide and 5.3 high at size 12, with empty text: the pipeline field supplies
  // their content.
  Component c = text(ComponentKind::DBText, name, x, y, 90, 5.3, "", 12);
  c.pipeline = pipeline;
  c.field = field;
  return c;
}

}  // namespace

Report defaultReport33() {
  Report r;
  r.name = "TdmodXMLtoPDF33";
  r.sourceFile = "(diseño integrado)";
  r.page.paper = "Letter";
  r.page.width = 216;
  r.page.height = 279;
  r.page.marginTop = r.page.marginBottom = r.page.marginLeft = r.page.marginRight = 6.35;
  r.parameters.push_back({"RAP", "string", ""});
  r.hasPageHeader = r.hasPageFooter = true;
  r.pageHeader.height = 13.229;
  r.pageFooter.height = 13.229;
  r.body.pipeline = "ppDBPipelineDatosFactura";

  Band& detail = r.body.detail;
  detail.height = 46.831;
  // Lets the band take more than its 46.831 when its contents, such as the stretching memo, need
  // more room.
  detail.dynamicHeight = true;

  Component image;
  image.kind = ComponentKind::Image;
  image.name = "ppImageCFDI";
  image.userName = "ImageCFDI";
  image.x = 12.435, image.y = 3.44, image.width = image.height = 27.517;
  image.center = image.keepAspect = true;
  image.onPrint = "ppImageCFDIPrint";
  detail.components.push_back(image);

  // x 45 starts right of the image, which ends at 12.435 + 27.517 = 39.952, so the two never
  // overlap.
  Component label = text(ComponentKind::Label, "ppLabelCadenaOriginal", 45, 3.44, 150, 4.5, "LabelCadenaOriginal");
  label.onPrint = "ppLabelCadenaOriginalPrint";
  detail.components.push_back(label);
  // y 9 sits below the label, which ends at 3.44 + 4.5 = 7.94.
  Component memo = text(ComponentKind::Memo, "ppMemoCadenaOriginal", 45, 9, 150, 4.5, "MemoCadenaOriginal");
  memo.onPrint = "ppMemoCadenaOriginalPrint";
  detail.components.push_back(memo);

  detail.components.push_back(text(ComponentKind::Label, "ppLabelUUID", 45, 15, 20, 5.3, "UUID", 12));
  // The UUID text starts at 66, one unit past the label's end at 45 + 20 = 65.
  detail.components.push_back(dataText("ppDBTextUUID", 66, 15, "ppDBPipelineDatosFactura", "UUID"));

  Component sub;
  sub.kind = ComponentKind::SubReport;
  sub.name = "ppSubReport1";
  sub.userName = "SubReport1";
  // The width of 203 matches the printable width, 216 − 2 × 6.35 = 203.3. The subreport ends at 33
  // + 7 = 40, inside the 46.831 band.
  sub.x = 0, sub.y = 33, sub.width = 203, sub.height = 7;
  // Held by shared_ptr, so copies of this component share one subreport rather than duplicating
  // it.
  sub.subReport = std::make_shared<SubReport>();
  Section& s = sub.subReport->section;
  s.pipeline = "ppDBPipelineNimboSys";
  s.detail.height = 7;
  s.detail.components.push_back(
      text(ComponentKind::Label, "ppLabelReceptorDomicilio", 0, 1, 45, 5.3, "Receptor_Domicilio", 12));
  s.detail.components.push_back(
      dataText("ppDBTextReceptorDomicilio", 46, 1, "ppDBPipelineNimboSys", "Receptor_Domicilio"));
  detail.components.push_back(sub);
  return r;
}

Report defaultReport40() {
  Report r = defaultReport33();
  r.name = "TdmodXMLtoPDF40";
  // Only the UUID text's data source changes; positions, the label and the subreport stay as in
  // 3.3.
  if (Component* uuid = r.findComponent("ppDBTextUUID")) {
    uuid->pipeline = "ppDBPipelineComplementos";
    uuid->field = "TimbreFiscalDigital_UUID";
  }
  return r;
}

}  // namespace fe::report
