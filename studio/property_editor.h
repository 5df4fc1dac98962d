#pragma once
// The property editor of the layout tab: the selected component's text, font, size, style,
// alignment, colours, pipeline and field, display format, stretch, print-event handler, position
// and size. A change becomes one undoable edit when the field is left (or a box ticked).

#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QFormLayout;

namespace fe::report {
struct Component;
class ReportData;
}  // namespace fe::report

namespace fe::studio {

class TemplateDocument;

class PropertyEditor : public QWidget {
  Q_OBJECT
 public:
  PropertyEditor(TemplateDocument& document, fe::report::ReportData& data, QWidget* parent = nullptr);
  ~PropertyEditor() override;

  // Shows the properties of that component; an empty name (or several selected) clears the editor.
  void showComponent(const QString& componentName);

  // Sets a property by its label as if typed and confirmed (tests and keyboard users alike).
  bool setProperty(const QString& label, const QString& value);
  QString property(const QString& label) const;

 public slots:
  void refresh() { showComponent(component_); }

 private:
  struct Row;
  void apply(const Row& row, const QString& value);
  QStringList fieldsOf(const std::string& pipeline) const;  // what the field list offers

  TemplateDocument& document_;
  fe::report::ReportData& data_;
  QFormLayout* form_;
  QString component_;
  std::vector<Row> rows_;
};

}  // namespace fe::studio
