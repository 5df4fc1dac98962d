#include "studio/designer_window.h"

#include "common/error.h"
#include "studio/data_tree.h"
#include "studio/design_module.h"
#include "studio/designer_component.h"
#include "studio/layout_canvas.h"
#include "studio/menu_merge.h"
#include "studio/preview_view.h"
#include "studio/property_editor.h"
#include "studio/studio_settings.h"
#include "studio/template_document.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace fe::studio {

using fe::report::ComponentKind;

namespace {

QString errorText(const std::exception& e) {
  if (const auto* fe = dynamic_cast<const fe::Error*>(&e)) return QString::fromStdString(fe->message());
  return QString::fromLocal8Bit(e.what());
}

QMenu* addGroupMenu(QMenuBar* bar, const QString& title, int groupIndex) {
  QMenu* menu = bar->addMenu(title);
  menu->menuAction()->setProperty(kGroupIndexProperty, groupIndex);
  return menu;
}

}  // namespace

DesignerWindow::DesignerWindow(DesignModule& module, QWidget* parent) : QDialog(parent), module_(module) {
  setObjectName("DesignerWindow");
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setWindowFlag(Qt::WindowMinimizeButtonHint);
  baseCaption_ = module_.ppDesigner->caption;
  setWindowIcon(module_.ppDesigner->icon);
  document_ = new TemplateDocument(module_.report(), QString::fromStdString(module_.ArchivoPlantilla), this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  menuBar_ = new QMenuBar(this);
  menuBar_->setNativeMenuBar(false);
  layout->setMenuBar(menuBar_);
  tabs_ = new QTabWidget(this);
  tabs_->addTab(buildLayoutTab(), "Diseño");
  tabs_->addTab(buildPreviewTab(), "Vista previa");
  layout->addWidget(tabs_);
  buildMenus();

  // The run's menu goes in front of the designer's own, and the report-level menu stays hidden:
  // page and data settings are fixed by the module, not by the template's author.
  if (module_.ppDesigner->mergeMenu) mergeMenuBar(*menuBar_, *module_.ppDesigner->mergeMenu);
  const QList<QAction*> items = menuBar_->actions();
  if (items.size() > 4) items[4]->setVisible(false);

  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 1) showPreview();
  });
  connect(&document_->undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateCaption);
  updateCaption();

  resize(1100, 760);
  const QByteArray geometry = StudioSettings::designerGeometry();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  else setWindowState(Qt::WindowMaximized);
}

DesignerWindow::~DesignerWindow() = default;

QWidget* DesignerWindow::buildLayoutTab() {
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  auto* palette = new QToolBar("Componentes", page);
  palette->setObjectName("Palette");
  column->addWidget(palette);

  auto* splitter = new QSplitter(page);
  dataTree_ = new DataTree(module_.reportData(), splitter);
  canvas_ = new LayoutCanvas(*document_, nullptr);
  canvas_->setZoom(StudioSettings::zoom());
  canvas_->setGridStep(StudioSettings::gridStep());
  canvas_->setSnapToGrid(StudioSettings::snapToGrid());
  auto* scroll = new QScrollArea(splitter);
  scroll->setWidget(canvas_);
  scroll->setBackgroundRole(QPalette::Dark);
  properties_ = new PropertyEditor(*document_, module_.reportData(), nullptr);
  auto* propertyScroll = new QScrollArea(splitter);
  propertyScroll->setWidget(properties_);
  propertyScroll->setWidgetResizable(true);
  splitter->addWidget(dataTree_);
  splitter->addWidget(scroll);
  splitter->addWidget(propertyScroll);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({240, 780, 260});
  column->addWidget(splitter);

  const std::pair<const char*, ComponentKind> kinds[] = {
      {"Etiqueta", ComponentKind::Label},       {"Memo", ComponentKind::Memo},
      {"Texto de datos", ComponentKind::DBText}, {"Memo de datos", ComponentKind::DBMemo},
      {"Cálculo", ComponentKind::DBCalc},       {"Variable", ComponentKind::SystemVariable},
      {"Imagen", ComponentKind::Image},         {"Línea", ComponentKind::Line},
      {"Rectángulo", ComponentKind::Rectangle}, {"Subreporte", ComponentKind::SubReport}};
  for (const auto& [text, kind] : kinds) {
    QAction* action = palette->addAction(text);
    action->setObjectName(QString("Add ") + text);
    const ComponentKind k = kind;
    connect(action, &QAction::triggered, canvas_, [this, k] { canvas_->armPlacement(k); });
  }

  connect(canvas_, &LayoutCanvas::selectionChanged, this, [this] {
    const QStringList& selected = canvas_->selection();
    properties_->showComponent(selected.size() == 1 ? selected.first() : QString());
  });
  return page;
}

QWidget* DesignerWindow::buildPreviewTab() {
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar("Vista previa", page);
  column->addWidget(bar);
  preview_ = new PreviewView(module_, nullptr);
  preview_->setZoom(StudioSettings::zoom());
  auto* scroll = new QScrollArea(page);
  scroll->setWidget(preview_);
  scroll->setAlignment(Qt::AlignHCenter);
  column->addWidget(scroll);
  previewStatus_ = new QLabel(page);
  previewStatus_->setObjectName("PreviewStatus");
  previewStatus_->setWordWrap(true);
  column->addWidget(previewStatus_);

  bar->addAction("|<", this, [this] { preview_->showPage(0); });
  bar->addAction("<", this, [this] { preview_->showPage(preview_->currentPage() - 1); });
  auto* pageLabel = new QLabel(" ", bar);
  bar->addWidget(pageLabel);
  bar->addAction(">", this, [this] { preview_->showPage(preview_->currentPage() + 1); });
  bar->addAction(">|", this, [this] { preview_->showPage(preview_->pageCount() - 1); });
  bar->addSeparator();
  bar->addAction("Acercar", this, [this] { preview_->setZoom(preview_->zoom() * 1.25); });
  bar->addAction("Alejar", this, [this] { preview_->setZoom(preview_->zoom() / 1.25); });
  bar->addSeparator();
  QAction* exportAction = bar->addAction("Export PDF", this, &DesignerWindow::exportPdf);
  exportAction->setObjectName("ExportPdf");
  connect(preview_, &PreviewView::pageChanged, pageLabel, [pageLabel](int index, int count) {
    pageLabel->setText(count ? QString(" Página %1 de %2 ").arg(index + 1).arg(count) : QString(" "));
  });
  return page;
}

void DesignerWindow::buildMenus() {
  QMenu* file = addGroupMenu(menuBar_, "&Archivo", 10);
  file->addAction("&Guardar", QKeySequence::Save, this, &DesignerWindow::save);
  file->addAction("Guardar &como...", QKeySequence::SaveAs, this, &DesignerWindow::saveAs);
  file->addSeparator();
  file->addAction("&Cerrar", this, &DesignerWindow::close);

  QMenu* edit = addGroupMenu(menuBar_, "&Edición", 20);
  QAction* undo = document_->undoStack().createUndoAction(this, "&Deshacer");
  undo->setShortcut(QKeySequence::Undo);
  QAction* redo = document_->undoStack().createRedoAction(this, "&Rehacer");
  redo->setShortcut(QKeySequence::Redo);
  edit->addAction(undo);
  edit->addAction(redo);
  edit->addSeparator();
  edit->addAction("&Copiar", QKeySequence::Copy, canvas_, &LayoutCanvas::copySelection);
  edit->addAction("&Pegar", QKeySequence::Paste, canvas_, &LayoutCanvas::paste);
  edit->addAction("&Eliminar", canvas_, &LayoutCanvas::deleteSelection);
  edit->addSeparator();
  using Edge = LayoutCanvas::AlignEdge;
  const std::pair<const char*, Edge> aligns[] = {{"Alinear a la izquierda", Edge::Left},
                                                 {"Alinear a la derecha", Edge::Right},
                                                 {"Alinear arriba", Edge::Top},
                                                 {"Alinear abajo", Edge::Bottom},
                                                 {"Mismo ancho", Edge::Width},
                                                 {"Mismo alto", Edge::Height}};
  for (const auto& [text, edge] : aligns) {
    const Edge e = edge;
    edit->addAction(text, canvas_, [this, e] { canvas_->alignSelection(e); });
  }

  QMenu* view = addGroupMenu(menuBar_, "&Ver", 30);
  auto setZoom = [this](double zoom) {
    canvas_->setZoom(zoom);
    preview_->setZoom(zoom);
    StudioSettings::setZoom(canvas_->zoom());
  };
  view->addAction("Acercar", QKeySequence::ZoomIn, this, [this, setZoom] { setZoom(canvas_->zoom() * 1.25); });
  view->addAction("Alejar", QKeySequence::ZoomOut, this, [this, setZoom] { setZoom(canvas_->zoom() / 1.25); });
  view->addAction("Tamaño real", this, [setZoom] { setZoom(1.0); });
  view->addSeparator();
  QAction* snap = view->addAction("Ajustar a la cuadrícula");
  snap->setCheckable(true);
  snap->setChecked(canvas_->snapToGrid());
  connect(snap, &QAction::toggled, this, [this](bool on) {
    canvas_->setSnapToGrid(on);
    StudioSettings::setSnapToGrid(on);
  });
  for (double step : {1.0, 2.5, 5.0}) {
    view->addAction(QString("Cuadrícula de %1 mm").arg(step), this, [this, step] {
      canvas_->setGridStep(step);
      StudioSettings::setGridStep(step);
    });
  }

  reportMenu_ = addGroupMenu(menuBar_, "&Reporte", 40);
  reportMenu_->addAction("Título y resumen", this, [this] {
    document_->edit("Título y resumen", [](fe::report::Report& r) {
      const bool on = !r.body.hasTitle;
      r.body.hasTitle = r.body.hasSummary = on;
      if (on && r.body.title.height == 0) r.body.title.height = r.body.summary.height = 15;
    });
  });
  reportMenu_->addAction("Encabezado y pie de página", this, [this] {
    document_->edit("Encabezado y pie de página", [](fe::report::Report& r) {
      r.hasPageHeader = r.hasPageFooter = !r.hasPageHeader;
    });
  });
  reportMenu_->addAction("Orientación horizontal", this, [this] {
    document_->edit("Orientación", [](fe::report::Report& r) { r.page.landscape = !r.page.landscape; });
  });

  QMenu* help = addGroupMenu(menuBar_, "A&yuda", 50);
  help->addAction("Acerca del diseñador", this, [this] {
    module_.ui().showMessage(this, "Diseñador de formatos de FormatStudio");
  });
}

void DesignerWindow::updateCaption() {
  const QString name = QFileInfo(document_->path()).fileName();
  setWindowTitle(baseCaption_ + (name.isEmpty() ? QString() : " - " + name) + (document_->modified() ? " *" : ""));
}

bool DesignerWindow::writeTo(const QString& path) {
  try {
    document_->saveAs(path);
  } catch (const std::exception& e) {
    module_.ui().showError(this, errorText(e));
    return false;
  }
  updateCaption();
  return true;
}

bool DesignerWindow::save() {
  if (document_->path().isEmpty()) return saveAs();
  // The run kept the built-in layout because this file could not be read; writing over it
  // unasked would destroy the only copy of someone's template.
  if (!module_.templateLoadError().empty() && document_->path().toStdString() == module_.ArchivoPlantilla &&
      !module_.ui().confirm(this, "No se pudo leer la plantilla \"" + document_->path() + "\":\n" +
                                      QString::fromStdString(module_.templateLoadError()) +
                                      "\n\n¿Reemplazarla con el diseño actual?"))
    return false;
  return writeTo(document_->path());
}

bool DesignerWindow::saveAs() {
  const auto path = module_.ui().saveFile(
      this, FileDialogRequest{"Plantilla de reporte|*.xml;*.rtm|Todos los archivos|*.*", 1, "Guardar como",
                              QFileInfo(document_->path()).absolutePath()});
  if (!path) return false;
  return writeTo(*path);
}

bool DesignerWindow::confirmClose() {
  if (!document_->modified()) return true;
  switch (module_.ui().askSave(this, "La plantilla tiene cambios sin guardar. ¿Guardarlos?")) {
    case SaveAnswer::Save: return save();
    case SaveAnswer::Discard: return true;
    case SaveAnswer::Cancel: break;
  }
  return false;
}

void DesignerWindow::reject() {
  if (!confirmClose()) return;
  StudioSettings::setDesignerGeometry(saveGeometry());
  QDialog::reject();
}

void DesignerWindow::closeEvent(QCloseEvent* event) {
  if (!confirmClose()) {
    event->ignore();
    return;
  }
  StudioSettings::setDesignerGeometry(saveGeometry());
  // Already confirmed: accept directly so that reject() does not ask a second time.
  QDialog::accept();
  event->accept();
}

bool DesignerWindow::showPreview() {
  if (tabs_->currentIndex() != 1) {
    const QSignalBlocker once(tabs_);  // lay out once, here, not again through currentChanged
    tabs_->setCurrentIndex(1);
  }
  try {
    preview_->rebuild();
    previewStatus_->clear();
    return true;
  } catch (const std::exception& e) {
    previewStatus_->setText(errorText(e));
    return false;
  }
}

void DesignerWindow::exportPdf() {
  const auto path = module_.ui().saveFile(this, FileDialogRequest{"Archivo PDF|*.pdf", 1, "Export PDF", {}});
  if (!path) return;
  try {
    preview_->exportPdf(*path);
  } catch (const std::exception& e) {
    module_.ui().showError(this, errorText(e));
  }
}

}  // namespace fe::studio
