// A designer changes exactly what the person changed: a click selects without moving, a drag moves
// only along the axes it went, one property edit changes the lines of that edit in the saved file,
// and "Guardar como" keeps the template's form. Also the keys and menus that act on the template
// from anywhere in the window.
// moc reads only the test class; the report headers use C++20 that it cannot parse.
#ifndef Q_MOC_RUN
#include "common/warnings.h"
#include "report/modules/tdmod_xml_to_pdf40.h"
#include "report/render/placement_check.h"
#include "report/render/template_loader.h"
#include "studio/band_sheet.h"
#include "studio/data_tree.h"
#include "studio/layout_canvas.h"
#include "studio/property_editor.h"
#include "studio/template_document.h"
#include "studio_run.h"
#endif
#include "studio_test_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

using namespace fe::studio;

namespace {

QString readText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The bundled 4.0 invoice, copied where the test may write it.
QString copyOfFactura40(const QTemporaryDir& dir) {
  const QString path = dir.filePath("factura40.xml");
  QFile::copy(FE_SOURCE_DIR "/resources/templates/factura40.xml", path);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  return path;
}

QString withoutLinesNaming(const QString& text, const QString& name) {
  QStringList lines = text.split('\n');
  lines.removeIf([&name](const QString& l) { return l.contains("name=\"" + name + "\""); });
  return lines.join('\n');
}

QAction* menuAction(DesignerWindow& designer, const QString& text) {
  for (QAction* top : designer.menuBar()->actions())
    if (top->menu())
      for (QAction* a : top->menu()->actions())
        if (a->text() == text) return a;
  return nullptr;
}

// Prints `templatePath` over the 4.0 sample as FormatEngine does; the warnings it gave.
QStringList printWarnings(const QTemporaryDir& dir, const QString& templatePath) {
  QStringList warnings;
  const QString xml = dir.filePath("A1.xml");
  QFile::remove(xml);
  QFile::copy(samplePath("cfdi40_factura.xml"), xml);
  fe::WarningSink sink([&warnings](std::string_view m) { warnings << QString::fromUtf8(m.data(), m.size()); });
  fe::report::TdmodXMLtoPDF40 engine(FE_BIN_DIR);
  const std::string pdf = engine.GeneraPDF(xml.toStdString(), xml.toStdString(), templatePath.toStdString());
  if (QFileInfo(QString::fromStdString(pdf)).size() < 1000) warnings << "no PDF";
  return warnings;
}

void replaceInFile(const QString& path, const QString& from, const QString& to) {
  QString text = readText(path);
  text.replace(from, to);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toUtf8());
}

}  // namespace

class EditFidelityTest : public QObject {
  Q_OBJECT
 private slots:
  // encSerie lies off the 2.5 mm grid (146, 9.5): selecting it must not put it on the grid.
  void clickSelectsWithoutMoving() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), copyOfFactura40(dir));
    LayoutCanvas* canvas = run.designer->canvas();
    QVERIFY(canvas->snapToGrid());
    const QPoint centre = canvas->componentRect("encSerie")->center().toPoint();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, centre);
    QCOMPARE(canvas->selection(), QStringList{"encSerie"});
    // A wobble shorter than the drag distance is still a click.
    QTest::mousePress(canvas, Qt::LeftButton, {}, centre);
    QTest::mouseMove(canvas, centre + QPoint(2, 1));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, centre + QPoint(2, 1));
    const auto* serie = run.report().findComponent("encSerie");
    QCOMPARE(serie->x, 146.0);
    QCOMPARE(serie->y, 9.5);
    QVERIFY(!run.designer->document().modified());
    QCOMPARE(run.designer->document().undoStack().count(), 0);
  }

  // A sideways drag of two components keeps their height on the page; the anchor snaps sideways.
  void sidewaysDragMovesAlongOneAxis() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), copyOfFactura40(dir));
    LayoutCanvas* canvas = run.designer->canvas();
    canvas->setSelection({"encSerie", "encFolio"});
    const double pxPerMm = 96.0 / 25.4;
    const QPoint start = canvas->componentRect("encSerie")->center().toPoint();
    const QPoint end = start - QPoint(static_cast<int>(std::lround(11 * pxPerMm)), 0);
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    QTest::mouseMove(canvas, end);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, end);
    const auto* serie = run.report().findComponent("encSerie");
    const auto* folio = run.report().findComponent("encFolio");
    QCOMPARE(serie->x, 135.0);
    QCOMPARE(folio->x, 156.0);
    QCOMPARE(serie->y, 9.5);
    QCOMPARE(folio->y, 9.5);
  }

  // One edit, saved over the bundled template: the saved file differs in that edit's lines only.
  void oneEditChangesItsLinesOnly_data() {
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("property");  // empty: send to back
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("gone");  // what the edited line no longer holds
    QTest::newRow("Negrita") << "encSerie" << "Negrita" << "0" << "bold=";
    QTest::newRow("Evento al imprimir") << "ppImageCFDI" << "Evento al imprimir" << "" << "onPrint=";
    QTest::newRow("Enviar al fondo") << "encSerie" << "" << "" << "";
  }
  void oneEditChangesItsLinesOnly() {
    QFETCH(QString, component);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, gone);
    QTemporaryDir dir;
    const QString path = copyOfFactura40(dir);
    const QString before = readText(path);
    {
      Run run(true, samplePath("cfdi40_factura.xml"), path);
      run.designer->canvas()->setSelection({component});
      if (property.isEmpty()) run.designer->canvas()->sendSelectionToBack();
      else QVERIFY(run.designer->properties()->setProperty(property, value));
      QVERIFY(run.designer->save());
    }
    const QString after = readText(path);
    if (property.isEmpty()) {
      // The component's line moved to the front of its band, and nothing else changed.
      QCOMPARE(withoutLinesNaming(after, component), withoutLinesNaming(before, component));
      const QStringList lines = after.split('\n');
      const qsizetype header = lines.indexOf(QRegularExpression("\\s*<pageHeader.*"));
      QVERIFY(lines.value(header + 1).contains("name=\"" + component + "\""));
      return;
    }
    const QStringList changed = changedLines(before, after);
    QCOMPARE(changed.size(), 1);
    QVERIFY2(changed[0].contains("name=\"" + component + "\"") && !changed[0].contains(gone), qPrintable(changed[0]));
  }

  // "Guardar como" is how a template starts from a bundled one: the copy keeps comments, order
  // and spelling, and a name typed without extension gets ".xml".
  void saveAsKeepsTheFormAndAddsXml() {
    QTemporaryDir dir;
    const QString path = copyOfFactura40(dir);
    const QString before = readText(path);
    Run run(true, samplePath("cfdi40_factura.xml"), path);
    run.designer->canvas()->setSelection({"encSerie"});
    QVERIFY(run.designer->properties()->setProperty("Negrita", "0"));
    run.script.saveAnswers = {dir.filePath("cliente")};
    QVERIFY(run.designer->saveAs());
    QVERIFY(!QFile::exists(dir.filePath("cliente")));
    QCOMPARE(run.designer->document().path(), dir.filePath("cliente.xml"));
    const QStringList changed = changedLines(before, readText(dir.filePath("cliente.xml")));
    QCOMPARE(changed.size(), 1);
    QVERIFY2(changed[0].contains("encSerie") && !changed[0].contains("bold="), qPrintable(changed[0]));
    QCOMPARE(readText(path), before);  // the bundled copy is untouched
    // The next save of the copy still changes only what was edited.
    const QString first = readText(dir.filePath("cliente.xml"));
    QVERIFY(run.designer->properties()->setProperty("Negrita", "1"));
    QVERIFY(run.designer->save());
    const QStringList again = changedLines(first, readText(dir.filePath("cliente.xml")));
    QCOMPARE(again.size(), 1);
    QVERIFY2(again[0].contains("encSerie") && again[0].contains("bold=\"true\""), qPrintable(again[0]));
  }

  // Ctrl+Z and Ctrl+Y act on the template while a property field has focus, unless the field's
  // own text is being edited.
  void undoKeysWorkFromAPropertyField() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), copyOfFactura40(dir));
    run.designer->show();
    run.designer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(run.designer.get()));
    run.designer->canvas()->setSelection({"encSerie"});
    QVERIFY(run.designer->properties()->setProperty("Izquierda (mm)", "140"));
    auto* left = run.designer->properties()->findChild<QLineEdit*>("Property Izquierda (mm)");
    QVERIFY(left);
    left->setFocus();
    QTRY_VERIFY(left->hasFocus());
    QTest::keyClick(left, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(run.report().findComponent("encSerie")->x, 146.0);
    QCOMPARE(left->text(), QString("146.00"));
    QTest::keyClick(left, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(run.report().findComponent("encSerie")->x, 140.0);
    // While typing, the keys undo the typing.
    QTest::keyClick(left, Qt::Key_End);
    QTest::keyClick(left, Qt::Key_5);
    QCOMPARE(left->text(), QString("140.005"));
    QTest::keyClick(left, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(left->text(), QString("140.00"));
    QCOMPARE(run.report().findComponent("encSerie")->x, 140.0);
    QCOMPARE(run.designer->document().undoStack().index(), 1);
  }

  // The grid-size items are radio items: the active size is ticked.
  void gridSizeMenuTicksTheActiveSize() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), copyOfFactura40(dir));
    run.designer->canvas()->setGridStep(2.5);
    QAction* step1 = menuAction(*run.designer, "Cuadrícula de 1 mm");
    QAction* step5 = menuAction(*run.designer, "Cuadrícula de 5 mm");
    QVERIFY(step1 && step5);
    step5->trigger();
    QVERIFY(step5->isChecked());
    QVERIFY(!step1->isChecked());
    QCOMPARE(run.designer->canvas()->gridStep(), 5.0);
    step1->trigger();
    QVERIFY(step1->isChecked() && !step5->isChecked());
    QCOMPARE(run.designer->canvas()->gridStep(), 1.0);
  }

  // A typed place or size keeps the component on its band and the page (pageHeader: 17 mm high,
  // 195.9 mm wide; encSerie 20 x 4.5 mm).
  void typedPlaceStaysOnThePage_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("Izquierda 500") << "Izquierda (mm)" << "500" << QRectF(175.9, 9.5, 20, 4.5);
    QTest::newRow("Ancho 1000") << "Ancho (mm)" << "1000" << QRectF(0, 9.5, 195.9, 4.5);
    QTest::newRow("Arriba 100") << "Arriba (mm)" << "100" << QRectF(146, 12.5, 20, 4.5);
    QTest::newRow("Alto 40") << "Alto (mm)" << "40" << QRectF(146, 0, 20, 17);
  }
  void typedPlaceStaysOnThePage() {
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QRectF, expected);
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), copyOfFactura40(dir));
    run.designer->canvas()->setSelection({"encSerie"});
    QVERIFY(run.designer->properties()->setProperty(property, value));
    const auto* c = run.report().findComponent("encSerie");
    QCOMPARE(QRectF(c->x, c->y, c->width, c->height), expected);
    run.designer->document().undoStack().undo();
    QCOMPARE(run.report().findComponent("encSerie")->x, 146.0);
  }

  // The engine warns of what prints wrongly without an error: a component outside the page, and a
  // print event bound to a component it does not act on (a renamed QR image). The bundled
  // template prints without warnings.
  void engineWarnsOfWhatPrintsWrongly_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("said");  // all in one warning; empty: no warning
    QTest::newRow("bundled") << "" << "" << QStringList{};
    QTest::newRow("outside the page") << "name=\"encSerie\" stretch=\"false\" shrink=\"true\" x=\"146\""
                                      << "name=\"encSerie\" stretch=\"false\" shrink=\"true\" x=\"500\""
                                      << QStringList{"encSerie", "ancho imprimible"};
    QTest::newRow("below its band") << "name=\"encRaya\" x=\"0\" y=\"15.5\"" << "name=\"encRaya\" x=\"0\" y=\"30\""
                                    << QStringList{"encRaya", "debajo de su banda"};
    QTest::newRow("renamed QR image") << "name=\"ppImageCFDI\"" << "name=\"ppImage1\""
                                      << QStringList{"ppImage1", "ppImageCFDIPrint", "no imprime nada"};
  }
  void engineWarnsOfWhatPrintsWrongly() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    const QString path = copyOfFactura40(dir);
    if (!from.isEmpty()) {
      const QString before = readText(path);
      replaceInFile(path, from, to);
      QVERIFY(readText(path) != before);
    }
    QStringList warnings;
    try {
      warnings = printWarnings(dir, path);
    } catch (const std::exception& e) {
      QFAIL(e.what());
    }
    if (said.isEmpty()) {
      QCOMPARE(warnings, QStringList{});
      return;
    }
    QCOMPARE(warnings.size(), 1);
    for (const QString& part : said) QVERIFY2(warnings[0].contains(part), qPrintable(warnings[0]));
  }

  // Every bundled template keeps its components on their bands and pages: printing one of them
  // never warns of that.
  void bundledTemplatesPlaceEveryComponentOnItsBand() {
    const QStringList names = QDir(FE_SOURCE_DIR "/resources/templates").entryList({"*.xml"});
    QCOMPARE(names.size(), 9);
    for (const QString& name : names) {
      const auto report = fe::report::loadTemplate((FE_SOURCE_DIR "/resources/templates/" + name).toStdString());
      const std::vector<std::string> misplaced = fe::report::misplacedComponents(report);
      QVERIFY2(misplaced.empty(), misplaced.empty() ? "" : misplaced.front().c_str());
    }
  }

  // Both names are shown: "Componente" is the one print events find the component by.
  void bothNamesShownAndUnknownHandlersMarked() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), copyOfFactura40(dir));
    run.designer->canvas()->setSelection({"ppImageCFDI"});
    PropertyEditor* props = run.designer->properties();
    QCOMPARE(props->property("Nombre"), QString("ImageCFDI"));
    QCOMPARE(props->property("Componente"), QString("ppImageCFDI"));
    QVERIFY(!props->setProperty("Componente", "otro") || props->property("Componente") == "ppImageCFDI");
    auto* handler = props->findChild<QComboBox*>("Property Evento al imprimir");
    QVERIFY(handler);
    for (const char* known : {"ppImageCFDIPrint", "ppLabelCadenaOriginalPrint", "ppMemoCadenaOriginalPrint"})
      QVERIFY2(handler->findText(known) >= 0, known);
    QCOMPARE(props->problem("Evento al imprimir"), QString());
    QVERIFY(props->setProperty("Evento al imprimir", "ppImagenQR"));
    QCOMPARE(props->property("Evento al imprimir"), QString("ppImagenQR"));
    QVERIFY(props->problem("Evento al imprimir").contains("ppImagenQR"));
    QVERIFY(handler->styleSheet().contains("color"));
    QCOMPARE(handler->toolTip(), props->problem("Evento al imprimir"));
    QVERIFY(props->setProperty("Evento al imprimir", "ppImageCFDIPrint"));
    QVERIFY(handler->styleSheet().isEmpty());
  }

  // A field from the data tree and a data text from the palette start equally high; the search box
  // narrows the tree to the fields that match.
  void fieldsStartOneLineHighAndTheTreeFilters() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), copyOfFactura40(dir));
    LayoutCanvas* canvas = run.designer->canvas();
    const QPoint onDetail = canvas->bandRect(canvas->slotIndex("Detalle")).topLeft().toPoint() + QPoint(40, 40);
    QVERIFY(canvas->dropField("ppDBPipelineNimboSys", "Documento_Folio", onDetail));
    const QString dropped = canvas->selection().first();
    const QString placed = canvas->placeComponent(fe::report::ComponentKind::DBText, onDetail + QPoint(0, 40));
    QCOMPARE(run.report().findComponent(dropped.toStdString())->height,
             run.report().findComponent(placed.toStdString())->height);
    QVERIFY(run.report().findComponent(placed.toStdString())->height < 5);

    DataTree* tree = run.designer->dataTree();
    tree->filter("documento_fol");
    QStringList shown;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
        if (!tree->topLevelItem(i)->isHidden() && !tree->topLevelItem(i)->child(j)->isHidden())
          shown << tree->topLevelItem(i)->text(0) + "." + tree->topLevelItem(i)->child(j)->text(0);
    QCOMPARE(shown, QStringList{"AdendaPropia.Documento_Folio"});
    tree->filter("");
    int all = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j) all += tree->topLevelItem(i)->child(j)->isHidden() ? 0 : 1;
    QVERIFY(all > 100);

    // A panel narrower than the longest names cuts the names, not the Tipo column.
    run.designer->setWindowState(Qt::WindowNoState);
    run.designer->resize(1200, 800);
    run.designer->show();
    auto* splitter = run.designer->findChild<QSplitter*>("LayoutSplitter");
    splitter->setSizes({220, 700, splitter->sizes().value(2)});
    QApplication::processEvents();
    QVERIFY(tree->columnWidth(0) + tree->columnWidth(1) <= tree->viewport()->width());
    QVERIFY(tree->columnWidth(1) >= QFontMetrics(tree->font()).horizontalAdvance("string(31)"));
  }

  // A band's own settings: its height typed exactly (never above its lowest component), whether
  // it grows and whether it prints, each one undoable step.
  void bandSheetEditsTheBandOfTheSelection() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), copyOfFactura40(dir));
    BandSheet* sheet = run.designer->bandSheet();
    QVERIFY(!sheet->isEnabled());
    run.designer->canvas()->setSelection({"encSerie"});
    QCOMPARE(sheet->bandCaption(), QString("Encabezado de página"));
    QCOMPARE(sheet->setting("Alto (mm)"), QString("17.00"));
    QVERIFY(sheet->setSetting("Alto (mm)", "21.3"));
    QCOMPARE(run.report().pageHeader.height, 21.3);
    QVERIFY(sheet->setSetting("Alto (mm)", "3"));  // encRaya's bottom is 15.5
    QCOMPARE(run.report().pageHeader.height, 15.5);
    QVERIFY(sheet->setSetting("Alto (mm)", "muy alto"));
    QCOMPARE(run.report().pageHeader.height, 15.5);
    QVERIFY(sheet->setSetting("Crece con su contenido", "1"));
    QVERIFY(run.report().pageHeader.dynamicHeight);
    QVERIFY(sheet->setSetting("Visible", "0"));
    QVERIFY(!run.report().pageHeader.visible);
    QCOMPARE(run.designer->document().undoStack().count(), 4);
    run.designer->document().undoStack().undo();
    QCOMPARE(sheet->setting("Visible"), QString("1"));
  }

  // Several selected components share one sheet: the rows they all have, their common values, and
  // one step that sets all of them.
  void severalComponentsAreEditedTogether() {
    QTemporaryDir dir;
    Run run(true, samplePath("cfdi40_factura.xml"), copyOfFactura40(dir));
    run.designer->canvas()->setSelection({"encSerie", "encFolio", "encSerieTit"});
    PropertyEditor* props = run.designer->properties();
    const QStringList shown = props->shownProperties();
    QVERIFY(shown.contains("Negrita") && shown.contains("Arriba (mm)"));
    QVERIFY(!shown.contains("Campo") && !shown.contains("Componente") && !shown.contains("Se mueve con"));
    QCOMPARE(props->property("Arriba (mm)"), QString("9.50"));
    QCOMPARE(props->property("Izquierda (mm)"), QString());
    QVERIFY(props->setProperty("Color", "#8B0000"));
    for (const char* name : {"encSerie", "encFolio", "encSerieTit"})
      QCOMPARE(run.report().findComponent(name)->font.color, 0xFF8B0000u);
    QCOMPARE(run.designer->document().undoStack().count(), 1);
    QVERIFY(props->setProperty("Tamaño", "cero"));  // not valid for any: nothing changes
    QCOMPARE(run.designer->document().undoStack().count(), 1);
  }

  // The whole task of an integrator, as the designer's user does it: the customer's order number
  // from the addenda under the folio, the QR code moved, the header recoloured, saved as a new
  // template. The new file differs from the bundled one in exactly those lines, and prints.
  void integratorTaskChangesOnlyItsLines() {
    QTemporaryDir dir;
    const QString path = copyOfFactura40(dir);
    const QString before = readText(path);
    const QString saved = dir.filePath("cliente.xml");
    {
      Run run(true, samplePath("cfdi40_factura.xml"), path);
      LayoutCanvas* canvas = run.designer->canvas();
      PropertyEditor* props = run.designer->properties();
      // Room under the folio: the header band 5 mm higher, typed in the band's sheet.
      canvas->setSelection({"encFolio"});
      QVERIFY(run.designer->bandSheet()->setSetting("Alto (mm)", "22"));
      const QRectF folio = *canvas->componentRect("encFolio");
      QVERIFY(canvas->dropField("ppDBPipelineNimboSys", "Documento_Folio", (folio.bottomLeft() + QPointF(2, 6)).toPoint()));
      QVERIFY(props->setProperty("Ancho (mm)", "28.9"));
      QVERIFY(props->setProperty("Izquierda (mm)", "167"));
      QVERIFY(props->setProperty("Arriba (mm)", "15"));
      QVERIFY(props->setProperty("Tamaño", "8"));
      // The QR code a little to the right.
      canvas->setSelection({"ppImageCFDI"});
      QVERIFY(props->setProperty("Izquierda (mm)", "2"));
      // The header bar in the customer's colour.
      canvas->setSelection({"barraSuperior"});
      QVERIFY(props->setProperty("Relleno", "#8B0000"));
      run.designer->showPreview();
      run.script.saveAnswers = {dir.filePath("cliente")};
      QVERIFY(run.designer->saveAs());
    }
    const QString after = readText(saved);
    QStringList afterLines = after.split('\n');
    const qsizetype added = afterLines.indexOf(QRegularExpression(".*field=\"Documento_Folio\".*"));
    QVERIFY2(added > 0, qPrintable(after));
    QVERIFY2(afterLines[added].contains("x=\"167\" y=\"15\""), qPrintable(afterLines[added]));
    // Under the folio, in the page header.
    QVERIFY2(afterLines[added - 1].contains("encFolio") || afterLines[added - 1].contains("encRaya"),
             qPrintable(afterLines[added - 1]));
    afterLines.removeAt(added);
    const QStringList changed = changedLines(before, afterLines.join('\n'));
    QCOMPARE(changed.size(), 3);
    QVERIFY2(changed[0].contains("<pageHeader height=\"22\">"), qPrintable(changed[0]));
    QVERIFY2(changed[1].contains("barraSuperior") && changed[1].contains("#8B0000"), qPrintable(changed[1]));
    QVERIFY2(changed[2].contains("ppImageCFDI") && changed[2].contains("x=\"2\""), qPrintable(changed[2]));
    QStringList warnings;
    try {
      warnings = printWarnings(dir, saved);
    } catch (const std::exception& e) {
      QFAIL(e.what());
    }
    QCOMPARE(warnings, QStringList{});
  }
};

QTEST_MAIN(EditFidelityTest)
#include "studio_edit_fidelity_test.moc"
