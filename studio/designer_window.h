#pragma once
// The report designer window of a design run: layout tab (palette, data tree, page, properties)
// and preview tab, with the menus File, Edit, View, Report and Help behind the merged help item.
// It edits the module's report in place and saves it to the run's template path.

#include <QDialog>

class QMenu;
class QMenuBar;
class QTabWidget;
class QComboBox;
class QLabel;
class QScrollArea;
class QSplitter;

namespace fe::studio {

class BandSheet;
class DataTree;
class DesignModule;
class LayoutCanvas;
class PageSheet;
class OutlineTree;
class CanvasView;
class PreviewView;
class PropertyEditor;
class TemplateDocument;

class DesignerWindow : public QDialog {
  Q_OBJECT
 public:
  explicit DesignerWindow(DesignModule& module, QWidget* parent = nullptr);
  ~DesignerWindow() override;

  QMenuBar* menuBar() const { return menuBar_; }
  QMenu* reportMenu() const { return reportMenu_; }
  QTabWidget* tabs() const { return tabs_; }
  DataTree* dataTree() const { return dataTree_; }
  LayoutCanvas* canvas() const { return canvas_; }
  PropertyEditor* properties() const { return properties_; }
  PageSheet* pageSheet() const { return pageSheet_; }
  BandSheet* bandSheet() const { return bandSheet_; }
  PreviewView* preview() const { return preview_; }
  CanvasView* canvasView() const { return canvasView_; }
  OutlineTree* outline() const { return outline_; }
  TemplateDocument& document() const { return *document_; }

  // File menu. Both return false when nothing was written (cancelled, or an error shown).
  bool save();
  bool saveAs();
  // Asks about unsaved changes; false when the person chose to stay.
  bool confirmClose();

  // Shows the preview tab, laying the report out again; false when the layout failed (the error
  // is shown in the preview tab's status line).
  bool showPreview();
  void exportPdf();

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildMenus();
  QWidget* buildLayoutTab();
  QWidget* buildPreviewTab();
  void updateCaption();
  void rememberLayout();
  void fitPropertyPanel();  // the property panel at least as wide as the sheet's widest row
  // Sets the zoom of page and preview (clamped), keeps it in the settings and shows it in the box.
  void applyZoom(double zoom);
  void chooseZoom(const QString& choice);  // "150 %", "Ajustar al ancho", "Página completa"  // window geometry and
                                           // splitter positions, for the next run
  bool writeTo(const QString& path);

  DesignModule& module_;
  TemplateDocument* document_;
  QMenuBar* menuBar_;
  QMenu* reportMenu_ = nullptr;
  QTabWidget* tabs_;
  DataTree* dataTree_ = nullptr;
  LayoutCanvas* canvas_ = nullptr;
  OutlineTree* outline_ = nullptr;
  CanvasView* canvasView_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QScrollArea* propertyScroll_ = nullptr;
  PropertyEditor* properties_ = nullptr;
  PageSheet* pageSheet_ = nullptr;
  BandSheet* bandSheet_ = nullptr;
  PreviewView* preview_ = nullptr;
  QLabel* previewStatus_ = nullptr;
  bool previewOk_ = false;
  QSplitter* splitter_ = nullptr;
  QString baseCaption_;
};

}  // namespace fe::studio
