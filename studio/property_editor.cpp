#include "studio/property_editor.h"

#include "report/data/dataset.h"
#include "report/data/report_data.h"
#include "report/render/report_model.h"
#include "studio/property_sheet.h"
#include "studio/report_tree.h"
#include "studio/template_document.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace fe::studio {

using fe::report::Component;

struct PropertyEditor::Row {
  const PropertyRow* definition;
  QWidget* widget = nullptr;  // what the form shows
  QWidget* input = nullptr;   // the line edit, box or list inside it
};

PropertyEditor::PropertyEditor(TemplateDocument& document, fe::report::ReportData& data, QWidget* parent)
    : QWidget(parent), document_(document), data_(data) {
  setObjectName("PropertyEditor");
  form_ = new QFormLayout(this);
  form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  rows_.reserve(propertyRows().size());
  for (const PropertyRow& definition : propertyRows()) {
    rows_.push_back(Row{&definition});
    Row& row = rows_.back();
    const Row* rowPtr = &row;
    switch (definition.input) {
      case PropertyInput::Line:
      case PropertyInput::File: {
        auto* edit = new QLineEdit(this);
        connect(edit, &QLineEdit::editingFinished, this, [this, rowPtr, edit] { apply(*rowPtr, edit->text()); });
        row.input = row.widget = edit;
        if (definition.input == PropertyInput::File) {
          auto* box = new QWidget(this);
          auto* line = new QHBoxLayout(box);
          line->setContentsMargins(0, 0, 0, 0);
          line->addWidget(edit);
          auto* browse = new QToolButton(box);
          browse->setText("...");
          browse->setObjectName("Browse " + definition.label);
          line->addWidget(browse);
          connect(browse, &QToolButton::clicked, this, [this, rowPtr] {
            if (!chooseFile_) return;
            if (const auto file = chooseFile_(this)) apply(*rowPtr, *file);
          });
          row.widget = box;
        }
        break;
      }
      case PropertyInput::Check: {
        auto* box = new QCheckBox(this);
        connect(box, &QCheckBox::clicked, this, [this, rowPtr](bool on) { apply(*rowPtr, on ? "1" : "0"); });
        row.input = row.widget = box;
        break;
      }
      case PropertyInput::Choice:
      case PropertyInput::Pipeline:
      case PropertyInput::Sibling: {  // siblings: filled each time a component is shown
        auto* combo = new QComboBox(this);
        if (definition.input == PropertyInput::Pipeline) {
          combo->addItem("");
          for (const auto& p : data_.pipelines()) {
            combo->addItem(QString::fromStdString(p.userName));
            combo->setItemData(combo->count() - 1, QString::fromStdString(p.name), Qt::ToolTipRole);
          }
        } else {
          combo->addItems(definition.choices);
        }
        connect(combo, &QComboBox::activated, this, [this, rowPtr, combo] { apply(*rowPtr, combo->currentText()); });
        row.input = row.widget = combo;
        break;
      }
      case PropertyInput::Field: {
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        connect(combo, &QComboBox::activated, this, [this, rowPtr, combo] { apply(*rowPtr, combo->currentText()); });
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                [this, rowPtr, combo] { apply(*rowPtr, combo->currentText()); });
        row.input = row.widget = combo;
        break;
      }
    }
    row.input->setObjectName("Property " + definition.label);
    row.input->setToolTip(definition.attribute);
    form_->addRow(definition.label, row.widget);
  }
  connect(&document_, &TemplateDocument::changed, this, &PropertyEditor::refresh);
  showComponent({});
}

PropertyEditor::~PropertyEditor() = default;

QStringList PropertyEditor::fieldsOf(const std::string& pipeline) const {
  QStringList names;
  const fe::report::Pipeline* p = data_.findPipeline(pipeline);
  if (!p) p = data_.findPipelineByUserName(pipeline);
  if (!p) return names;
  const fe::report::Dataset& ds = p->dataset();
  for (int i = 0; i < ds.fieldCount(); ++i)
    if (ds.field(i).dataType() != fe::report::FieldType::Dataset)
      names << QString::fromStdString(ds.field(i).fieldName());
  return names;
}

QStringList PropertyEditor::siblingsOf(const QString& componentName) const {
  QStringList names{QString()};  // moves with no particular component
  const fe::report::Band* band = bandHolding(document_.report(), componentName.toStdString());
  if (!band) return names;
  for (const Component& c : band->components)
    if (QString::fromStdString(c.name) != componentName) names << QString::fromStdString(c.name);
  return names;
}

QString PropertyEditor::pipelineShown(const QString& stored) const {
  const fe::report::Pipeline* p = data_.findPipeline(stored.toStdString());
  return p ? QString::fromStdString(p->userName) : stored;
}

QString PropertyEditor::pipelineStored(const QString& shown) const {
  // Templates name pipelines by component name, as the ones FormatEngine ships do; a name the
  // module does not know is kept as typed.
  const fe::report::Pipeline* p = data_.findPipelineByUserName(shown.toStdString());
  return p ? QString::fromStdString(p->name) : shown;
}

QString PropertyEditor::shownValue(const Row& row, const Component& c) const {
  const QString value = row.definition->get(c);
  return row.definition->input == PropertyInput::Pipeline ? pipelineShown(value) : value;
}

void PropertyEditor::showComponent(const QString& componentName) {
  component_ = componentName;
  const Component* c =
      componentName.isEmpty() ? nullptr : document_.report().findComponent(componentName.toStdString());
  if (!c) component_.clear();
  setUpdatesEnabled(false);
  for (Row& row : rows_) {
    // Without a selection the sheet keeps its rows, disabled, so that it does not jump.
    form_->setRowVisible(row.widget, !c || row.definition->kinds.contains(c->kind));
    row.widget->setEnabled(c != nullptr);
    const QString value = c ? shownValue(row, *c) : QString();
    const QSignalBlocker block(row.input);
    if (auto* edit = qobject_cast<QLineEdit*>(row.input)) edit->setText(value);
    else if (auto* box = qobject_cast<QCheckBox*>(row.input)) box->setChecked(value == "1");
    else if (auto* combo = qobject_cast<QComboBox*>(row.input)) {
      if (row.definition->input == PropertyInput::Field) {
        combo->clear();
        if (c) combo->addItems(fieldsOf(c->pipeline));
      } else if (row.definition->input == PropertyInput::Sibling) {
        combo->clear();
        if (c) combo->addItems(siblingsOf(component_));
      }
      if (combo->findText(value) < 0) combo->addItem(value);
      combo->setCurrentText(value);
    }
  }
  setUpdatesEnabled(true);
}

void PropertyEditor::apply(const Row& row, const QString& shown) {
  if (component_.isEmpty()) return;
  Component* current = document_.report().findComponent(component_.toStdString());
  if (!current || !row.definition->kinds.contains(current->kind) || shownValue(row, *current) == shown) return;
  const QString value = row.definition->input == PropertyInput::Pipeline ? pipelineStored(shown) : shown;
  // A template names only components of the same band here; any other name would not load again.
  if (row.definition->input == PropertyInput::Sibling && !siblingsOf(component_).contains(value)) {
    refresh();
    return;
  }
  Component probe = *current;
  // The probe must not reach into the report through a shared subreport.
  if (probe.subReport) probe.subReport = std::make_shared<fe::report::SubReport>(*probe.subReport);
  if (!row.definition->set(probe, value)) {
    refresh();  // an invalid value is not kept; the field shows the property again
    return;
  }
  const std::string name = component_.toStdString();
  const PropertyRow& definition = *row.definition;
  document_.edit(definition.label, [&](fe::report::Report& r) {
    if (Component* c = r.findComponent(name)) definition.set(*c, value);
  });
}

bool PropertyEditor::setProperty(const QString& label, const QString& value) {
  const Component* c = component_.isEmpty() ? nullptr : document_.report().findComponent(component_.toStdString());
  for (const Row& row : rows_)
    if (row.definition->label == label && (!c || row.definition->kinds.contains(c->kind))) {
      apply(row, value);
      return true;
    }
  return false;
}

QString PropertyEditor::property(const QString& label) const {
  if (component_.isEmpty()) return {};
  const Component* c = document_.report().findComponent(component_.toStdString());
  for (const Row& row : rows_)
    if (row.definition->label == label && c && row.definition->kinds.contains(c->kind)) return shownValue(row, *c);
  return {};
}

QStringList PropertyEditor::shownProperties() const {
  QStringList labels;
  const Component* c = component_.isEmpty() ? nullptr : document_.report().findComponent(component_.toStdString());
  if (!c) return labels;
  for (const Row& row : rows_)
    if (row.definition->kinds.contains(c->kind)) labels << row.definition->label;
  return labels;
}

}  // namespace fe::studio
