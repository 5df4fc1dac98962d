// The property sheet: the rows each component kind shows, every attribute reaching the saved
// template, and pipelines shown by their user names.
// moc reads only the test class; the report headers use C++20 that it cannot parse.
#ifndef Q_MOC_RUN
#include "report/render/template_loader.h"
#include "studio/design_module.h"
#include "studio/designer_window.h"
#include "studio/layout_canvas.h"
#include "studio/property_editor.h"
#include "studio/property_sheet.h"
#include "studio/report_tree.h"
#include "studio/design_module40.h"
#include "studio/template_document.h"
#endif
#include "studio_test_support.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace fe::studio;
using fe::report::ComponentKind;

Q_DECLARE_METATYPE(fe::report::ComponentKind)

namespace {

struct Run {
  ScriptedUi script;
  StudioUi ui = script.ui();
  DesignModule40 module{nullptr, ui, studioFolder().toStdString()};
  std::unique_ptr<DesignerWindow> designer;

  explicit Run(const QString& templatePath) {
    module.CargaPlantilla(templatePath.toStdString());
    module.loadSample(samplePath("cfdi40_factura.xml").toStdString());
    module.setDesignRunParameter();
    designer = std::make_unique<DesignerWindow>(module);
  }
  PropertyEditor& sheet() { return *designer->properties(); }
  // A new component of that kind on the detail band, `right` pixels right of the usual place, selected.
  QString place(ComponentKind kind, int right = 0) {
    LayoutCanvas* canvas = designer->canvas();
    const QString name = canvas->placeComponent(
        kind, (canvas->bandRect(canvas->slotIndex("Detalle")).topLeft() + QPointF(40 + right, 60)).toPoint());
    canvas->setSelection({name});
    return name;
  }
};

QString savedText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The start tag of the named component in the saved template, or "" when it is not there.
QString savedTag(const QString& path, const QString& name) {
  const QString text = savedText(path);
  const int at = text.indexOf("name=\"" + name + "\"");
  if (at < 0) return {};
  const qsizetype start = text.lastIndexOf('<', at);
  return text.mid(start, text.indexOf('>', at) - start);
}

const PropertyRow& rowLabelled(const QString& label) {
  for (const PropertyRow& row : propertyRows())
    if (row.label == label) return row;
  throw std::logic_error("no property row " + label.toStdString());
}

}  // namespace

class PropertySheetTest : public QObject {
  Q_OBJECT
 private slots:
  // Each kind shows the rows it has and none of another kind's.
  void rowsDependOnTheKind_data() {
    QTest::addColumn<ComponentKind>("kind");
    QTest::addColumn<QStringList>("has");
    QTest::addColumn<QStringList>("lacks");
    QTest::newRow("etiqueta") << ComponentKind::Label << QStringList{"Texto", "Fuente", "Alineación"}
                              << QStringList{"Pipeline", "Campo", "Variable", "Cálculo", "Archivo", "Lado"};
    QTest::newRow("texto de datos") << ComponentKind::DBText << QStringList{"Pipeline", "Campo", "Formato"}
                                    << QStringList{"Texto", "Cálculo", "Archivo"};
    QTest::newRow("variable") << ComponentKind::SystemVariable << QStringList{"Variable", "Patrón", "Formato", "Fuente"}
                              << QStringList{"Texto", "Pipeline", "Campo"};
    QTest::newRow("cálculo") << ComponentKind::DBCalc
                             << QStringList{"Cálculo", "Pipeline", "Campo", "Reiniciar en", "Grupo", "Formato"}
                             << QStringList{"Texto", "Variable"};
    QTest::newRow("imagen") << ComponentKind::Image << QStringList{"Archivo", "Ajuste de imagen", "Suavizar"}
                            << QStringList{"Texto", "Fuente", "Pipeline", "Color de línea"};
    QTest::newRow("línea") << ComponentKind::Line << QStringList{"Lado", "Grosor de línea", "Color de línea"}
                           << QStringList{"Texto", "Fuente", "Relleno"};
    QTest::newRow("rectángulo") << ComponentKind::Rectangle << QStringList{"Relleno", "Grosor de línea", "Termina con"}
                                << QStringList{"Lado", "Fuente"};
    QTest::newRow("subreporte") << ComponentKind::SubReport << QStringList{"Pipeline"}
                                << QStringList{"Campo", "Fuente", "Texto"};
  }
  void rowsDependOnTheKind() {
    QFETCH(ComponentKind, kind);
    QFETCH(QStringList, has);
    QFETCH(QStringList, lacks);
    QTemporaryDir dir;
    Run run(dir.filePath("t.xml"));
    run.place(kind);
    const QStringList shown = run.sheet().shownProperties();
    for (const QString& label : has) QVERIFY2(shown.contains(label), qPrintable(label));
    for (const QString& label : lacks) QVERIFY2(!shown.contains(label), qPrintable(label));
    for (const QString& label : {"Nombre", "Componente", "Visible", "Izquierda (mm)", "Alto (mm)"}) QVERIFY(shown.contains(label));
    QVERIFY(!run.sheet().setProperty(lacks.first(), "x"));
  }

  // A value set in the sheet reaches the saved template as the attribute the format defines.
  void everyKindSpecificRowIsSaved_data() {
    QTest::addColumn<ComponentKind>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("attribute");
    QTest::newRow("página N de M") << ComponentKind::SystemVariable << "Variable"
                                   << "Página N de M"
                                   << "type=\"pageNofM\"";
    QTest::newRow("fecha") << ComponentKind::SystemVariable << "Variable"
                           << "Fecha"
                           << "type=\"printDate\"";
    QTest::newRow("total de páginas") << ComponentKind::SystemVariable << "Variable"
                                      << "Total de páginas"
                                      << "type=\"pageCount\"";
    QTest::newRow("cuenta") << ComponentKind::DBCalc << "Cálculo"
                            << "Cuenta"
                            << "calc=\"count\"";
    QTest::newRow("promedio") << ComponentKind::DBCalc << "Cálculo"
                              << "Promedio"
                              << "calc=\"average\"";
    QTest::newRow("reinicio por página") << ComponentKind::DBCalc << "Reiniciar en"
                                         << "Página"
                                         << "reset=\"page\"";
    QTest::newRow("estirar imagen") << ComponentKind::Image << "Ajuste de imagen"
                                    << "Estirada al marco"
                                    << "keepAspect=\"false\"";
    QTest::newRow("imagen sin suavizar") << ComponentKind::Image << "Suavizar"
                                         << "0"
                                         << "smooth=\"false\"";
    QTest::newRow("línea abajo") << ComponentKind::Line << "Lado"
                                 << "Abajo"
                                 << "side=\"bottom\"";
    QTest::newRow("relleno") << ComponentKind::Rectangle << "Relleno"
                             << "#E0E0E0"
                             << "fill=\"#E0E0E0\"";
    QTest::newRow("con la banda") << ComponentKind::Rectangle << "Alto de la banda"
                                  << "1"
                                  << "stretchWithBand=\"true\"";
    QTest::newRow("subreporte") << ComponentKind::SubReport << "Pipeline"
                                << "DatosDetalleFactura"
                                << "pipeline=\"ppDBPipelineDatosDetalleFactura\"";
  }
  void everyKindSpecificRowIsSaved() {
    QFETCH(ComponentKind, kind);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(QString, attribute);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.xml");
    Run run(path);
    const QString name = run.place(kind);
    if (kind == ComponentKind::DBCalc) QVERIFY(run.sheet().setProperty("Campo", "Total"));
    if (kind == ComponentKind::Image) {
      // Smoothing belongs to a picture: the image gets one first.
      QImage picture(4, 4, QImage::Format_ARGB32);
      picture.fill(Qt::red);
      QVERIFY(picture.save(dir.filePath("logo.png")));
      QVERIFY(run.sheet().setProperty("Archivo", dir.filePath("logo.png")));
    }
    QVERIFY(run.sheet().setProperty(label, value));
    QCOMPARE(run.sheet().property(label), value);
    QVERIFY(run.designer->save());
    const QString tag = savedTag(path, name);
    QVERIFY2(tag.contains(attribute), qPrintable(tag));
    fe::report::Report reloaded = fe::report::loadTemplate(path.toStdString());
    QVERIFY(reloaded.findComponent(name.toStdString()));
  }

  // The attributes that tie a component to others of its band, and shrinking a text: left out of
  // the file while at their defaults, written once set, and read back as set.
  void bandTiesAndShrinkAreSavedAndReload_data() {
    QTest::addColumn<ComponentKind>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");  // empty: the name of another component of the band
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("written");  // empty: as the value
    QTest::newRow("fila, etiqueta") << ComponentKind::Label << "Fila"
                                    << "renglón 1"
                                    << "row"
                                    << "";
    QTest::newRow("fila, marco") << ComponentKind::Rectangle << "Fila"
                                 << "renglón 1"
                                 << "row"
                                 << "";
    QTest::newRow("fila, imagen") << ComponentKind::Image << "Fila"
                                  << "pie"
                                  << "row"
                                  << "";
    QTest::newRow("se mueve con, dato") << ComponentKind::DBText << "Se mueve con"
                                        << ""
                                        << "shiftRelativeTo"
                                        << "";
    QTest::newRow("se mueve con, línea") << ComponentKind::Line << "Se mueve con"
                                         << ""
                                         << "shiftRelativeTo"
                                         << "";
    QTest::newRow("termina con, marco") << ComponentKind::Rectangle << "Termina con"
                                        << ""
                                        << "stretchTo"
                                        << "";
    QTest::newRow("termina con, línea") << ComponentKind::Line << "Termina con"
                                        << ""
                                        << "stretchTo"
                                        << "";
    QTest::newRow("reducir, etiqueta") << ComponentKind::Label << "Reducir para caber"
                                       << "1"
                                       << "shrink"
                                       << "true";
    QTest::newRow("reducir, memo") << ComponentKind::Memo << "Reducir para caber"
                                   << "1"
                                   << "shrink"
                                   << "true";
    QTest::newRow("reducir, memo de datos") << ComponentKind::DBMemo << "Reducir para caber"
                                            << "1"
                                            << "shrink"
                                            << "true";
    QTest::newRow("reducir, variable") << ComponentKind::SystemVariable << "Reducir para caber"
                                       << "1"
                                       << "shrink"
                                       << "true";
    QTest::newRow("reducir, cálculo") << ComponentKind::DBCalc << "Reducir para caber"
                                      << "1"
                                      << "shrink"
                                      << "true";
  }
  void bandTiesAndShrinkAreSavedAndReload() {
    QFETCH(ComponentKind, kind);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(QString, attribute);
    QFETCH(QString, written);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.xml");
    Run run(path);
    const QString neighbour = run.place(ComponentKind::Label, 120);
    const QString name = run.place(kind);
    if (kind == ComponentKind::DBText || kind == ComponentKind::DBMemo || kind == ComponentKind::DBCalc)
      QVERIFY(run.sheet().setProperty("Campo", "Total"));
    if (value.isEmpty()) value = neighbour;
    if (written.isEmpty()) written = value;
    QVERIFY(run.designer->save());
    QVERIFY2(!savedTag(path, name).contains(attribute + "=\""), qPrintable(savedTag(path, name)));

    QVERIFY(run.sheet().setProperty(label, value));
    QCOMPARE(run.sheet().property(label), value);
    QVERIFY(run.designer->save());
    const QString tag = savedTag(path, name);
    QVERIFY2(tag.contains(attribute + "=\"" + written + "\""), qPrintable(tag));
    fe::report::Report reloaded = fe::report::loadTemplate(path.toStdString());
    const auto* component = reloaded.findComponent(name.toStdString());
    QVERIFY(component);
    QCOMPARE(rowLabelled(label).get(*component), value);
  }

  // "Se mueve con" offers the other components of the band: not the component itself, nor one of
  // another band, which the template could not name; such a name is refused.
  void moveWithOffersTheOtherComponentsOfTheBand() {
    QTemporaryDir dir;
    Run run(dir.filePath("t.xml"));
    const QString other = run.place(ComponentKind::Label, 120);
    const QString self = run.place(ComponentKind::Label);
    auto* list = run.sheet().findChild<QComboBox*>("Property Se mueve con");
    QVERIFY(list);
    QStringList offered;
    for (int i = 0; i < list->count(); ++i) offered << list->itemText(i);
    QVERIFY2(offered.contains(other) && offered.contains(QString()), qPrintable(offered.join(",")));
    QVERIFY(!offered.contains(self));
    // A component of another band.
    fe::report::Report& report = run.designer->document().report();
    const fe::report::Band* ownBand = bandHolding(report, self.toStdString());
    QString elsewhere;
    for (const BandSlot& slot : bandSlots(report)) {
      const fe::report::Band* band = slot.locate(report);
      if (band != ownBand && !band->components.empty() && elsewhere.isEmpty())
        elsewhere = QString::fromStdString(band->components.front().name);
    }
    QVERIFY(!elsewhere.isEmpty());
    QVERIFY(!offered.contains(elsewhere));

    const int steps = run.designer->document().undoStack().count();
    QVERIFY(run.sheet().setProperty("Se mueve con", elsewhere));
    QCOMPARE(run.sheet().property("Se mueve con"), QString());
    QCOMPARE(run.designer->document().undoStack().count(), steps);
  }

  // A component whose partner was deleted no longer moves with it, and the template still loads.
  void moveWithADeletedComponentIsDropped() {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.xml");
    Run run(path);
    const QString other = run.place(ComponentKind::Label, 120);
    const QString self = run.place(ComponentKind::Label);
    QVERIFY(run.sheet().setProperty("Se mueve con", other));
    run.designer->canvas()->setSelection({other});
    run.designer->canvas()->deleteSelection();
    QVERIFY(run.designer->save());
    QVERIFY(!savedTag(path, self).contains("shiftRelativeTo"));
    QVERIFY(fe::report::loadTemplate(path.toStdString()).findComponent(self.toStdString()));
  }

  void imageFileThatIsNoPictureIsRefused() {
    QTemporaryDir dir;
    Run run(dir.filePath("t.xml"));
    run.place(ComponentKind::Image);
    QFile bogus(dir.filePath("no.png"));
    QVERIFY(bogus.open(QIODevice::WriteOnly));
    bogus.write("no es png");
    bogus.close();
    run.sheet().setProperty("Archivo", dir.filePath("no.png"));
    QCOMPARE(run.sheet().property("Archivo"), QString());
    QCOMPARE(run.designer->document().undoStack().count(), 1);  // the placement only
  }

  // The subreport's pipeline shows in the sheet and changes the subreport, its caption and the file.
  void subreportPipelineChangeIsKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.xml");
    Run run(path);
    run.designer->canvas()->setSelection({"ppSubReport1"});
    QCOMPARE(run.sheet().property("Pipeline"), QString("AdendaPropia"));
    auto* list = run.sheet().findChild<QComboBox*>("Property Pipeline");
    QVERIFY(list);
    QCOMPARE(list->currentText(), QString("AdendaPropia"));
    QVERIFY(run.sheet().setProperty("Pipeline", "DatosDetalleFactura"));
    const auto* sub = run.designer->document().report().findComponent("ppSubReport1");
    QCOMPARE(QString::fromStdString(sub->subReport->section.pipeline), QString("ppDBPipelineDatosDetalleFactura"));
    QVERIFY(run.designer->save());
    fe::report::Report reloaded = fe::report::loadTemplate(path.toStdString());
    QCOMPARE(QString::fromStdString(reloaded.findComponent("ppSubReport1")->subReport->section.pipeline),
             QString("ppDBPipelineDatosDetalleFactura"));
    // Undo gives the old pipeline back.
    run.designer->document().undoStack().undo();
    QCOMPARE(QString::fromStdString(
                 run.designer->document().report().findComponent("ppSubReport1")->subReport->section.pipeline),
             QString("ppDBPipelineNimboSys"));
  }

  // The pipeline list names pipelines as the data tree does, with the component name as tooltip.
  void pipelinesAreShownByUserName() {
    QTemporaryDir dir;
    Run run(dir.filePath("t.xml"));
    run.designer->canvas()->setSelection({"ppDBTextUUID"});
    auto* list = run.sheet().findChild<QComboBox*>("Property Pipeline");
    QCOMPARE(list->currentText(), QString("Complementos"));
    const int pago = list->findText("DatosPago");
    QVERIFY(pago > 0);
    QCOMPARE(list->itemData(pago, Qt::ToolTipRole).toString(), QString("ppDBPipelinePAgo"));
    QCOMPARE(list->findText("ppDBPipelinePAgo"), -1);
  }

  // Each row edits an attribute the template format knows, and every label is unique, since
  // scripts and tests set rows by label.
  void everyRowHasAUniqueLabel() {
    QStringList labels;
    for (const PropertyRow& row : propertyRows()) {
      QVERIFY2(!labels.contains(row.label), qPrintable(row.label));
      QVERIFY(!row.attribute.isEmpty());
      labels << row.label;
    }
  }
};

QTEST_MAIN(PropertySheetTest)
#include "studio_property_sheet_test.moc"
