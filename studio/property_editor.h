#pragma once
// The property editor of the layout tab: the rows of the property sheet (property_sheet.h) that
// the selected component's kind has. A change becomes one undoable edit when the field is left
// (or a box ticked, or a choice made). Pipelines are shown by their user names, with the
// component name as tooltip.

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QFormLayout;

namespace fe::report {
struct Component;
class ReportData;
}  // namespace fe::report

namespace fe::studio {

struct PropertyRow;
class TemplateDocument;

class PropertyEditor : public QWidget {
  Q_OBJECT
 public:
  PropertyEditor(TemplateDocument& document, fe::report::ReportData& data, QWidget* parent = nullptr);
  ~PropertyEditor() override;

  // Shows the properties of that component; an empty name clears the editor.
  void showComponent(const QString& componentName);
  // Several components edited together: the rows all of them have, each showing the value they
  // share (empty where they differ); a value set applies to every one of them as one step.
  void showComponents(const QStringList& componentNames);

  // Sets a property by its label as if typed and confirmed (tests and keyboard users alike).
  // False when the selected component's kind has no such property.
  bool setProperty(const QString& label, const QString& value);
  QString property(const QString& label) const;
  // The labels of the rows shown for the selected component, in order.
  QStringList shownProperties() const;

  // What the "..." button of a file row asks for a file; without it the button does nothing.
  void setFileChooser(std::function<std::optional<QString>(QWidget*)> chooser) { chooseFile_ = std::move(chooser); }
  // The print handlers the program has, which "Evento al imprimir" offers; other names are marked.
  void setPrintHandlers(QStringList names) {
    handlers_ = std::move(names);
    refresh();
  }
  // Why the row's value cannot work (an unknown print handler), empty when it can.
  QString problem(const QString& label) const;

 public slots:
  void refresh() { showComponents(components_); }

 private:
  struct Row;
  void apply(const Row& row, const QString& value);
  QStringList fieldsOf(const std::string& pipeline) const;     // what the field list offers
  QStringList siblingsOf(const QString& componentName) const;  // the other components of its band
  QString pipelineShown(const QString& stored) const;          // user name of a pipeline
  QString pipelineStored(const QString& shown) const;          // component name of a pipeline
  QString shownValue(const Row& row, const fe::report::Component& c) const;
  std::vector<const fe::report::Component*> shownComponents() const;  // those of components_ that exist
  bool rowApplies(const Row& row, const std::vector<const fe::report::Component*>& shown) const;
  QString commonValue(const Row& row, const std::vector<const fe::report::Component*>& shown) const;

  TemplateDocument& document_;
  fe::report::ReportData& data_;
  QFormLayout* form_;
  QString component_;      // the first of them, which lists of fields and partners are for
  QStringList components_;  // the components shown
  std::vector<Row> rows_;
  std::function<std::optional<QString>(QWidget*)> chooseFile_;
  QStringList handlers_;
};

}  // namespace fe::studio
