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

  // Shows the properties of that component; an empty name (or several selected) clears the editor.
  void showComponent(const QString& componentName);

  // Sets a property by its label as if typed and confirmed (tests and keyboard users alike).
  // False when the selected component's kind has no such property.
  bool setProperty(const QString& label, const QString& value);
  QString property(const QString& label) const;
  // The labels of the rows shown for the selected component, in order.
  QStringList shownProperties() const;

  // What the "..." button of a file row asks for a file; without it the button does nothing.
  void setFileChooser(std::function<std::optional<QString>(QWidget*)> chooser) { chooseFile_ = std::move(chooser); }

 public slots:
  void refresh() { showComponent(component_); }

 private:
  struct Row;
  void apply(const Row& row, const QString& value);
  QStringList fieldsOf(const std::string& pipeline) const;     // what the field list offers
  QStringList siblingsOf(const QString& componentName) const;  // the other components of its band
  QString pipelineShown(const QString& stored) const;          // user name of a pipeline
  QString pipelineStored(const QString& shown) const;          // component name of a pipeline
  QString shownValue(const Row& row, const fe::report::Component& c) const;

  TemplateDocument& document_;
  fe::report::ReportData& data_;
  QFormLayout* form_;
  QString component_;
  std::vector<Row> rows_;
  std::function<std::optional<QString>(QWidget*)> chooseFile_;
};

}  // namespace fe::studio
