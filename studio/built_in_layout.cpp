/*
 * Builds in code the report a module starts from: a Letter page of 216 by 279 with header and
 * footer bands, and a body over ppDBPipelineDatosFactura. The body's dynamic-height detail band
 * carries the image, the label, the memo, the UUID pair and a subreport. Each component is filled
 * field by field, and the text ones go through textComponent for their shared font and
 * transparency. The cfdi40 flag changes only the UUID binding.
 */
#include "studio/built_in_layout.h"

namespace fe::studio {

using namespace fe::report;

namespace {

// Positions and sizes are in millimetres, like the page size. Every text component made here is
// transparent Arial at the given size.
Component textComponent(ComponentKind kind, const char* name, const char* userName, double x, double y, double width,
                        double height, double fontSize) {
  Component c;
  c.kind = kind;
  c.name = name;
  c.userName = userName;
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
  c.font.family = "Arial";
  c.font.size = fontSize;
  c.transparent = true;
  return c;
}

}  // namespace

Report builtInReport(bool cfdi40) {
  Report report;
  report.name = "ppReport";
  report.page.paper = "Letter";
  report.page.width = 216;
  report.page.height = 279;
  report.hasPageHeader = report.hasPageFooter = true;
  report.pageHeader.height = 13.229;
  report.pageFooter.height = 13.229;
  report.parameters.push_back({"RAP", "string", ""});

  Section& body = report.body;
  body.pipeline = "ppDBPipelineDatosFactura";
  body.detail.height = 46.831;
  body.detail.dynamicHeight = true;

  Component image;
  image.kind = ComponentKind::Image;
  image.name = "ppImageCFDI";
  image.userName = "ImageCFDI";
  // onPrint names a handler by key; ppImageCFDIPrint is the handler cfdiPrintHandlers supplies,
  // and it draws the QR into this image.
  image.onPrint = "ppImageCFDIPrint";
  image.x = 12.435;
  image.y = 3.44;
  // A square image, centred and kept to its aspect, for the QR bitmap.
  image.width = image.height = 27.517;
  image.center = true;
  image.keepAspect = true;
  body.detail.components.push_back(image);

  Component label = textComponent(ComponentKind::Label, "ppLabelCadenaOriginal", "LabelCadenaOriginal", 45, 3.44,
                                  70, 5, 10);
  label.text = "LabelCadenaOriginal";
  label.onPrint = "ppLabelCadenaOriginalPrint";
  body.detail.components.push_back(label);

  Component memo = textComponent(ComponentKind::Memo, "ppMemoCadenaOriginal", "MemoCadenaOriginal", 45, 10, 150,
                                 12, 10);
  memo.text = "MemoCadenaOriginal";
  memo.onPrint = "ppMemoCadenaOriginalPrint";
  memo.wordWrap = false;
  body.detail.components.push_back(memo);

  Component uuidLabel = textComponent(ComponentKind::Label, "ppLabelUUID", "LabelUUID", 45, 24, 14, 5.5, 12);
  uuidLabel.text = "UUID";
  body.detail.components.push_back(uuidLabel);
  Component uuid = textComponent(ComponentKind::DBText, "ppDBTextUUID", "DBTextUUID", 60, 24, 100, 5.5, 12);
  // With cfdi40 set, the UUID reads TimbreFiscalDigital_UUID of ppDBPipelineComplementos;
  // otherwise it reads UUID of the invoice pipeline, matching kFieldSources33.
  uuid.pipeline = cfdi40 ? "ppDBPipelineComplementos" : "ppDBPipelineDatosFactura";
  uuid.field = cfdi40 ? "TimbreFiscalDigital_UUID" : "UUID";
  body.detail.components.push_back(uuid);

  Component sub;
  sub.kind = ComponentKind::SubReport;
  sub.name = "ppSubReport1";
  sub.userName = "SubReport1";
  sub.x = 0;
  sub.y = 34;
  sub.width = 203.3;
  sub.height = 8;
  sub.stretch = true;
  sub.subReport = std::make_shared<SubReport>();
  Section& addenda = sub.subReport->section;
  // The subreport's section and its data text both name ppDBPipelineNimboSys, so the text reads
  // the pipeline its section is over.
  addenda.pipeline = "ppDBPipelineNimboSys";
  addenda.detail.height = 6.5;
  Component domicilioLabel =
      textComponent(ComponentKind::Label, "ppLabelReceptorDomicilio", "LabelReceptorDomicilio", 45, 0.5, 42, 5.5, 12);
  domicilioLabel.text = "Receptor_Domicilio";
  addenda.detail.components.push_back(domicilioLabel);
  Component domicilio = textComponent(ComponentKind::DBText, "ppDBTextReceptorDomicilio", "DBTextReceptorDomicilio",
                                      90, 0.5, 110, 5.5, 12);
  domicilio.pipeline = "ppDBPipelineNimboSys";
  domicilio.field = "Receptor_Domicilio";
  addenda.detail.components.push_back(domicilio);
  // push_back copies the component, but the copy shares the SubReport filled above through its
  // shared_ptr.
  body.detail.components.push_back(sub);
  return report;
}

}  // namespace fe::studio
