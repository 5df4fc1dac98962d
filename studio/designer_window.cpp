/*
 * Runs the modal report designer over a design module's report, with a layout tab for editing and
 * a preview tab that renders it with the module's data. One TemplateDocument wraps the report with
 * its undo stack and path. The canvas, outline, property editor, band sheet and page sheet all
 * edit through it, and the caption follows its clean state. The constructor builds the tabs before
 * the menus, because the menu actions connect to the canvas and the document. Zoom, grid, window
 * geometry and splitter state are read from StudioSettings when the window is built and written
 * back as they change or when it closes. Closing always goes through confirmClose, which may save.
 */
#include "studio/designer_window.h"

#include "common/error.h"
#include "studio/band_sheet.h"
#include "studio/binding_check.h"
#include "studio/canvas_view.h"
#include "studio/data_tree.h"
#include "studio/design_module.h"
#include "studio/designer_component.h"
#include "studio/layout_canvas.h"
#include "studio/menu_merge.h"
#include "studio/outline_tree.h"
#include "studio/page_sheet.h"
#include "studio/palette_drag.h"
#include "studio/preview_view.h"
#include "studio/property_editor.h"
#include "studio/spanish_texts.h"
#include "studio/studio_settings.h"
#include "studio/template_document.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace fe::studio {

using fe::report::ComponentKind;

namespace {

// Creates a top-level menu and records its group number under kGroupIndexProperty on the menu's
// action; the designer's own menus get 10 to 50 in the order they appear.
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
  // Read once; updateCaption adds the file name and the modified mark after it.
  baseCaption_ = module_.ppDesigner->caption;
  setWindowIcon(module_.ppDesigner->icon);
  // The last argument is true only when the template loaded without error.
  document_ = new TemplateDocument(module_.report(), QString::fromStdString(module_.ArchivoPlantilla),
                                   module_.templateLoadError().empty(), this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  menuBar_ = new QMenuBar(this);
  // Keeps the menu bar inside the dialog instead of handing it to a platform-wide menu bar.
  menuBar_->setNativeMenuBar(false);
  layout->setMenuBar(menuBar_);
  tabs_ = new QTabWidget(this);
  // Tab order matters: index 1 is the preview, which the currentChanged handler and showPreview
  // test for.
  tabs_->addTab(buildLayoutTab(), "Diseño");
  tabs_->addTab(buildPreviewTab(), "Vista previa");
  layout->addWidget(tabs_);
  buildMenus();

  // The run's menu goes in front of the designer's own, and the report-level menu stays hidden:
  // page and data settings are fixed by the module, not by the template's author.
  if (module_.ppDesigner->mergeMenu) mergeMenuBar(*menuBar_, *module_.ppDesigner->mergeMenu);
  const QList<QAction*> items = menuBar_->actions();
  if (items.size() > 4) items[4]->setVisible(false);

  // Switching to the preview tab rebuilds the preview from the current template each time.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 1) showPreview();
  });
  // cleanChanged fires when the undo stack leaves or returns to its saved state, which adds or
  // drops the " *" in the caption.
  connect(&document_->undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateCaption);
  updateCaption();
  // Undo and redo keys reach the template from any field (see eventFilter).
  qApp->installEventFilter(this);

  // This default size applies only until saved geometry is restored; with none saved, the window
  // opens maximised.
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

  splitter_ = new QSplitter(page);
  splitter_->setObjectName("LayoutSplitter");
  splitter_->setChildrenCollapsible(false);
  auto* leftTabs = new QTabWidget(splitter_);
  leftTabs->setObjectName("LeftTabs");
  dataTree_ = new DataTree(module_.reportData(), leftTabs);
  // The canvas exists before the outline, which takes it as an argument.
  canvas_ = new LayoutCanvas(*document_, nullptr);
  outline_ = new OutlineTree(*document_, *canvas_, leftTabs);
  // The addenda alone have some two hundred fields: a search box over the tree finds one.
  auto* dataPage = new QWidget(leftTabs);
  auto* dataColumn = new QVBoxLayout(dataPage);
  dataColumn->setContentsMargins(0, 0, 0, 0);
  auto* search = new QLineEdit(dataPage);
  search->setObjectName("DataSearch");
  search->setPlaceholderText("Buscar campo");
  search->setClearButtonEnabled(true);
  connect(search, &QLineEdit::textChanged, dataTree_, &DataTree::filter);
  dataColumn->addWidget(search);
  dataColumn->addWidget(dataTree_);
  leftTabs->addTab(dataPage, "Datos");
  leftTabs->addTab(outline_, "Esquema");
  canvas_->setZoom(StudioSettings::zoom());
  canvas_->setGridStep(StudioSettings::gridStep());
  canvas_->setSnapToGrid(StudioSettings::snapToGrid());
  fe::report::ReportData& data = module_.reportData();
  // Captures the module's data by reference; the module outlives this window, which holds a
  // reference to it.
  canvas_->setPipelineCaption([&data](const std::string& pipeline) {
    const fe::report::Pipeline* p = data.findPipeline(pipeline);
    return QString::fromStdString(p ? p->userName : pipeline);
  });
  canvas_->setBindingCheck([&data](const fe::report::Component& c) { return bindingProblem(data, c); });
  auto* scroll = new CanvasView(*canvas_, splitter_);
  canvasView_ = scroll;
  properties_ = new PropertyEditor(*document_, data, nullptr);
  // The image chooser starts in the template's folder.
  properties_->setFileChooser([this](QWidget* parent) {
    return module_.ui().openFile(parent, FileDialogRequest{"Imagen PNG|*.png|Todos los archivos|*.*", 1, "Imagen",
                                                           QFileInfo(document_->path()).absolutePath()});
  });
  QStringList handlers;
  // Only the handler names are listed; the handlers themselves run in the preview's engine.
  for (const auto& [name, handler] : module_.printHandlers()) handlers << QString::fromStdString(name);
  properties_->setPrintHandlers(handlers);
  propertyScroll_ = new QScrollArea(splitter_);
  auto* propertyScroll = propertyScroll_;
  propertyScroll->setObjectName("PropertyScroll");
  // The component's properties, its band's, then the page's settings, which need no selection.
  bandSheet_ = new BandSheet(*document_);
  pageSheet_ = new PageSheet(*document_);
  auto* sheets = new QWidget;
  auto* sheetsLayout = new QVBoxLayout(sheets);
  sheetsLayout->setContentsMargins(0, 0, 0, 0);
  sheetsLayout->addWidget(properties_);
  auto* pageBox = new QVBoxLayout;  // lined up with the rows above
  // The band and page sheets take the property editor's margins, so their rows line up with its
  // rows.
  pageBox->setContentsMargins(properties_->layout()->contentsMargins());
  pageBox->addWidget(bandSheet_);
  pageBox->addWidget(pageSheet_);
  sheetsLayout->addLayout(pageBox);
  sheetsLayout->addStretch(1);
  propertyScroll->setWidget(sheets);
  propertyScroll->setWidgetResizable(true);
  propertyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A first measurement; showEvent measures again once the style has settled.
  fitPropertyPanel();
  splitter_->addWidget(leftTabs);
  splitter_->addWidget(scroll);
  splitter_->addWidget(propertyScroll);
  // Only the canvas, at splitter index 1, takes extra width when the window grows.
  splitter_->setStretchFactor(1, 1);
  dataTree_->fitColumns();
  // The tree starts as wide as its names and types (within reason), the page gets the rest;
  // narrowed, the tree cuts names rather than the Tipo column.
  splitter_->setSizes({std::min(dataTree_->contentWidth() + 4, 420), 780, propertyScroll->minimumWidth()});
  const QByteArray state = StudioSettings::designerSplitter();
  // A saved splitter state overrides these starting sizes.
  if (!state.isEmpty()) splitter_->restoreState(state);
  column->addWidget(splitter_);

  const std::pair<const char*, ComponentKind> kinds[] = {
      {"Etiqueta", ComponentKind::Label},        {"Memo", ComponentKind::Memo},
      {"Texto de datos", ComponentKind::DBText}, {"Memo de datos", ComponentKind::DBMemo},
      {"Cálculo", ComponentKind::DBCalc},        {"Variable", ComponentKind::SystemVariable},
      {"Imagen", ComponentKind::Image},          {"Línea", ComponentKind::Line},
      {"Rectángulo", ComponentKind::Rectangle},  {"Subreporte", ComponentKind::SubReport}};
  for (const auto& [text, kind] : kinds) {
    QAction* action = palette->addAction(text);
    action->setObjectName(QString("Add ") + text);
    const ComponentKind k = kind;
    // Clicking an action arms the canvas to place that kind; PaletteDrag also lets its button be
    // dragged onto the page.
    connect(action, &QAction::triggered, canvas_, [this, k] { canvas_->armPlacement(k); });
    if (auto* button = qobject_cast<QToolButton*>(palette->widgetForAction(action))) PaletteDrag::enable(*button, k);
  }

  palette->addSeparator();
  zoomBox_ = new QComboBox(palette);
  zoomBox_->setObjectName("ZoomBox");
  zoomBox_->setEditable(true);
  // Typed zooms are applied but never added to the list.
  zoomBox_->setInsertPolicy(QComboBox::NoInsert);
  zoomBox_->addItems({"50 %", "75 %", "100 %", "125 %", "150 %", "200 %", "Ajustar al ancho", "Página completa"});
  zoomBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  palette->addWidget(zoomBox_);
  // A zoom of 1.25 reads as "125 %".
  zoomBox_->setEditText(QString::number(std::lround(canvas_->zoom() * 100)) + " %");
  connect(zoomBox_, &QComboBox::textActivated, this, &DesignerWindow::chooseZoom);
  // textActivated covers picks from the list; this covers a value typed and confirmed with Enter.
  connect(zoomBox_->lineEdit(), &QLineEdit::returnPressed, this, [this] { chooseZoom(zoomBox_->currentText()); });

  connect(outline_, &OutlineTree::componentChosen, this, [this, scroll](const QString& name) {
    // Scrolls so that the chosen component's centre is in view with an 80 px margin; a name with
    // no rectangle does nothing.
    if (const auto r = canvas_->componentRect(name))
      scroll->ensureVisible(static_cast<int>(r->center().x()), static_cast<int>(r->center().y()), 80, 80);
  });
  connect(canvas_, &LayoutCanvas::selectionChanged, this, [this] {
    const QStringList& selected = canvas_->selection();
    properties_->showComponents(selected);
    // The band sheet follows the first selected component, or shows nothing when the selection is
    // empty.
    bandSheet_->showBandOf(selected.isEmpty() ? QString() : selected.first());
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
  // The scroll area takes ownership of the preview widget.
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
  QAction* exportAction = bar->addAction("Exportar PDF", this, &DesignerWindow::exportPdf);
  exportAction->setObjectName("ExportPdf");
  connect(preview_, &PreviewView::pageChanged, pageLabel, [pageLabel](int index, int count) {
    // Pages are shown counting from 1; with no pages the label is blank.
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
  // The undo stack's own actions enable and disable themselves and name the edit they will undo.
  QAction* undo = document_->undoStack().createUndoAction(this, "&Deshacer");
  undo->setShortcut(QKeySequence::Undo);
  QAction* redo = document_->undoStack().createRedoAction(this, "&Rehacer");
  // Ctrl+Y as well as the platform's redo key, as in the designers integrators know.
  QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
  // Ctrl+Y is added only when the platform's redo keys lack it, so it is never bound twice.
  if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y))) redoKeys << QKeySequence(Qt::CTRL | Qt::Key_Y);
  redo->setShortcuts(redoKeys);
  edit->addAction(undo);
  edit->addAction(redo);
  edit->addSeparator();
  QAction* cut = edit->addAction("Cor&tar", QKeySequence::Cut, canvas_, &LayoutCanvas::cutSelection);
  QAction* copy = edit->addAction("&Copiar", QKeySequence::Copy, canvas_, &LayoutCanvas::copySelection);
  QAction* paste = edit->addAction("&Pegar", QKeySequence::Paste, canvas_, &LayoutCanvas::paste);
  QAction* remove = edit->addAction("&Eliminar", canvas_, &LayoutCanvas::deleteSelection);
  edit->addAction("Seleccionar &todo", QKeySequence::SelectAll, canvas_, &LayoutCanvas::selectAll);
  edit->addSeparator();
  QAction* front = edit->addAction("Traer al frente", canvas_, &LayoutCanvas::bringSelectionToFront);
  QAction* back = edit->addAction("Enviar al fondo", canvas_, &LayoutCanvas::sendSelectionToBack);
  edit->addSeparator();
  QMenu* align = edit->addMenu("&Alinear");
  using Edge = LayoutCanvas::AlignEdge;
  const std::pair<const char*, Edge> aligns[] = {{"Alinear a la izquierda", Edge::Left},
                                                 {"Alinear a la derecha", Edge::Right},
                                                 {"Alinear arriba", Edge::Top},
                                                 {"Alinear abajo", Edge::Bottom},
                                                 {"Centrar horizontalmente", Edge::CenterHorizontal},
                                                 {"Centrar verticalmente", Edge::CenterVertical},
                                                 {"Mismo ancho", Edge::Width},
                                                 {"Mismo alto", Edge::Height}};
  for (const auto& [text, edge] : aligns) {
    const Edge e = edge;
    align->addAction(text, canvas_, [this, e] { canvas_->alignSelection(e); });
  }
  align->addSeparator();
  align->addAction("Distribuir horizontalmente", canvas_, [this] { canvas_->distributeSelection(Qt::Horizontal); });
  align->addAction("Distribuir verticalmente", canvas_, [this] { canvas_->distributeSelection(Qt::Vertical); });
  // nullptr: a separator in the context menu.
  canvas_->setContextActions({cut, copy, paste, remove, nullptr, front, back, nullptr, align->menuAction()});

  QMenu* view = addGroupMenu(menuBar_, "&Ver", 30);
  // Each step multiplies or divides the zoom by 1.25, e.g. 100 % to 125 % to 156 %.
  view->addAction("Acercar", QKeySequence::ZoomIn, this, [this] { applyZoom(canvas_->zoom() * 1.25); });
  view->addAction("Alejar", QKeySequence::ZoomOut, this, [this] { applyZoom(canvas_->zoom() / 1.25); });
  view->addAction("Tamaño real", this, [this] { applyZoom(1.0); });
  view->addAction("Ajustar al ancho", this, [this] { applyZoom(canvasView_->fitWidthZoom()); });
  view->addAction("Página completa", this, [this] { applyZoom(canvasView_->fitPageZoom()); });
  view->addSeparator();
  QAction* snap = view->addAction("Ajustar a la cuadrícula");
  snap->setCheckable(true);
  snap->setChecked(canvas_->snapToGrid());
  connect(snap, &QAction::toggled, this, [this](bool on) {
    canvas_->setSnapToGrid(on);
    StudioSettings::setSnapToGrid(on);
  });
  // The active size is ticked: one of the three, as radio items.
  auto* gridSizes = new QActionGroup(view);
  for (double step : {1.0, 2.5, 5.0}) {
    QAction* size = view->addAction(QString("Cuadrícula de %1 mm").arg(step), this, [this, step] {
      canvas_->setGridStep(step);
      StudioSettings::setGridStep(step);
    });
    size->setCheckable(true);
    // Ticked by exact equality: a stored step of 2.5 ticks "Cuadrícula de 2.5 mm", and a stored
    // value outside the three ticks none.
    size->setChecked(canvas_->gridStep() == step);
    gridSizes->addAction(size);
  }

  reportMenu_ = addGroupMenu(menuBar_, "&Reporte", 40);
  reportMenu_->addAction("Título y resumen", this, [this] {
    // Title and summary are switched together, as one undoable edit.
    document_->edit("Título y resumen", [](fe::report::Report& r) {
      const bool on = !r.body.hasTitle;
      r.body.hasTitle = r.body.hasSummary = on;
      // Turned on with no height yet, both bands start 15 high so they can be seen and selected.
      if (on && r.body.title.height == 0) r.body.title.height = r.body.summary.height = 15;
    });
  });
  reportMenu_->addAction("Encabezado y pie de página", this, [this] {
    document_->edit("Encabezado y pie de página",
                    [](fe::report::Report& r) { r.hasPageHeader = r.hasPageFooter = !r.hasPageHeader; });
  });
  reportMenu_->addAction("Orientación horizontal", this, [this] {
    document_->edit("Orientación", [](fe::report::Report& r) { r.page.landscape = !r.page.landscape; });
  });

  QMenu* help = addGroupMenu(menuBar_, "A&yuda", 50);
  help->addAction("Acerca del diseñador", this,
                  [this] { module_.ui().showMessage(this, "Diseñador de formatos de FormatStudio"); });
}

void DesignerWindow::fitPropertyPanel() {
  // The sheet is as wide as its widest row: labels and values never run off the edge, and
  // tabbing through the rows never scrolls the labels away. Measured again once the window is
  // shown, when the style has settled the fonts and frames.
  propertyScroll_->setMinimumWidth(
      std::max({properties_->minimumSizeHint().width(), bandSheet_->minimumSizeHint().width(),
                pageSheet_->minimumSizeHint().width()}) +
      propertyScroll_->verticalScrollBar()->sizeHint().width() + 2 * propertyScroll_->frameWidth());
}

void DesignerWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  fitPropertyPanel();
}

// The zoom read back from the canvas goes to the preview, the settings and the box, so all four
// show what the canvas took.
void DesignerWindow::applyZoom(double zoom) {
  canvas_->setZoom(zoom);
  preview_->setZoom(canvas_->zoom());
  StudioSettings::setZoom(canvas_->zoom());
  // Keeps the box's signals quiet while its text is rewritten.
  const QSignalBlocker block(zoomBox_);
  zoomBox_->setEditText(QString::number(std::lround(canvas_->zoom() * 100)) + " %");
}

void DesignerWindow::chooseZoom(const QString& choice) {
  if (choice == "Ajustar al ancho") return applyZoom(canvasView_->fitWidthZoom());
  if (choice == "Página completa") return applyZoom(canvasView_->fitPageZoom());
  bool ok = false;
  // "150 %" becomes 150, so a zoom of 1.5; text that does not parse, or zero or less, reapplies
  // the current zoom and redisplays it.
  const double percent = QString(choice).remove('%').trimmed().toDouble(&ok);
  applyZoom(ok && percent > 0 ? percent / 100 : canvas_->zoom());  // nonsense shows the zoom again
}

void DesignerWindow::updateCaption() {
  const QString name = QFileInfo(document_->path()).fileName();
  // For example, the base caption followed by " - factura.xml *" while there are unsaved changes.
  setWindowTitle(baseCaption_ + (name.isEmpty() ? QString() : " - " + name) + (document_->modified() ? " *" : ""));
}

// Errors are shown here and reported as false, so callers such as confirmClose keep the window
// open; the caption is refreshed because the path may have changed.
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
  // A template with no path yet goes through Save As.
  if (document_->path().isEmpty()) return saveAs();
  // The run kept the built-in layout because this file could not be read; writing over it
  // unasked would destroy the only copy of someone's template.
  if (!module_.templateLoadError().empty() && document_->path().toStdString() == module_.ArchivoPlantilla &&
      !module_.ui().confirm(this, "No se pudo leer la plantilla \"" + document_->path() + "\":\n" +
                                      spanishSystemMessages(QString::fromStdString(module_.templateLoadError())) +
                                      "\n\n¿Reemplazarla con el diseño actual?"))
    return false;
  return writeTo(document_->path());
}

bool DesignerWindow::saveAs() {
  const auto path =
      module_.ui().saveFile(this, FileDialogRequest{"Plantilla de reporte|*.xml;*.rtm|Todos los archivos|*.*", 1,
                                                    "Guardar como", QFileInfo(document_->path()).absolutePath()});
  // A cancelled dialog counts as not saved.
  if (!path) return false;
  // A name typed without extension gets the templates' own, as the dialog's filter suggests.
  QString target = *path;
  // "formato" is saved as "formato.xml"; "formato.rtm" keeps its own suffix.
  if (QFileInfo(target).suffix().isEmpty()) target += ".xml";
  return writeTo(target);
}

bool DesignerWindow::confirmClose() {
  if (!document_->modified()) return true;
  switch (module_.ui().askSave(this, "La plantilla tiene cambios sin guardar. ¿Guardarlos?")) {
    case SaveAnswer::Save:
      // The window closes only if the save really succeeds; a failed or cancelled save keeps it
      // open.
      return save();
    case SaveAnswer::Discard:
      return true;
    case SaveAnswer::Cancel:
      break;
  }
  return false;
}

// Asks about unsaved changes first and stays open if the answer is Cancel or saving fails.
void DesignerWindow::reject() {
  if (!confirmClose()) return;
  rememberLayout();
  QDialog::reject();
}

// Called only on the way out, after the close has been confirmed.
void DesignerWindow::rememberLayout() {
  StudioSettings::setDesignerGeometry(saveGeometry());
  StudioSettings::setDesignerSplitter(splitter_->saveState());
}

// Installed on the whole application, so it sees every object's events; only line edits inside
// this window are touched.
bool DesignerWindow::eventFilter(QObject* watched, QEvent* event) {
  // A text field claims Ctrl+Z and Ctrl+Y for its own text even when it has nothing to undo, which
  // after Tab into a property field is almost always: the keys then undo the template's last edit,
  // as the Edit menu promises. A field whose text is being edited keeps them.
  if (event->type() == QEvent::ShortcutOverride)
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->window() == this) {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool undo = key->matches(QKeySequence::Undo);
      // Ctrl+Y is tested on its own because the platform's redo keys may not include it; it
      // matches the shortcut added in buildMenus.
      const bool redo = key->matches(QKeySequence::Redo) || key->keyCombination() == (Qt::CTRL | Qt::Key_Y);
      if ((undo && !edit->isUndoAvailable()) || (redo && !edit->isRedoAvailable())) {
        // Ignoring the ShortcutOverride lets the key fall through to the menu's undo or redo
        // action instead of the field.
        event->ignore();
        return true;
      }
    }
  return QDialog::eventFilter(watched, event);
}

void DesignerWindow::keyPressEvent(QKeyEvent* event) {
  // Esc belongs to the page (cancel a placement, drop the selection), never to closing the
  // designer, which goes through Archivo > Cerrar or the window's close button.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    canvas_->cancelOrDeselect();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Handles the window's close button and Archivo > Cerrar; declining keeps the window open.
void DesignerWindow::closeEvent(QCloseEvent* event) {
  if (!confirmClose()) {
    event->ignore();
    return;
  }
  rememberLayout();
  // Already confirmed: accept directly so that reject() does not ask a second time.
  QDialog::accept();
  event->accept();
}

// Returns whether the preview could be built. A failure is shown in the status line instead of a
// dialog, and previewOk_ then keeps the export from running.
bool DesignerWindow::showPreview() {
  if (tabs_->currentIndex() != 1) {
    // Without the blocker, changing the tab would call showPreview again through currentChanged
    // and build the preview twice.
    const QSignalBlocker once(tabs_);  // lay out once, here, not again through currentChanged
    tabs_->setCurrentIndex(1);
  }
  try {
    preview_->rebuild();
    previewStatus_->clear();
    previewOk_ = true;
    preview_->setFocus();  // PgUp, PgDn, Home and End turn its pages
  } catch (const std::exception& e) {
    previewStatus_->setText(errorText(e));
    previewOk_ = false;
  }
  return previewOk_;
}

void DesignerWindow::exportPdf() {
  // A failed preview has no pages to write: a blank PDF would pass for a finished one.
  if (!previewOk_ || preview_->pageCount() == 0) {
    module_.ui().showError(this, "La vista previa no se pudo generar; corrija el error antes de exportar el PDF.");
    return;
  }
  auto path = module_.ui().saveFile(this, FileDialogRequest{"Archivo PDF|*.pdf", 1, "Exportar PDF", {}});
  if (!path) return;
  // "factura" becomes "factura.pdf"; "Factura.PDF" is kept as typed.
  if (!path->endsWith(".pdf", Qt::CaseInsensitive)) *path += ".pdf";
  try {
    preview_->exportPdf(*path);
  } catch (const std::exception& e) {
    module_.ui().showError(this, errorText(e));
    return;
  }
  module_.ui().showMessage(this,
                           "PDF guardado en \"" + QDir::toNativeSeparators(QFileInfo(*path).absoluteFilePath()) + "\"");
}

}  // namespace fe::studio
