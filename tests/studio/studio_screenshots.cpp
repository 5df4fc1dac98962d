// Takes the screenshots in docs/ (main window, designer, preview) over the bundled 4.0 invoice
// template and sample. Run under a real display or Xvfb: studio_screenshots <output folder>
// [template sample] (another template and 4.0 sample, to look at their preview).
#include "studio/designer_component.h"
#include "studio/designer_window.h"
#include "studio/layout_canvas.h"
#include "studio/preview_view.h"
#include "studio/t_form_test_nimbo_formato.h"
#include "studio/tdmod_xml_to_pdf_40.h"
#include "studio_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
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
  if (argc < 2) {
    std::cerr << "usage: studio_screenshots <output folder>\n";
    return 2;
  }
  const QString out = argv[1];
  const QString templatePath = argc >= 4 ? QString(argv[2]) : QString(FE_SOURCE_DIR "/resources/templates/factura40.xml");
  const QString sample = argc >= 4 ? QString(argv[3]) : samplePath("cfdi40_factura.xml");

  ScriptedUi script;
  fe::studio::StudioUi ui = script.ui();
  fe::studio::TFormTestNimboFormato window(ui, studioFolder());
  window.EditFormato->setText(templatePath);
  window.show();
  save(window, out + "/studio-main-window.png");

  fe::studio::TdmodXMLtoPDF40 module(nullptr, ui, studioFolder().toStdString());
  module.ppDesigner->caption = "Generador de Formatos Tarvel";
  module.ppDesigner->mergeMenu = window.MainMenu1;
  module.CargaPlantilla(templatePath.toStdString());
  module.loadSample(sample.toStdString());
  module.setDesignRunParameter();
  fe::studio::DesignerWindow designer(module);
  designer.setWindowState(Qt::WindowNoState);
  designer.resize(1280, 800);
  designer.show();
  designer.canvas()->setSelection({"receptorNombre"});
  auto* tree = designer.findChild<QTreeWidget*>("DataTree");
  tree->topLevelItem(0)->setExpanded(true);
  save(designer, out + "/studio-designer.png");

  designer.showPreview();
  designer.preview()->setZoom(0.9);
  save(designer, out + "/studio-preview.png");
  return 0;
}
