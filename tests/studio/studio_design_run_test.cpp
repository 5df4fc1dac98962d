// Design runs from the main window: which module, which sample dialog, what the designer shows,
// and each way a run ends early.
// moc reads only the test class; the report headers use C++20 that it cannot parse.
#ifndef Q_MOC_RUN
#include "report/data/dataset.h"
#include "studio/data_tree.h"
#include "studio/design_module.h"
#include "studio/designer_window.h"
#include "studio/file_open_dialog.h"
#include "studio/t_form_test_nimbo_formato.h"
#include "studio/template_document.h"
#endif
#include "studio_test_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

using fe::studio::DesignerWindow;
using fe::studio::TFormTestNimboFormato;

namespace {

void writeFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text);
}

}  // namespace

class DesignRunTest : public QObject {
  Q_OBJECT
 private slots:
  void runShowsTheDesignerOverTheSample_data() {
    QTest::addColumn<bool>("cfdi40");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("addendaPipeline");
    QTest::newRow("3.3") << false << samplePath("cfdi33_factura.xml") << "AdendaNimbosys";
    QTest::newRow("4.0") << true << samplePath("cfdi40_factura.xml") << "AdendaPropia";
  }
  void runShowsTheDesignerOverTheSample() {
    QFETCH(bool, cfdi40);
    QFETCH(QString, sample);
    QFETCH(QString, addendaPipeline);
    QTemporaryDir dir;
    ScriptedUi script;
    script.openAnswers = {sample};
    QStringList pipelines, menu;
    bool reportHidden = false;
    QString caption, uuid;
    script.insideDesigner = [&](DesignerWindow& designer) {
      pipelines = designer.dataTree()->pipelineUserNames();
      for (QAction* a : designer.menuBar()->actions())
        if (a->isVisible()) menu << a->text();
      reportHidden = !designer.reportMenu()->menuAction()->isVisible();
      caption = designer.windowTitle();
    };
    TFormTestNimboFormato window(script.ui(), studioFolder());
    window.CheckBox1->setChecked(cfdi40);
    window.EditFormato->setText(dir.filePath("nuevo.xml"));
    window.Button1Click();

    QCOMPARE(script.errors, QStringList{});
    QCOMPARE(script.designersShown, 1);
    QCOMPARE(script.openRequests.size(), 1);
    QCOMPARE(script.openRequests[0].filter, QString("Archivo XML|*.xml|Todos los archivos|*.*"));
    QCOMPARE(script.openRequests[0].filterIndex, 1);
    QVERIFY(pipelines.contains("DatosFactura"));
    QVERIFY(pipelines.contains("DatosDetalleFactura"));
    QVERIFY2(pipelines.contains(addendaPipeline), qPrintable(pipelines.join(", ")));
    QCOMPARE(pipelines.contains("Complementos"), cfdi40);
    // The complements' datasets a 4.0 template prints Carta Porte and Comercio Exterior with.
    for (const char* added : {"DatosCartaPorte", "DatosCartaPorteUbicacion", "DatosCartaPorteMercancia",
                              "DatosCartaPorteFigura", "DatosComercioExterior20", "DatosComercioExterior20Mercancia"})
      QCOMPARE(pipelines.contains(added), cfdi40);
    QCOMPARE(menu, (QStringList{"Ayuda generador de formatos", "&Archivo", "&Edición", "&Ver", "A&yuda"}));
    QVERIFY(reportHidden);
    QVERIFY(caption.startsWith("Generador de Formatos Tarvel"));
    // Nothing was saved, so the template the run named still does not exist.
    QVERIFY(!QFile::exists(dir.filePath("nuevo.xml")));
  }

  void mergedHelpItemOpensTheHelpPage() {
    ScriptedUi script;
    script.openAnswers = {samplePath("cfdi40_factura.xml")};
    script.insideDesigner = [](DesignerWindow& designer) { designer.menuBar()->actions().first()->trigger(); };
    TFormTestNimboFormato window(script.ui(), studioFolder());
    window.EditFormato->setText("/no/existe/plantilla.xml");
    window.Button1Click();
    QCOMPARE(script.openedUrls.size(), 1);
  }

  void cancelledSampleDialogEndsTheRunSilently() {
    ScriptedUi script;
    script.openAnswers = {std::nullopt};
    TFormTestNimboFormato window(script.ui(), studioFolder());
    window.EditFormato->setText("/no/existe/plantilla.xml");
    window.Button1Click();
    QCOMPARE(script.openRequests.size(), 1);
    QCOMPARE(script.designersShown, 0);
    QVERIFY(script.messages.isEmpty());
    QVERIFY(script.errors.isEmpty());
  }

  void missingTemplateOpensTheBuiltInLayoutAndSavingCreatesIt() {
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/../factura_nueva.xml");
    ScriptedUi script;
    script.openAnswers = {samplePath("cfdi33_factura.xml")};
    bool hadQrImage = false, saved = false;
    script.insideDesigner = [&](DesignerWindow& designer) {
      QDir().mkpath(dir.filePath("sub"));
      hadQrImage = designer.document().report().findComponent("ppImageCFDI") != nullptr;
      saved = designer.save();
    };
    TFormTestNimboFormato window(script.ui(), studioFolder());
    window.CheckBox1->setChecked(false);
    window.EditFormato->setText(path);
    window.Button1Click();
    QVERIFY(hadQrImage);
    QVERIFY(saved);
    QVERIFY(QFile::exists(dir.filePath("factura_nueva.xml")));
    QVERIFY(script.errors.isEmpty());
  }

  // A template that is not a template is said when the run opens it, in Spanish; the built-in
  // layout is a choice the person makes, and refusing it ends the run.
  void unreadableTemplateIsSaidWhenOpening_data() {
    QTest::addColumn<bool>("useBuiltIn");
    QTest::newRow("declined") << false;
    QTest::newRow("built-in layout") << true;
  }
  void unreadableTemplateIsSaidWhenOpening() {
    QFETCH(bool, useBuiltIn);
    QTemporaryDir dir;
    const QString path = dir.filePath("no_es_xml.xml");
    writeFile(path, "esto no es una plantilla");
    ScriptedUi script;
    script.openAnswers = {samplePath("cfdi40_factura.xml")};
    script.confirmAnswer = useBuiltIn;
    TFormTestNimboFormato window(script.ui(), studioFolder());
    window.EditFormato->setText(path);
    window.Button1Click();
    QCOMPARE(script.questions.size(), 1);
    QVERIFY2(script.questions[0].contains("no_es_xml.xml") && script.questions[0].contains("diseño integrado"),
             qPrintable(script.questions[0]));
    QVERIFY2(!script.questions[0].contains("No document element"), qPrintable(script.questions[0]));
    QVERIFY2(script.questions[0].contains("no hay ningún elemento"), qPrintable(script.questions[0]));
    QCOMPARE(script.designersShown, useBuiltIn ? 1 : 0);
    QCOMPARE(script.openRequests.size(), useBuiltIn ? 1 : 0);
    QVERIFY(script.errors.isEmpty());
  }

  void templateWithoutRapEndsTheRunWithTheError() {
    QTemporaryDir dir;
    const QString path = dir.filePath("sin_rap.xml");
    writeFile(path,
              "<report><page/><body pipeline=\"ppDBPipelineDatosFactura\"><detail height=\"10\"/></body></report>");
    ScriptedUi script;
    script.openAnswers = {samplePath("cfdi40_factura.xml")};
    TFormTestNimboFormato window(script.ui(), studioFolder());
    window.EditFormato->setText(path);
    window.Button1Click();
    QCOMPARE(script.designersShown, 0);
    QCOMPARE(script.errors.size(), 1);
    QVERIFY2(script.errors[0].contains("RAP"), qPrintable(script.errors[0]));
  }

  void missingAddendaTransformationFailsAfterCdsXmlWasLoaded() {
    QTemporaryDir folder;
    for (const char* name : {"CFDI33NimboInvoiceERP.xtr", "CFDI33Complemento.xtr"})
      QVERIFY(QFile::copy(studioFolder() + "/" + name, folder.filePath(name)));
    ScriptedUi script;
    script.openAnswers = {samplePath("cfdi33_factura.xml"), samplePath("cfdi33_factura.xml")};
    TFormTestNimboFormato window(script.ui(), folder.path());
    window.CheckBox1->setChecked(false);
    window.EditFormato->setText(folder.filePath("plantilla.xml"));
    window.Button1Click();
    QCOMPARE(script.designersShown, 0);
    QCOMPARE(script.errors.size(), 1);
    QVERIFY2(script.errors[0].contains("AdendaNimbosys.xtr"), qPrintable(script.errors[0]));

    // The same load on a module of its own: the main dataset was filled before the error.
    auto module = window.createModule(false);
    QVERIFY_THROWS_EXCEPTION(std::exception, module->loadSample(samplePath("cfdi33_factura.xml").toStdString()));
    QVERIFY(module->reportData().dataset("cdsXML").active());
    QVERIFY(!module->reportData().dataset("ClientDataSetNimboSys").active());
  }

  void engineTransformationWithFecha1AsDateFailsOnFecha1() {
    // FormatStudio's 3.3 module holds Fecha1 as text; the engine's file delivers it as a date.
    QTemporaryDir folder;
    QVERIFY(
        QFile::copy(QString(FE_BIN_DIR "/CFDI33NimboInvoiceERP.xtr"), folder.filePath("CFDI33NimboInvoiceERP.xtr")));
    for (const char* name : {"AdendaNimbosys.xtr", "CFDI33Complemento.xtr"})
      QVERIFY(QFile::copy(studioFolder() + "/" + name, folder.filePath(name)));
    ScriptedUi script;
    script.openAnswers = {samplePath("cfdi33_factura.xml")};
    TFormTestNimboFormato window(script.ui(), folder.path());
    window.CheckBox1->setChecked(false);
    window.EditFormato->setText(folder.filePath("plantilla.xml"));
    window.Button1Click();
    QCOMPARE(script.designersShown, 0);
    QCOMPARE(script.errors.size(), 1);
    QVERIFY2(script.errors[0].contains("Fecha1"), qPrintable(script.errors[0]));
  }

  void sampleThatIsNotXmlIsReportedAndNoDesignerShown() {
    QTemporaryDir dir;
    writeFile(dir.filePath("roto.xml"), "<Comprobante");
    ScriptedUi script;
    script.openAnswers = {dir.filePath("roto.xml")};
    TFormTestNimboFormato window(script.ui(), studioFolder());
    window.EditFormato->setText(dir.filePath("plantilla.xml"));
    window.Button1Click();
    QCOMPARE(script.designersShown, 0);
    QCOMPARE(script.errors.size(), 1);
    QVERIFY2(script.errors[0].contains("roto.xml"), qPrintable(script.errors[0]));
  }
};

QTEST_MAIN(DesignRunTest)
#include "studio_design_run_test.moc"
