// The designer on a module with a loaded sample: edits, undo, fields dropped from the data tree,
// saving and reloading, and the preview through the layout engine.
// moc reads only the test class; the report headers use C++20 that it cannot parse.
#ifndef Q_MOC_RUN
#include "common/clock.h"
#include "report/modules/tdmod_xml_to_pdf33.h"
#include "report/render/template_loader.h"
#include "report/render/text_shaper.h"
#include "studio/binding_check.h"
#include "studio/canvas_view.h"
#include "studio/data_tree.h"
#include "studio/design_module.h"
#include "studio/designer_window.h"
#include "studio/layout_canvas.h"
#include "studio/outline_tree.h"
#include "studio/page_sheet.h"
#include "studio/palette_drag.h"
#include "studio/preview_view.h"
#include "studio/property_editor.h"
#include "studio/report_tree.h"
#include "studio/studio_settings.h"
#include "studio/design_module33.h"
#include "studio/design_module40.h"
#include "studio/template_document.h"
#include "studio_run.h"
#endif
#include "studio_test_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItemIterator>

using namespace fe::studio;

namespace {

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
    QVERIFY2(run.designer->showPreview(), qPrintable(run.designer->findChild<QLabel*>("PreviewStatus")->text()));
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

  // The preview prints the clock's local date and time, also in a day's last second.
  void previewPrintsTheClocksDate() {
    QTemporaryDir dir;
    const QString path = dir.filePath("fecha.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "<report><parameter name=\"RAP\" type=\"string\" value=\"\"/>"
        "<body pipeline=\"ppDBPipelineDatosFactura\"><detail height=\"10\">"
        "<sysvar name=\"impreso\" type=\"printDateTime\" x=\"0\" y=\"0\" width=\"60\" height=\"5\"/>"
        "</detail></body></report>");
    file.close();
    fe::ScopedNow fixed(fe::localInstant({2024, 12, 31, 23, 59, 59}));
    Run run(false, samplePath("cfdi33_factura.xml"), path);
    QVERIFY2(run.designer->showPreview(), qPrintable(run.designer->findChild<QLabel*>("PreviewStatus")->text()));
    QStringList printed;
    for (const auto& item : run.designer->preview()->laidOut().pages.at(0).items)
      if (item.component == "impreso") printed << QString::fromStdString(item.text);
    QCOMPARE(printed, QStringList{"31/12/2024 23:59:59"});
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
    QVERIFY2(run.designer->showPreview(), qPrintable(run.designer->findChild<QLabel*>("PreviewStatus")->text()));
    QVERIFY(run.designer->preview()->pageCount() >= 1);
    // The stamp's UUID comes from the complements dataset in 4.0; it must print, not be blank.
    QString uuid;
    for (const auto& item : run.designer->preview()->laidOut().pages[0].items)
      if (item.component == "uuid") uuid += QString::fromStdString(item.text);
    QCOMPARE(uuid.size(), 36);
  }

  // The transfer template over a transfer with Carta Porte: the preview prints the complement's
  // data, the addresses made printable as the engine makes them.
  void cartaPorteTemplatePreviewsTheComplement() {
    Run run(true, samplePath("cfdi40_traslado_carta_porte.xml"),
            QString(FE_SOURCE_DIR "/resources/templates/traslado40.xml"));
    QCOMPARE(QString::fromStdString(run.module->templateLoadError()), QString());
    QVERIFY2(run.designer->showPreview(), qPrintable(run.designer->findChild<QLabel*>("PreviewStatus")->text()));
    QString id, address;
    for (const auto& page : run.designer->preview()->laidOut().pages)
      for (const auto& item : page.items) {
        if (item.component == "cpIdCCP") id += QString::fromStdString(item.text);
        if (item.component == "cpUbDomicilio") address += QString::fromStdString(item.text) + " ";
      }
    QCOMPARE(id, QString("CCC4A9B2-1F3D-4E6A-8C2B-9D7E5F1A3B6C"));
    QVERIFY2(address.contains("Av. 5 de Febrero 1810"), qPrintable(address));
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

  // A component dragged onto another band moves into it; dragged past every band it stays in its
  // own, where it can be seen and selected.
  void dragMovesIntoTheBandItIsDroppedOn_data() {
    QTest::addColumn<QString>("target");  // caption of the band dropped on; empty: below the page
    QTest::addColumn<QString>("landsIn");
    QTest::newRow("encabezado") << "Encabezado de página"
                                << "Encabezado de página";
    QTest::newRow("subreporte") << "SubReport1 · Detalle"
                                << "SubReport1 · Detalle";
    QTest::newRow("fuera de la página") << ""
                                        << "Detalle";
  }
  void dragMovesIntoTheBandItIsDroppedOn() {
    QFETCH(QString, target);
    QFETCH(QString, landsIn);
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    LayoutCanvas* canvas = run.designer->canvas();
    canvas->setZoom(1.0);
    const QPoint start = canvas->componentRect("ppDBTextUUID")->topLeft().toPoint() + QPoint(3, 3);
    const int last = static_cast<int>(canvas->bandSlotList().size()) - 1;
    const QPoint drop = target.isEmpty() ? QPoint(start.x(), static_cast<int>(canvas->bandRect(last).bottom()) + 60)
                                         : canvas->bandRect(canvas->slotIndex(target)).center().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    QTest::mouseMove(canvas, drop);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, drop);
    const int home = canvas->slotIndex(landsIn);
    QVERIFY(home >= 0);
    fe::report::Band* band = canvas->bandSlotList()[static_cast<size_t>(home)].locate(run.report());
    QVERIFY(std::any_of(band->components.begin(), band->components.end(),
                        [](const auto& c) { return c.name == "ppDBTextUUID"; }));
    const QRectF shown = *canvas->componentRect("ppDBTextUUID");
    QVERIFY(canvas->bandRect(home).contains(shown.topLeft()));
    QCOMPARE(canvas->componentAt(shown.center()), QString("ppDBTextUUID"));
    run.designer->document().undoStack().undo();
    QVERIFY(std::any_of(run.report().body.detail.components.begin(), run.report().body.detail.components.end(),
                        [](const auto& c) { return c.name == "ppDBTextUUID"; }));
  }

  // The property sheet fits its panel and the data tree its texts; the splitter is remembered.
  void panelsFitTheirContentAndKeepTheirPlaces() {
    QTemporaryDir dir;
    QList<int> sizes;
    {
      Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
      run.designer->setWindowState(Qt::WindowNoState);
      run.designer->resize(1600, 900);
      run.designer->show();
      run.designer->canvas()->setSelection({"ppDBTextUUID"});
      QApplication::processEvents();
      auto* panel = run.designer->findChild<QScrollArea*>("PropertyScroll");
      QVERIFY(panel);
      QVERIFY2(panel->viewport()->width() >= run.designer->properties()->minimumSizeHint().width(),
               qPrintable(QString("%1 < %2")
                              .arg(panel->viewport()->width())
                              .arg(run.designer->properties()->minimumSizeHint().width())));
      QVERIFY(!panel->horizontalScrollBar()->isVisible());
      DataTree* tree = run.designer->dataTree();
      const QFontMetrics metrics(tree->font());
      for (int i = 0; i < tree->topLevelItemCount(); ++i)
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j) {
          const QTreeWidgetItem* item = tree->topLevelItem(i)->child(j);
          QVERIFY2(tree->columnWidth(0) > tree->indentation() + metrics.horizontalAdvance(item->text(0)),
                   qPrintable(item->text(0)));
          QVERIFY2(tree->columnWidth(1) > metrics.horizontalAdvance(item->text(1)), qPrintable(item->text(1)));
        }
      auto* splitter = run.designer->findChild<QSplitter*>("LayoutSplitter");
      splitter->setSizes({tree->width() + 40, 800, panel->width() + 30});
      sizes = splitter->sizes();
      run.designer->reject();  // nothing changed: closes without asking
      QVERIFY(run.script.questions.isEmpty());
    }
    Run again(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"), false);
    again.designer->show();
    QApplication::processEvents();
    QCOMPARE(again.designer->findChild<QSplitter*>("LayoutSplitter")->sizes(), sizes);
  }

  // Esc deselects or cancels a placement; it never closes the designer.
  void escapeDeselectsAndCancelsPlacement() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    run.designer->show();
    LayoutCanvas* canvas = run.designer->canvas();
    canvas->armPlacement(fe::report::ComponentKind::Label);
    canvas->setSelection({"ppDBTextUUID"});
    QTest::keyClick(canvas, Qt::Key_Escape);
    QVERIFY(run.designer->isVisible());
    QVERIFY(!canvas->placementArmed());
    QCOMPARE(canvas->selection(), QStringList{"ppDBTextUUID"});
    QTest::keyClick(canvas, Qt::Key_Escape);
    QVERIFY(run.designer->isVisible());
    QVERIFY(canvas->selection().isEmpty());
    QTest::keyClick(canvas, Qt::Key_Escape);
    QVERIFY(run.designer->isVisible());
    QVERIFY(run.script.questions.isEmpty());
  }

  // Saving a hand-written template keeps its comments and the order and spelling of what was not
  // edited.
  void savingKeepsCommentsAndOrder() {
    QTemporaryDir dir;
    const QString path = dir.filePath("mano.xml");
    const QByteArray original =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- Factura de la tienda -->\n"
        "<report name=\"Tienda\" version=\"1\">\n"
        "  <!-- carta, márgenes de siempre -->\n"
        "  <page paper=\"Letter\" width=\"215.9\" height=\"279.4\" marginTop=\"6.35\" marginBottom=\"6.35\" "
        "marginLeft=\"6.35\" marginRight=\"6.35\"/>\n"
        "  <parameter name=\"RAP\" type=\"string\" value=\"\"/>\n"
        "  <body pipeline=\"ppDBPipelineDatosFactura\">\n"
        "    <detail height=\"40\">\n"
        "      <!-- el folio, arriba a la derecha -->\n"
        "      <dbtext field=\"Folio\" name=\"folio\" x=\"150.0\" y=\"2\" width=\"40\" height=\"5\" "
        "pipeline=\"ppDBPipelineDatosFactura\" align=\"left\"/>\n"
        "      <label name=\"titulo\" x=\"0\" y=\"2\" width=\"100\" height=\"6\" text=\"Factura\"/>\n"
        "    </detail>\n"
        "  </body>\n"
        "  <!-- el pie va al final -->\n"
        "  <pageFooter height=\"8\">\n"
        "    <sysvar name=\"paginas\" type=\"pageNofM\" x=\"150\" y=\"1\" width=\"45\" height=\"5\"/>\n"
        "  </pageFooter>\n"
        "</report>\n";
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(original);
    }
    {
      Run run(true, samplePath("cfdi40_factura.xml"), path);
      QCOMPARE(QString::fromStdString(run.module->templateLoadError()), QString());
      run.designer->canvas()->setSelection({"titulo"});
      QVERIFY(run.designer->properties()->setProperty("Texto", "Factura de venta"));
      QVERIFY(run.designer->save());
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the edited line differs.
    const QStringList changed = changedLines(QString::fromUtf8(original), QString::fromUtf8(f.readAll()));
    QCOMPARE(changed.size(), 1);
    QVERIFY2(changed[0].contains("text=\"Factura de venta\""), qPrintable(changed[0]));
    f.close();

    // A new drawing order is kept too: the order is given up where it means something.
    {
      Run run(true, samplePath("cfdi40_factura.xml"), path);
      run.designer->canvas()->setSelection({"folio"});
      run.designer->canvas()->bringSelectionToFront();
      QVERIFY(run.designer->save());
    }
    const fe::report::Report reloaded = fe::report::loadTemplate(path.toStdString());
    QCOMPARE(QString::fromStdString(reloaded.body.detail.components.back().name), QString("folio"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()).count("<!--"), 4);
  }

  // Roll paper is a setting of the page sheet: ticking it reaches the saved template, the box
  // follows undo and a reopened template, and clearing it leaves the attribute out again.
  void continuousPaperIsSavedAndReloads() {
    QTemporaryDir dir;
    const QString path = dir.filePath("rollo.xml");
    const QString roll = "Papel continuo (rollo)";
    const auto pageTag = [&path] {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) return QString();
      const QString text = QString::fromUtf8(f.readAll());
      const qsizetype start = text.indexOf("<page ");
      return start < 0 ? QString() : text.mid(start, text.indexOf('>', start) - start);
    };
    {
      Run run(true, samplePath("cfdi40_factura.xml"), path);
      PageSheet* page = run.designer->pageSheet();
      QVERIFY(!page->setting(roll));
      QVERIFY(page->setSetting(roll, true));
      QVERIFY(run.report().page.continuous);
      run.designer->document().undoStack().undo();
      QVERIFY(!run.report().page.continuous);
      QVERIFY(!page->setting(roll));
      run.designer->document().undoStack().redo();
      QVERIFY(page->setting(roll));
      QVERIFY(run.designer->save());
    }
    QVERIFY2(pageTag().contains("continuous=\"true\""), qPrintable(pageTag()));
    QVERIFY(fe::report::loadTemplate(path.toStdString()).page.continuous);
    {
      Run run(true, samplePath("cfdi40_factura.xml"), path);
      PageSheet* page = run.designer->pageSheet();
      QVERIFY(page->setting(roll));
      QVERIFY(page->setSetting(roll, false));
      QVERIFY(!run.report().page.continuous);
      QVERIFY(run.designer->save());
    }
    QVERIFY2(!pageTag().isEmpty() && !pageTag().contains("continuous"), qPrintable(pageTag()));
    QVERIFY(!fe::report::loadTemplate(path.toStdString()).page.continuous);
  }

  // The same over the bundled templates, comments, blank lines and all: one edit, one line.
  void savingABundledTemplateChangesOneLine_data() {
    QTest::addColumn<QString>("templateName");
    QTest::newRow("factura33") << "factura33.xml";
    QTest::newRow("nomina33") << "nomina33.xml";
    QTest::newRow("pago33") << "pago33.xml";
  }
  void savingABundledTemplateChangesOneLine() {
    QFETCH(QString, templateName);
    QTemporaryDir dir;
    const QString path = dir.filePath(templateName);
    QVERIFY(QFile::copy(QString(FE_SOURCE_DIR "/resources/templates/") + templateName, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QFile source(path);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QString before = QString::fromUtf8(source.readAll());
    source.close();
    {
      Run run(false, samplePath("cfdi33_factura.xml"), path);
      QCOMPARE(QString::fromStdString(run.module->templateLoadError()), QString());
      run.designer->canvas()->setSelection({"encSerieTit"});  // a fixed label of every one of them
      QVERIFY(run.designer->properties()->setProperty("Texto", "COMPROBANTE"));
      QVERIFY(run.designer->save());
    }
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QStringList changed = changedLines(before, QString::fromUtf8(saved.readAll()));
    QCOMPARE(changed.size(), 1);
    QVERIFY2(changed[0].contains("text=\"COMPROBANTE\""), qPrintable(changed[0]));
  }

  // Export PDF adds the extension, says where the file went, and refuses a failed preview.
  void exportPdfNamesTheFileAndRefusesAFailedPreview_data() {
    QTest::addColumn<bool>("brokenField");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::newRow("sin extensión") << false << "vista"
                                   << "vista.pdf";
    QTest::newRow("con extensión") << false << "vista.PDF"
                                   << "vista.PDF";
    QTest::newRow("vista previa fallida") << true << "vista.pdf"
                                          << "";
  }
  void exportPdfNamesTheFileAndRefusesAFailedPreview() {
    QFETCH(bool, brokenField);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    if (brokenField) {
      run.designer->canvas()->setSelection({"ppDBTextUUID"});
      QVERIFY(run.designer->properties()->setProperty("Campo", "NoExiste"));
    }
    QCOMPARE(run.designer->showPreview(), !brokenField);
    run.script.saveAnswers = {dir.filePath(answer)};
    run.designer->exportPdf();
    if (written.isEmpty()) {
      QCOMPARE(run.script.errors.size(), 1);
      QVERIFY(run.script.errors[0].contains("vista previa"));
      QCOMPARE(QDir(dir.path()).entryList({"*.pdf", "*.PDF"}, QDir::Files), QStringList());
      QCOMPARE(run.script.saveAnswers.size(), size_t(1));  // not even asked where
      return;
    }
    QVERIFY(QFileInfo(dir.filePath(written)).size() > 1000);
    QCOMPARE(run.script.messages.size(), 1);
    QVERIFY2(run.script.messages[0].contains(dir.filePath(written)), qPrintable(run.script.messages[0]));
  }

  // Our own texts and the system's messages are in Spanish.
  void textsAreSpanish() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    QCOMPARE(run.designer->findChild<QAction*>("ExportPdf")->text(), QString("Exportar PDF"));
    run.script.saveAnswers = {dir.filePath("no-existe/t.xml")};
    QVERIFY(!run.designer->saveAs());
    QCOMPARE(run.script.errors.size(), 1);
    QVERIFY2(run.script.errors[0].contains("No existe el archivo o el directorio"), qPrintable(run.script.errors[0]));
    QVERIFY(!run.script.errors[0].contains("No such file"));
  }

  void ctrlYRedoes() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    run.designer->show();
    run.designer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(run.designer.get()));
    run.designer->canvas()->setFocus();
    run.designer->canvas()->setSelection({"ppDBTextUUID"});
    run.designer->canvas()->nudgeSelection(5, 0, 0, 0);
    const double moved = find(run.report(), "ppDBTextUUID")->x;
    QTest::keyClick(run.designer->canvas(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(find(run.report(), "ppDBTextUUID")->x != moved);
    QTest::keyClick(run.designer->canvas(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(find(run.report(), "ppDBTextUUID")->x, moved);
  }

  // Rubber band, select all, cut and paste, z-order, centring and distributing.
  void selectionToolsWork() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    LayoutCanvas* canvas = run.designer->canvas();
    canvas->setZoom(1.0);
    // A rubber band around the UUID label and field (and nothing else) selects both.
    const QRectF label = *canvas->componentRect("ppLabelUUID");
    const QRectF field = *canvas->componentRect("ppDBTextUUID");
    const QRectF both = label.united(field).adjusted(-2, -2, 2, 2);
    QTest::mousePress(canvas, Qt::LeftButton, {}, both.topLeft().toPoint() + QPoint(-1, -1));
    QTest::mouseMove(canvas, both.bottomRight().toPoint());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, both.bottomRight().toPoint());
    QStringList selected = canvas->selection();
    selected.sort();
    QCOMPARE(selected, (QStringList{"ppDBTextUUID", "ppLabelUUID"}));

    canvas->selectAll();
    int count = 0;
    forEachComponent(run.report(), [&count](fe::report::Component&) { ++count; });
    QCOMPARE(canvas->selection().size(), count);

    canvas->setSelection({"ppLabelUUID"});
    canvas->cutSelection();
    QVERIFY(!find(run.report(), "ppLabelUUID"));
    canvas->paste();
    QCOMPARE(canvas->selection().size(), 1);
    QCOMPARE(QString::fromStdString(find(run.report(), canvas->selection()[0].toUtf8().constData())->text),
             QString("UUID"));

    canvas->setSelection({"ppImageCFDI"});
    canvas->bringSelectionToFront();
    QCOMPARE(QString::fromStdString(run.report().body.detail.components.back().name), QString("ppImageCFDI"));
    canvas->sendSelectionToBack();
    QCOMPARE(QString::fromStdString(run.report().body.detail.components.front().name), QString("ppImageCFDI"));

    canvas->setSelection({"ppMemoCadenaOriginal", "ppDBTextUUID"});
    canvas->alignSelection(LayoutCanvas::AlignEdge::CenterHorizontal);
    const auto* memo = find(run.report(), "ppMemoCadenaOriginal");
    const auto* uuid = find(run.report(), "ppDBTextUUID");
    QCOMPARE(uuid->x + uuid->width / 2, memo->x + memo->width / 2);
  }

  void distributeLeavesEqualGaps_data() {
    QTest::addColumn<int>("orientation");
    QTest::newRow("horizontal") << int(Qt::Horizontal);
    QTest::newRow("vertical") << int(Qt::Vertical);
  }
  void distributeLeavesEqualGaps() {
    QFETCH(int, orientation);
    const bool horizontal = orientation == Qt::Horizontal;
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    LayoutCanvas* canvas = run.designer->canvas();
    const QStringList names{"ppLabelUUID", "ppDBTextUUID", "ppLabelCadenaOriginal"};
    run.designer->document().edit("prueba", [&](fe::report::Report& r) {
      double at = 0;
      for (const QString& name : names) {
        auto* c = r.findComponent(name.toStdString());
        c->width = 20, c->height = 4;
        (horizontal ? c->x : c->y) = at;
        at += name == "ppLabelUUID" ? 22 : 40;
      }
    });
    canvas->setSelection(names);
    canvas->distributeSelection(Qt::Orientation(orientation));
    auto start = [&](const char* n) { return horizontal ? find(run.report(), n)->x : find(run.report(), n)->y; };
    QCOMPARE(start("ppDBTextUUID") - start("ppLabelUUID"), start("ppLabelCadenaOriginal") - start("ppDBTextUUID"));
    QCOMPARE(start("ppLabelCadenaOriginal"), 62.0);  // the outermost stay
  }

  // The outline lists every component under its band and selects both ways.
  void outlineFindsEveryComponent() {
    QTemporaryDir dir;
    Run run(false, samplePath("cfdi33_factura.xml"), QString(FE_SOURCE_DIR "/resources/templates/factura33.xml"));
    OutlineTree* outline = run.designer->outline();
    QStringList listed;
    for (QTreeWidgetItemIterator it(outline); *it; ++it)
      if (const QString name = (*it)->data(0, OutlineTree::kComponentRole).toString(); !name.isEmpty()) listed << name;
    QStringList all;
    forEachComponent(run.report(), [&all](fe::report::Component& c) { all << QString::fromStdString(c.name); });
    listed.sort();
    all.sort();
    QCOMPARE(listed, all);
    // Choosing one there selects it on the page; selecting on the page marks it there.
    for (QTreeWidgetItemIterator it(outline); *it; ++it)
      if ((*it)->data(0, OutlineTree::kComponentRole).toString() == "conTraslados") (*it)->setSelected(true);
    QCOMPARE(run.designer->canvas()->selection(), QStringList{"conTraslados"});
    run.designer->canvas()->setSelection({"ppImageCFDI"});
    QCOMPARE(outline->selectedItems().size(), 1);
    QCOMPARE(outline->selectedItems()[0]->data(0, OutlineTree::kComponentRole).toString(), QString("ppImageCFDI"));
  }

  void zoomBoxAndFits_data() {
    QTest::addColumn<QString>("choice");
    QTest::newRow("150 %") << "150 %";
    QTest::newRow("ajustar al ancho") << "Ajustar al ancho";
    QTest::newRow("página completa") << "Página completa";
  }
  void zoomBoxAndFits() {
    QFETCH(QString, choice);
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    run.designer->setWindowState(Qt::WindowNoState);
    run.designer->resize(1400, 900);
    run.designer->show();
    QApplication::processEvents();
    auto* box = run.designer->findChild<QComboBox*>("ZoomBox");
    QVERIFY(box);
    box->setCurrentIndex(box->findText(choice));
    emit box->textActivated(choice);
    LayoutCanvas* canvas = run.designer->canvas();
    QWidget* viewport = run.designer->canvasView()->viewport();
    if (choice == "150 %") QCOMPARE(canvas->zoom(), 1.5);
    else if (choice == "Ajustar al ancho") QVERIFY(std::abs(canvas->width() - viewport->width()) < 40);
    else QVERIFY(canvas->height() <= viewport->height() && canvas->width() <= viewport->width());
    QCOMPARE(box->currentText(), QString::number(std::lround(canvas->zoom() * 100)) + " %");
    QVERIFY(run.designer->findChild<QWidget*>("TopRuler")->isVisible());
    QVERIFY(run.designer->findChild<QWidget*>("LeftRuler")->isVisible());
  }

  // A kind dragged from the palette lands where it is dropped.
  void paletteKindDroppedOnABand() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    LayoutCanvas* canvas = run.designer->canvas();
    QMimeData mime;
    mime.setData(kKindMimeType, QByteArray::number(int(fe::report::ComponentKind::SystemVariable)));
    const QPointF at = canvas->bandRect(1).topLeft() + QPointF(100, 40);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    static_cast<QObject*>(canvas)->event(&drop);
    QCOMPARE(canvas->selection().size(), 1);
    const auto* placed = find(run.report(), canvas->selection()[0].toUtf8().constData());
    QCOMPARE(placed->kind, fe::report::ComponentKind::SystemVariable);
    QCOMPARE(canvas->componentAt(canvas->componentRect(canvas->selection()[0])->center()), canvas->selection()[0]);
  }

  void previewPagesTurnWithTheKeys() {
    QTemporaryDir dir;
    Run run(false, samplePath("cfdi33_factura.xml"), dir.filePath("t.xml"));
    // One concept per page (the sample has two): the subreport walks the concepts with a detail
    // band taller than half a page.
    run.designer->document().edit("prueba", [](fe::report::Report& r) {
      auto* sub = r.findComponent("ppSubReport1");
      sub->subReport->section.pipeline = "ppDBPipelineDatosDetalleFactura";
      sub->subReport->section.detail.components.clear();
      sub->subReport->section.detail.height = 180;
    });
    QVERIFY2(run.designer->showPreview(), qPrintable(run.designer->findChild<QLabel*>("PreviewStatus")->text()));
    PreviewView* preview = run.designer->preview();
    QCOMPARE(preview->pageCount(), 2);
    const std::pair<Qt::Key, int> presses[] = {
        {Qt::Key_PageDown, 1}, {Qt::Key_PageDown, 1}, {Qt::Key_Home, 0}, {Qt::Key_End, 1}, {Qt::Key_PageUp, 0}};
    for (const auto& [key, page] : presses) {
      QTest::keyClick(preview, key);
      QCOMPARE(preview->currentPage(), page);
    }
  }

  void bindingProblemsAreNamed_data() {
    QTest::addColumn<QString>("pipeline");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("problem");
    QTest::newRow("bien") << "ppDBPipelineDatosFactura"
                          << "Total"
                          << "";
    QTest::newRow("por nombre de usuario") << "DatosFactura"
                                           << "Total"
                                           << "";
    QTest::newRow("campo") << "ppDBPipelineDatosFactura"
                           << "NoExiste"
                           << "El campo \"NoExiste\" no existe en la tabla \"DatosFactura\"";
    QTest::newRow("tabla") << "ppDBPipelineNada"
                           << "Total"
                           << "La tabla \"ppDBPipelineNada\" no existe";
  }
  void bindingProblemsAreNamed() {
    QFETCH(QString, pipeline);
    QFETCH(QString, field);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    fe::report::Component c;
    c.kind = fe::report::ComponentKind::DBText;
    c.pipeline = pipeline.toStdString();
    c.field = field.toStdString();
    QCOMPARE(bindingProblem(run.module->reportData(), c), problem);
  }

  void newLabelIsOneLineHigh() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), dir.filePath("t.xml"));
    LayoutCanvas* canvas = run.designer->canvas();
    const QString name = canvas->placeComponent(fe::report::ComponentKind::Label,
                                                (canvas->bandRect(1).topLeft() + QPointF(300, 20)).toPoint());
    const auto* label = find(run.report(), name.toUtf8().constData());
    fe::report::TextShaper shaper;
    const double line = shaper.shape("Ág", label->font, label->width, false).lineHeight;
    QVERIFY(label->height >= line);
    QVERIFY(label->height < line + 0.1);
  }

  // A new user's first template, without a text editor: from a path that does not exist, a
  // subreport of concepts and a "Página N de M" footer, saved, reopened and printed by FormatEngine.
  void newTemplateFromScratchPrints() {
    QTemporaryDir dir;
    const QString path = dir.filePath("nueva.xml");
    QString sub, pages;
    {
      Run run(false, samplePath("cfdi33_factura.xml"), path);
      LayoutCanvas* canvas = run.designer->canvas();
      canvas->setZoom(1.0);
      PropertyEditor* sheet = run.designer->properties();
      sub = canvas->placeComponent(
          fe::report::ComponentKind::SubReport,
          (canvas->bandRect(canvas->slotIndex("Detalle")).topLeft() + QPointF(5, 110)).toPoint());
      canvas->setSelection({sub});
      QVERIFY(sheet->setProperty("Pipeline", "DatosDetalleFactura"));
      const int concepts = canvas->slotIndex(sub + " · Detalle");
      QVERIFY(concepts >= 0);
      QVERIFY(canvas->dropField("ppDBPipelineDatosDetalleFactura", "Descripcion",
                                (canvas->bandRect(concepts).topLeft() + QPointF(4, 4)).toPoint()));
      pages = canvas->placeComponent(
          fe::report::ComponentKind::SystemVariable,
          (canvas->bandRect(canvas->slotIndex("Pie de página")).topLeft() + QPointF(500, 4)).toPoint());
      QVERIFY(!pages.isEmpty());
      canvas->setSelection({pages});
      QVERIFY(sheet->setProperty("Variable", "Página N de M"));
      QVERIFY(run.designer->save());
    }
    Run reopened(false, samplePath("cfdi33_factura.xml"), path);
    QCOMPARE(QString::fromStdString(reopened.module->templateLoadError()), QString());
    const auto* subreport = find(reopened.report(), sub.toUtf8().constData());
    QVERIFY(subreport && subreport->subReport);
    QCOMPARE(QString::fromStdString(subreport->subReport->section.pipeline),
             QString("ppDBPipelineDatosDetalleFactura"));
    QCOMPARE(subreport->subReport->section.detail.components.size(), size_t(1));
    const auto* pageNumbers = find(reopened.report(), pages.toUtf8().constData());
    QVERIFY2(pageNumbers, qPrintable(pages));
    QCOMPARE(pageNumbers->variable, fe::report::SystemVariableKind::PageNofM);
    QVERIFY(QFile::copy(samplePath("cfdi33_factura.xml"), dir.filePath("A1.xml")));
    fe::report::TdmodXMLtoPDF33 engine(FE_BIN_DIR);
    try {
      engine.GeneraPDF(dir.filePath("A1.xml").toStdString(), dir.filePath("A1.xml").toStdString(), path.toStdString());
    } catch (const std::exception& e) {
      QFAIL(e.what());
    }
    QVERIFY(QFileInfo(dir.filePath("A1.PDF")).size() > 1000);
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
