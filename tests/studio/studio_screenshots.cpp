// Takes the screenshots in docs/ (main window, designer, the property sheet of each kind, the
// outline, a subreport being edited, preview, the file dialog) over the bundled 4.0 invoice template and sample. Run
// under a real display or Xvfb: studio_screenshots <output folder> [template sample] (another template and 4.0 sample,
// to look at their preview).
#include "studio/canvas_view.h"
#include "studio/designer_component.h"
#include "studio/designer_window.h"
#include "studio/layout_canvas.h"
#include "studio/preview_view.h"
#include "studio/property_editor.h"
#include "studio/spanish_texts.h"
#include "studio/t_form_test_nimbo_formato.h"
#include "studio/template_document.h"
#include "studio/design_module40.h"
#include "studio_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <iostream>

namespace {

void save(QWidget& widget, const QString& path) {
  QApplication::processEvents();
  if (!widget.grab().save(path)) std::cerr << "could not write " << path.toStdString() << "\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tarvel Formato");
  fe::studio::installSpanishTranslations(app);
  if (argc < 2) {
    std::cerr << "usage: studio_screenshots <output folder>\n";
    return 2;
  }
  const QString out = argv[1];
  const QString templatePath =
      argc >= 4 ? QString(argv[2]) : QString(FE_SOURCE_DIR "/resources/templates/factura40.xml");
  const QString sample = argc >= 4 ? QString(argv[3]) : samplePath("cfdi40_factura.xml");

  ScriptedUi script;
  fe::studio::StudioUi ui = script.ui();
  fe::studio::TFormTestNimboFormato window(ui, studioFolder());
  window.EditFormato->setText(templatePath);
  window.show();
  save(window, out + "/studio-main-window.png");

  fe::studio::DesignModule40 module(nullptr, ui, studioFolder().toStdString());
  module.ppDesigner->caption = "Generador de Formatos Tarvel";
  module.ppDesigner->mergeMenu = window.MainMenu1;
  module.CargaPlantilla(templatePath.toStdString());
  module.loadSample(sample.toStdString());
  module.setDesignRunParameter();
  fe::studio::DesignerWindow designer(module);
  designer.setWindowState(Qt::WindowNoState);
  designer.resize(1280, 800);
  designer.show();
  QApplication::processEvents();  // laid out, so that the fit is measured on the real view
  emit designer.findChild<QComboBox*>("ZoomBox")->textActivated("Ajustar al ancho");
  designer.canvas()->setSelection({"receptorNombre"});
  auto* tree = designer.findChild<QTreeWidget*>("DataTree");
  tree->topLevelItem(0)->setExpanded(true);
  save(designer, out + "/studio-designer.png");

  // The data tree narrowed by its search box to the addenda's document fields.
  auto* search = designer.findChild<QLineEdit*>("DataSearch");
  search->setText("Documento_");
  save(designer, out + "/studio-data-search.png");
  search->clear();

  // The property sheet of each kind, on a new component of that kind in the detail band.
  const std::pair<const char*, fe::report::ComponentKind> kinds[] = {
      {"label", fe::report::ComponentKind::Label},   {"dbtext", fe::report::ComponentKind::DBText},
      {"dbcalc", fe::report::ComponentKind::DBCalc}, {"sysvar", fe::report::ComponentKind::SystemVariable},
      {"image", fe::report::ComponentKind::Image},   {"line", fe::report::ComponentKind::Line},
      {"rect", fe::report::ComponentKind::Rectangle}};
  fe::studio::LayoutCanvas* canvas = designer.canvas();
  const int detail = canvas->slotIndex("Detalle");
  auto* panel = designer.findChild<QWidget*>("PropertyScroll");
  for (const auto& [tag, kind] : kinds) {
    const QString name = canvas->placeComponent(kind, (canvas->bandRect(detail).topLeft() + QPointF(400, 8)).toPoint());
    canvas->setSelection({name});
    if (kind == fe::report::ComponentKind::SystemVariable)
      designer.properties()->setProperty("Variable", "Página N de M");
    if (kind == fe::report::ComponentKind::Label) {
      // The rows that tie a text to its neighbours, filled in.
      designer.properties()->setProperty("Fila", "totales");
      designer.properties()->setProperty("Reducir para caber", "1");
      auto* partners = designer.properties()->findChild<QComboBox*>("Property Se mueve con");
      if (partners && partners->count() > 1) designer.properties()->setProperty("Se mueve con", partners->itemText(1));
    }
    if (kind == fe::report::ComponentKind::DBCalc) {
      designer.properties()->setProperty("Campo", "Total");
      designer.properties()->setProperty("Cálculo", "Suma");
    }
    save(*panel, out + "/studio-properties-" + tag + ".png");
    canvas->deleteSelection();
  }

  // Three header components edited together, with the band's own box; an unknown print event.
  canvas->setSelection({"encSerieTit", "encSerie", "encFolio"});
  save(*panel, out + "/studio-properties-several.png");
  canvas->setSelection({"ppImageCFDI"});
  designer.properties()->setProperty("Evento al imprimir", "ppImagenQR");
  save(*panel, out + "/studio-properties-handler.png");
  designer.document().undoStack().undo();

  // A subreport being edited: selected on the page, its pipeline in the sheet by user name.
  canvas->setSelection({"conceptos"});
  if (const auto r = canvas->componentRect("conceptos"))
    designer.canvasView()->ensureVisible(static_cast<int>(r->center().x()), static_cast<int>(r->top()), 50, 200);
  save(*panel, out + "/studio-properties-subreport.png");
  save(designer, out + "/studio-subreport.png");

  auto* left = designer.findChild<QTabWidget*>("LeftTabs");
  left->setCurrentIndex(1);
  save(designer, out + "/studio-outline.png");
  left->setCurrentIndex(0);

  designer.showPreview();
  designer.preview()->setZoom(0.9);
  save(designer, out + "/studio-preview.png");

  // The open dialog over the bundled templates, in its detailed view: types and dates in Spanish.
  QFileDialog files;
  fe::studio::configureFileDialog(files, {"Plantilla XML|*.xml", 1, {}, FE_SOURCE_DIR "/resources/templates"}, false);
  files.setViewMode(QFileDialog::Detail);
  files.resize(760, 420);
  files.show();
  for (int i = 0; i < 50; ++i) {  // the file list is read by a thread of its own
    QApplication::processEvents();
    QThread::msleep(20);
  }
  save(files, out + "/studio-file-dialog.png");
  return 0;
}
