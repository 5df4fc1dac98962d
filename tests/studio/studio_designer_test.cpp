// The designer on a module with a loaded sample: edits, undo, fields dropped from the data tree,
// saving and reloading, and the preview through the layout engine.
// moc reads only the test class; the report headers use C++20 that it cannot parse.
#ifndef Q_MOC_RUN
#include "report/modules/tdmod_xml_to_pdf33.h"
#include "report/render/template_loader.h"
#include "studio/design_module.h"
#include "studio/designer_window.h"
#include "studio/layout_canvas.h"
#include "studio/preview_view.h"
#include "studio/property_editor.h"
#include "studio/tdmod_xml_to_pdf_33.h"
#include "studio/tdmod_xml_to_pdf_40.h"
#include "studio/template_document.h"
#endif
#include "studio_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace fe::studio;

namespace {

struct Run {
  ScriptedUi script;
  StudioUi ui = script.ui();
  std::unique_ptr<DesignModule> module;
  std::unique_ptr<DesignerWindow> designer;

  Run(bool cfdi40, const QString& sample, const QString& templatePath) {
    if (cfdi40) module = std::make_unique<TdmodXMLtoPDF40>(nullptr, ui, studioFolder().toStdString());
    else module = std::make_unique<TdmodXMLtoPDF33>(nullptr, ui, studioFolder().toStdString());
    module->CargaPlantilla(templatePath.toStdString());
    module->loadSample(sample.toStdString());
    module->setDesignRunParameter();
    designer = std::make_unique<DesignerWindow>(*module);
  }
  fe::report::Report& report() { return designer->document().report(); }
};

const fe::report::Component* find(fe::report::Report& r, const char* name) { return r.findComponent(name); }

}  // namespace

class DesignerTest : public QObject {
  Q_OBJECT
 private slots:
  void editSaveAndReloadKeepsTheChange() {
    QTemporaryDir dir;
    const QString path = dir.filePath("factura.xml");
    {
      Run run(true, samplePath("cfdi40_factura.xml"), path);
      run.designer->canvas()->setSelection({"ppLabelCadenaOriginal"});
      PropertyEditor* props = run.designer->properties();
      QVERIFY(props->setProperty("Texto", "Cadena original del timbre"));
      QVERIFY(props->setProperty("Negrita", "1"));
      QVERIFY(props->setProperty("Alineación", "Derecha"));
      QVERIFY(props->setProperty("Izquierda (mm)", "20.5"));
      QVERIFY(props->setProperty("Color", "#336699"));
      QVERIFY(run.designer->document().modified());
      QVERIFY(run.designer->save());
      QVERIFY(!run.designer->document().modified());
    }
    fe::report::Report reloaded = fe::report::loadTemplate(path.toStdString());
    const auto* label = find(reloaded, "ppLabelCadenaOriginal");
    QVERIFY(label);
    QCOMPARE(QString::fromStdString(label->text), QString("Cadena original del timbre"));
    QVERIFY(label->font.bold);
    QCOMPARE(label->align, fe::report::Align::Right);
    QCOMPARE(label->x, 20.5);
    QCOMPARE(label->font.color, 0xFF336699u);
    QCOMPARE(QString::fromStdString(label->onPrint), QString("ppLabelCadenaOriginalPrint"));
    // The run's RAP value belongs to the run; the saved template declares the parameter empty.
    QVERIFY(reloaded.findParameter("RAP"));
    QCOMPARE(QString::fromStdString(reloaded.findParameter("RAP")->value), QString());
  }

  void everyPaletteKindSavesAndReloads() {
    using fe::report::ComponentKind;
    QTemporaryDir dir;
    const QString path = dir.filePath("paleta.xml");
    Run run(false, samplePath("cfdi33_factura.xml"), path);
    LayoutCanvas* canvas = run.designer->canvas();
    const QPointF detail = canvas->bandRect(1).topLeft();
    const ComponentKind kinds[] = {ComponentKind::Label,          ComponentKind::Memo,   ComponentKind::DBText,
                                   ComponentKind::DBMemo,         ComponentKind::DBCalc, ComponentKind::Image,
                                   ComponentKind::SystemVariable, ComponentKind::Line,   ComponentKind::Rectangle,
                                   ComponentKind::SubReport};
    QStringList names;
    int step = 0;
    for (ComponentKind kind : kinds) {
      names << canvas->placeComponent(kind, (detail + QPointF(20 + 40 * step++, 30)).toPoint());
      QVERIFY(!names.last().isEmpty());
      if (kind == ComponentKind::DBText || kind == ComponentKind::DBMemo || kind == ComponentKind::DBCalc) {
        canvas->setSelection({names.last()});
        run.designer->properties()->setProperty("Campo", "Total");
      }
    }
    QVERIFY(run.designer->save());
    fe::report::Report reloaded;
    try {
      reloaded = fe::report::loadTemplate(path.toStdString());
    } catch (const std::exception& e) {
      QFAIL(e.what());
    }
    for (size_t i = 0; i < std::size(kinds); ++i) {
      const auto* c = find(reloaded, names[static_cast<int>(i)].toUtf8().constData());
      QVERIFY2(c, qPrintable(names[static_cast<int>(i)]));
      QCOMPARE(c->kind, kinds[i]);
      const auto* original = find(run.report(), names[static_cast<int>(i)].toUtf8().constData());
      QCOMPARE(c->x, original->x);
      QCOMPARE(c->width, original->width);
    }
  }

  void savedTemplateIsPrintedByFormatEngine() {
    QTemporaryDir dir;
    const QString path = dir.filePath("factura.xml");
    {
      Run run(false, samplePath("cfdi33_factura.xml"), QString(FE_SOURCE_DIR "/resources/templates/factura33.xml"));
      run.designer->canvas()->setSelection({"ppImageCFDI"});
      run.designer->canvas()->nudgeSelection(2.5, 0, 0, 0);
      run.script.saveAnswers = {path};
      QVERIFY(run.designer->saveAs());
    }
    QVERIFY(QFile::copy(samplePath("cfdi33_factura.xml"), dir.filePath("A1.xml")));
    // FormatEngine reads its own transformation files, those beside the engine.
    fe::report::TdmodXMLtoPDF33 engine(FE_BIN_DIR);
    std::string pdf;
    try {
      pdf = engine.GeneraPDF(dir.filePath("A1.xml").toStdString(), dir.filePath("A1.xml").toStdString(),
                             path.toStdString());
    } catch (const std::exception& e) {
      QFAIL(e.what());
    }
    QCOMPARE(QString::fromStdString(pdf), dir.filePath("A1.PDF"));
    QVERIFY(QFileInfo(dir.filePath("A1.PDF")).size() > 1000);
  }

  void invalidPropertyValueIsNotApplied() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    run.designer->canvas()->setSelection({"ppDBTextUUID"});
    const fe::report::Component before = *find(run.report(), "ppDBTextUUID");
    for (const char* bad : {"abc", "-3", "99999"}) run.designer->properties()->setProperty("Ancho (mm)", bad);
    run.designer->properties()->setProperty("Color", "no-es-color");
    QCOMPARE(find(run.report(), "ppDBTextUUID")->width, before.width);
    QCOMPARE(find(run.report(), "ppDBTextUUID")->font.color, 0xFF000000u);
    QVERIFY(!run.designer->document().modified());
  }

  void undoAndRedoRestoreEveryEdit() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    LayoutCanvas* canvas = run.designer->canvas();
    QUndoStack& history = run.designer->document().undoStack();
    const fe::report::Component image = *find(run.report(), "ppImageCFDI");
    const fe::report::Component uuid = *find(run.report(), "ppDBTextUUID");
    canvas->setSelection({"ppImageCFDI", "ppDBTextUUID"});
    canvas->nudgeSelection(5, 2.5, 0, 0);
    canvas->alignSelection(LayoutCanvas::AlignEdge::Top);
    canvas->deleteSelection();
    QVERIFY(!find(run.report(), "ppImageCFDI"));
    QCOMPARE(history.count(), 3);

    history.undo();  // delete
    QVERIFY(find(run.report(), "ppImageCFDI"));
    QCOMPARE(find(run.report(), "ppDBTextUUID")->y, find(run.report(), "ppImageCFDI")->y);
    history.undo();  // align
    QCOMPARE(find(run.report(), "ppDBTextUUID")->y, uuid.y + 2.5);
    history.undo();  // move
    QCOMPARE(find(run.report(), "ppImageCFDI")->x, image.x);
    QCOMPARE(find(run.report(), "ppDBTextUUID")->y, uuid.y);
    QVERIFY(!run.designer->document().modified());
    history.redo();
    QCOMPARE(find(run.report(), "ppImageCFDI")->x, image.x + 5);
    QCOMPARE(find(run.report(), "ppImageCFDI")->y, image.y + 2.5);
  }

  void arrowKeysMoveAndMergeIntoOneStep() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    LayoutCanvas* canvas = run.designer->canvas();
    canvas->setGridStep(2.5);
    canvas->setSelection({"ppDBTextUUID"});
    const fe::report::Component uuid = *find(run.report(), "ppDBTextUUID");
    for (int i = 0; i < 3; ++i) QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(find(run.report(), "ppDBTextUUID")->x, uuid.x + 7.5);
    QCOMPARE(find(run.report(), "ppDBTextUUID")->height, uuid.height + 2.5);
    QCOMPARE(run.designer->document().undoStack().count(), 2);  // the moves, the resize
  }

  void mouseDragMovesSnappedToTheGrid() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    LayoutCanvas* canvas = run.designer->canvas();
    canvas->setZoom(1.0);
    canvas->setGridStep(5);
    const fe::report::Component uuid = *find(run.report(), "ppDBTextUUID");
    const QRectF before = *canvas->componentRect("ppDBTextUUID");
    const QPoint start = before.center().toPoint();
    const double pxPerMm = 96.0 / 25.4;
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    QTest::mouseMove(canvas, start + QPoint(static_cast<int>(11 * pxPerMm), static_cast<int>(4 * pxPerMm)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {},
                        start + QPoint(static_cast<int>(11 * pxPerMm), static_cast<int>(4 * pxPerMm)));
    // Dragged by 11 by 4 mm, the component lands on the nearest 5 mm grid point.
    QCOMPARE(find(run.report(), "ppDBTextUUID")->x, std::round((uuid.x + 11) / 5) * 5);
    QCOMPARE(find(run.report(), "ppDBTextUUID")->y, std::round((uuid.y + 4) / 5) * 5);
    QVERIFY(find(run.report(), "ppDBTextUUID")->x != uuid.x);
  }

  void copyPasteGivesNewNamesAndDeleteUndoes() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    LayoutCanvas* canvas = run.designer->canvas();
    canvas->setSelection({"ppLabelUUID", "ppDBTextUUID"});
    canvas->copySelection();
    canvas->paste();
    const QStringList pasted = canvas->selection();
    QCOMPARE(pasted.size(), 2);
    QVERIFY(!pasted.contains("ppLabelUUID") && !pasted.contains("ppDBTextUUID"));
    const auto* copy = find(run.report(), pasted[1].toUtf8().constData());
    QCOMPARE(QString::fromStdString(copy->field), QString("TimbreFiscalDigital_UUID"));
    QVERIFY(copy->x > find(run.report(), "ppDBTextUUID")->x);
    canvas->deleteSelection();
    QVERIFY(!find(run.report(), pasted[0].toUtf8().constData()));
    run.designer->document().undoStack().undo();
    QVERIFY(find(run.report(), pasted[0].toUtf8().constData()));
  }

  void bandBottomEdgeDragChangesItsHeight() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    LayoutCanvas* canvas = run.designer->canvas();
    canvas->setZoom(1.0);
    canvas->setGridStep(5);
    const double before = run.report().pageHeader.height;
    const QRectF header = canvas->bandRect(0);
    const QPoint edge(static_cast<int>(header.center().x()), static_cast<int>(header.bottom()));
    const QPoint lower = edge + QPoint(0, static_cast<int>(9 * 96 / 25.4));
    QTest::mousePress(canvas, Qt::LeftButton, {}, edge);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, lower);
    // 9 mm lower, the band's bottom lands on the 5 mm grid.
    QCOMPARE(run.report().pageHeader.height, std::round((before + 9) / 5) * 5);
    QVERIFY(canvas->bandRect(1).top() > header.bottom());  // the bands below moved down
  }

  void droppedFieldBecomesABoundDataText() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    LayoutCanvas* canvas = run.designer->canvas();
    const QRectF detail = canvas->bandRect(1);  // page header, then the detail band
    QCOMPARE(canvas->bandSlotList()[1].caption, QString("Detalle"));
    QVERIFY(canvas->dropField("ppDBPipelineDatosFactura", "Total", (detail.topLeft() + QPointF(200, 10)).toPoint()));
    QCOMPARE(canvas->selection().size(), 1);
    const auto* field = find(run.report(), canvas->selection().first().toUtf8().constData());
    QVERIFY(field);
    QCOMPARE(field->kind, fe::report::ComponentKind::DBText);
    QCOMPARE(QString::fromStdString(field->pipeline), QString("ppDBPipelineDatosFactura"));
    QCOMPARE(QString::fromStdString(field->field), QString("Total"));
    const auto& detailBand = run.report().body.detail.components;
    QVERIFY(std::any_of(detailBand.begin(), detailBand.end(), [&](const auto& c) { return &c == field; }));
    // The property editor offers the pipeline's fields for the new component.
    auto* fieldList = run.designer->properties()->findChild<QComboBox*>("Property Campo");
    QVERIFY(fieldList);
    QCOMPARE(fieldList->currentText(), QString("Total"));
    QVERIFY(fieldList->findText("Emisor_Rfc") >= 0);
    QVERIFY(fieldList->findText("Concepto") < 0);  // nested datasets have pipelines of their own
    // Outside every band nothing is created.
    QVERIFY(!canvas->dropField("ppDBPipelineDatosFactura", "Total", QPoint(1, 1)));
  }

  void previewLaysOutTheSample_data() {
    QTest::addColumn<bool>("cfdi40");
    QTest::addColumn<QString>("sample");
    QTest::newRow("3.3 factura") << false << samplePath("cfdi33_factura.xml");
    QTest::newRow("4.0 factura") << true << samplePath("cfdi40_factura.xml");
  }
  void previewLaysOutTheSample() {
    QFETCH(bool, cfdi40);
    QFETCH(QString, sample);
    QTemporaryDir dir;
    Run run(cfdi40, sample, dir.filePath("t.xml"));
    QVERIFY2(run.designer->showPreview(),
             qPrintable(run.designer->findChild<QLabel*>("PreviewStatus")->text()));
    PreviewView* preview = run.designer->preview();
    QCOMPARE(preview->pageCount(), 1);
    // The QR handler ran on the preview's copy, not on the template being designed.
    bool qrDrawn = false;
    for (const auto& item : preview->laidOut().pages[0].items)
      if (item.component == "ppImageCFDI" && item.picture && !item.picture->bitmap.empty()) qrDrawn = true;
    QVERIFY(qrDrawn);
    QVERIFY(!find(run.report(), "ppImageCFDI")->picture);
    const QString pdf = dir.filePath("vista.pdf");
    run.script.saveAnswers = {pdf};
    run.designer->exportPdf();
    QVERIFY(QFileInfo(pdf).size() > 1000);
  }

  void bundled40TemplatesPreviewOverThe40Samples_data() {
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("sample");
    QTest::newRow("factura40") << "factura40.xml" << samplePath("cfdi40_factura.xml");
    QTest::newRow("nomina40") << "nomina40.xml" << samplePath("cfdi40_nomina.xml");
    QTest::newRow("pago40") << "pago40.xml" << samplePath("cfdi40_pago.xml");
  }
  void bundled40TemplatesPreviewOverThe40Samples() {
    QFETCH(QString, templateName);
    QFETCH(QString, sample);
    Run run(true, sample, QString(FE_SOURCE_DIR "/resources/templates/") + templateName);
    QCOMPARE(QString::fromStdString(run.module->templateLoadError()), QString());
    QVERIFY2(run.designer->showPreview(),
             qPrintable(run.designer->findChild<QLabel*>("PreviewStatus")->text()));
    QVERIFY(run.designer->preview()->pageCount() >= 1);
    // The stamp's UUID comes from the complements dataset in 4.0; it must print, not be blank.
    QString uuid;
    for (const auto& item : run.designer->preview()->laidOut().pages[0].items)
      if (item.component == "uuid") uuid += QString::fromStdString(item.text);
    QCOMPARE(uuid.size(), 36);
  }

  void unreadableTemplateIsNotOverwrittenUnasked() {
    QTemporaryDir dir;
    const QString path = dir.filePath("danado.xml");
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("<report><pagina/></report>");
    }
    Run run(true, samplePath("cfdi40_factura.xml"), path);
    QVERIFY(!run.module->templateLoadError().empty());
    run.script.confirmAnswer = false;
    QVERIFY(!run.designer->save());
    QCOMPARE(run.script.questions.size(), 1);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("<report><pagina/></report>"));
  }

  void closingWithChangesAsksAndCancelKeepsTheWindow() {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.xml");
    Run run(true, samplePath("cfdi40_factura.xml"), path);
    run.designer->canvas()->setSelection({"ppDBTextUUID"});
    run.designer->canvas()->nudgeSelection(1, 0, 0, 0);
    run.script.saveQuestionAnswers = {SaveAnswer::Cancel, SaveAnswer::Save};
    QVERIFY(!run.designer->confirmClose());
    QVERIFY(!QFile::exists(path));
    QVERIFY(run.designer->confirmClose());
    QVERIFY(QFile::exists(path));
  }
};

QTEST_MAIN(DesignerTest)
#include "studio_designer_test.moc"
