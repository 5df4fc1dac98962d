#pragma once
// The report designer window of a design run: layout tab (palette, data tree, page, properties)
// and preview tab, with the menus File, Edit, View, Report and Help behind the merged help item.
// It edits the module's report in place and saves it to the run's template path.

#include <QDialog>

class QMenu;
class QMenuBar;
class QTabWidget;
class QLabel;

namespace fe::studio {

class DataTree;
class DesignModule;
class LayoutCanvas;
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
  PreviewView* preview() const { return preview_; }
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

 private:
  void buildMenus();
  QWidget* buildLayoutTab();
  QWidget* buildPreviewTab();
  void updateCaption();
  bool writeTo(const QString& path);

  DesignModule& module_;
  TemplateDocument* document_;
  QMenuBar* menuBar_;
  QMenu* reportMenu_ = nullptr;
  QTabWidget* tabs_;
  DataTree* dataTree_ = nullptr;
  LayoutCanvas* canvas_ = nullptr;
  PropertyEditor* properties_ = nullptr;
  PreviewView* preview_ = nullptr;
  QLabel* previewStatus_ = nullptr;
  QString baseCaption_;
};

}  // namespace fe::studio
