// The values a CFDI report derives (total in words, date text, certification string, QR code)
// look the same in the designer's preview as in the PDF that FormatEngine prints from the same
// sample and template: the preview must not promise what the engine will not print.
// moc reads only the test class; the report headers use C++20 that it cannot parse.
#ifndef Q_MOC_RUN
#include "report/modules/tdmod_xml_to_pdf33.h"
#include "report/modules/tdmod_xml_to_pdf40.h"
#include "studio/designer_window.h"
#include "studio/preview_view.h"
#include "studio/template_document.h"
#include "studio/design_module33.h"
#include "studio/design_module40.h"
#endif
#include "studio_test_support.h"

#include <QLabel>
#include <QMap>
#include <QTest>

#include <memory>
#include <set>

namespace {

// The fields of cdsXML that the report computes rather than reads.
const std::set<std::string> kDerivedFields = {"ImporteConLetra",    "ImporteconLetraIngles", "fechahora",
                                              "CadenaOriginalCCDS", "FechaEmisionTexto",     "FechaTimbradoTexto",
                                              "TituloComprobante",  "FormaPagoTexto",        "MetodoPagoTexto",
                                              "UsoCFDITexto",       "RegimenFiscalTexto",    "TipoDeComprobanteTexto"};

struct Derived {
  QMap<QString, QString> texts;  // component name -> its printed lines, joined
  fe::report::Bitmap32 qr;
};

// What the laid-out pages show of the components bound to derived fields, and the QR.
Derived derivedOf(const fe::report::LaidOutReport& laid, fe::report::Report& layout,
                  const std::set<std::string>& skippedFields) {
  Derived out;
  for (const auto& page : laid.pages) {
    for (const auto& item : page.items) {
      if (item.component == "ppImageCFDI" && item.picture) out.qr = item.picture->bitmap;
      const fe::report::Component* c = layout.findComponent(item.component);
      if (!c || !kDerivedFields.count(c->field) || skippedFields.count(c->field)) continue;
      out.texts[QString::fromStdString(item.component)] += QString::fromStdString(item.text) + "\n";
    }
  }
  return out;
}

}  // namespace

class DerivedFieldsTest : public QObject {
  Q_OBJECT
 private slots:
  void previewShowsWhatTheEnginePrints_data() {
    QTest::addColumn<bool>("cfdi40");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("templateName");
    QTest::newRow("3.3 factura") << false << "cfdi33_factura.xml"
                                 << "factura33.xml";
    QTest::newRow("3.3 pago") << false << "cfdi33_pago.xml"
                              << "pago33.xml";
    QTest::newRow("4.0 factura") << true << "cfdi40_factura.xml"
                                 << "factura40.xml";
    QTest::newRow("4.0 nómina") << true << "cfdi40_nomina.xml"
                                << "nomina40.xml";
  }
  void previewShowsWhatTheEnginePrints() {
    QFETCH(bool, cfdi40);
    QFETCH(QString, sample);
    QFETCH(QString, templateName);
    const std::string samplePathText = samplePath(sample.toUtf8().constData()).toStdString();
    const std::string templatePath = FE_SOURCE_DIR "/resources/templates/" + templateName.toStdString();
    // The designer's 3.3 transformation delivers the issue date (Fecha1) as the document's text
    // on purpose, so the date text derived from it is the one value allowed to read differently.
    const std::set<std::string> skipped = cfdi40 ? std::set<std::string>{} : std::set<std::string>{"fechahora"};

    ScriptedUi script;
    const fe::studio::StudioUi ui = script.ui();
    std::unique_ptr<fe::studio::DesignModule> studio;
    std::unique_ptr<fe::report::CfdiReportModule> engine;
    if (cfdi40) {
      studio = std::make_unique<fe::studio::DesignModule40>(nullptr, ui, studioFolder().toStdString());
      engine = std::make_unique<fe::report::TdmodXMLtoPDF40>(FE_BIN_DIR);
    } else {
      studio = std::make_unique<fe::studio::DesignModule33>(nullptr, ui, studioFolder().toStdString());
      engine = std::make_unique<fe::report::TdmodXMLtoPDF33>(FE_BIN_DIR);
    }
    studio->CargaPlantilla(templatePath);
    QCOMPARE(QString::fromStdString(studio->templateLoadError()), QString());
    studio->loadSample(samplePathText);
    studio->setDesignRunParameter();
    fe::studio::DesignerWindow designer(*studio);
    QVERIFY2(designer.showPreview(), qPrintable(designer.findChild<QLabel*>("PreviewStatus")->text()));
    const Derived shown = derivedOf(designer.preview()->laidOut(), designer.document().report(), skipped);

    // The engine's PDF path up to the pages it writes: template, the engine's transformations, layout.
    engine->CargaPlantilla(templatePath);
    engine->loadData(samplePathText, samplePathText);
    const Derived printed = derivedOf(engine->layout(), engine->ppReport, skipped);

    QVERIFY(!printed.texts.isEmpty());
    for (auto it = printed.texts.cbegin(); it != printed.texts.cend(); ++it) {
      QVERIFY2(!it.value().trimmed().isEmpty(), qPrintable(it.key()));
      QCOMPARE(shown.texts.value(it.key()), it.value());
    }
    QCOMPARE(shown.texts.keys(), printed.texts.keys());
    // The QR code carries the verification text; equal pictures mean equal texts.
    QVERIFY(!printed.qr.empty());
    QCOMPARE(shown.qr.width, printed.qr.width);
    QVERIFY(shown.qr.pixels == printed.qr.pixels);
  }
};

QTEST_MAIN(DerivedFieldsTest)
#include "studio_derived_fields_test.moc"
