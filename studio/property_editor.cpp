/*
 * Builds one form row for each entry of the property table once, then shows or hides rows as the
 * selection changes rather than rebuilding the form. showComponents keeps only the named
 * components that exist, shows the rows every one of them has, and fills each row with the value
 * they share. User input goes through apply, which tries the new value on copies of all selected
 * components and makes one document edit only if every copy accepts it. The document's changed
 * signal calls refresh, which shows the same selection again, so undo and redo are reflected.
 */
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

#include <algorithm>

namespace fe::studio {

using fe::report::Component;

namespace {

QString rowTip(const PropertyRow& definition) {
  return definition.hint.isEmpty() ? definition.attribute : definition.attribute + ": " + definition.hint;
}

}  // namespace

// The definition points into the table that propertyRows keeps for the whole run, so the pointer
// never dangles.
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
  // Reserved up front so push_back never reallocates: the lambdas below keep the address of their
  // Row, which a reallocation would invalidate.
  rows_.reserve(propertyRows().size());
  for (const PropertyRow& definition : propertyRows()) {
    rows_.push_back(Row{&definition});
    Row& row = rows_.back();
    const Row* rowPtr = &row;
    switch (definition.input) {
      case PropertyInput::Shown: {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        row.input = row.widget = edit;
        break;
      }
      case PropertyInput::Line:
      case PropertyInput::File: {
        auto* edit = new QLineEdit(this);
        // Applied when editing finishes (Return or leaving the field), not on each keystroke.
        connect(edit, &QLineEdit::editingFinished, this, [this, rowPtr, edit] { apply(*rowPtr, edit->text()); });
        row.input = row.widget = edit;
        // A file row wraps the edit and a browse button in a container; the form shows the
        // container while input stays the edit.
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
            // An empty optional from the chooser leaves the value as it was.
            if (const auto file = chooseFile_(this)) apply(*rowPtr, *file);
          });
          row.widget = box;
        }
        break;
      }
      case PropertyInput::Check: {
        auto* box = new QCheckBox(this);
        // These texts match what the sheet's flag getters return, so apply's no-change test
        // compares like with like.
        connect(box, &QCheckBox::clicked, this, [this, rowPtr](bool on) { apply(*rowPtr, on ? "1" : "0"); });
        row.input = row.widget = box;
        break;
      }
      case PropertyInput::Choice:
      case PropertyInput::Pipeline:
      case PropertyInput::Sibling: {  // siblings: filled each time a component is shown
        auto* combo = new QComboBox(this);
        if (definition.input == PropertyInput::Pipeline) {
          // The empty first entry stands for no pipeline; items show user names, with the
          // component name as tooltip.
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
      case PropertyInput::Handler:
      case PropertyInput::Field: {
        auto* combo = new QComboBox(this);
        // Editable so a handler or field not in the list can be typed. Choosing from the list and
        // finishing the typed text both apply, and a repeated value makes no second edit.
        combo->setEditable(true);
        connect(combo, &QComboBox::activated, this, [this, rowPtr, combo] { apply(*rowPtr, combo->currentText()); });
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                [this, rowPtr, combo] { apply(*rowPtr, combo->currentText()); });
        row.input = row.widget = combo;
        break;
      }
    }
    row.input->setObjectName("Property " + definition.label);
    row.input->setToolTip(rowTip(definition));
    form_->addRow(definition.label, row.widget);
  }
  connect(&document_, &TemplateDocument::changed, this, &PropertyEditor::refresh);
  // Starts with no selection: every row shown but disabled.
  showComponent({});
}

PropertyEditor::~PropertyEditor() = default;

QString PropertyEditor::problem(const QString& label) const {
  for (const Row& row : rows_)
    if (row.definition->label == label && row.definition->input == PropertyInput::Handler) {
      // Reads the combo rather than the document, so it judges what the row currently shows.
      const QString value = static_cast<QComboBox*>(row.input)->currentText();
      if (!value.isEmpty() && !handlers_.contains(value))
        return "No existe el evento \"" + value + "\": al imprimir no hará nada.";
    }
  return {};
}

QStringList PropertyEditor::fieldsOf(const std::string& pipeline) const {
  QStringList names;
  // A pipeline is found by component name first, then by user name. An unknown one offers no
  // fields, and nested dataset fields are left out.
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
  // A stored name the module has no pipeline for is shown as it stands.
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

std::vector<const Component*> PropertyEditor::shownComponents() const {
  std::vector<const Component*> shown;
  for (const QString& name : components_)
    if (const Component* c = document_.report().findComponent(name.toStdString())) shown.push_back(c);
  return shown;
}

bool PropertyEditor::rowApplies(const Row& row, const std::vector<const Component*>& shown) const {
  // With several selected: the rows every one of them has, except those that name a partner of
  // one particular component or show one component's own name.
  if (shown.size() > 1 && (row.definition->input == PropertyInput::Sibling || row.definition->input == PropertyInput::Shown))
    return false;
  // With nothing shown, all_of over an empty list is true, so every row applies.
  return std::all_of(shown.begin(), shown.end(),
                     [&row](const Component* c) { return row.definition->kinds.contains(c->kind); });
}

// For two components whose texts are "A" and "B" the row shows empty; for "A" and "A" it shows
// "A".
QString PropertyEditor::commonValue(const Row& row, const std::vector<const Component*>& shown) const {
  if (shown.empty()) return {};
  const QString first = shownValue(row, *shown.front());
  for (const Component* c : shown)
    if (shownValue(row, *c) != first) return {};  // they differ: the field starts empty
  return first;
}

void PropertyEditor::showComponent(const QString& componentName) {
  showComponents(componentName.isEmpty() ? QStringList() : QStringList{componentName});
}

void PropertyEditor::showComponents(const QStringList& componentNames) {
  // Names of components that no longer exist, such as one removed by an undo, drop out here, and
  // component_ becomes the first one that remains.
  components_ = componentNames;
  const std::vector<const Component*> shown = shownComponents();
  components_.clear();
  for (const Component* c : shown) components_ << QString::fromStdString(c->name);
  component_ = components_.isEmpty() ? QString() : components_.first();
  const Component* c = shown.empty() ? nullptr : shown.front();
  // Updates are paused while every row changes, so the form is repainted once.
  setUpdatesEnabled(false);
  for (Row& row : rows_) {
    // Without a selection the sheet keeps its rows, disabled, so that it does not jump.
    form_->setRowVisible(row.widget, !c || rowApplies(row, shown));
    row.widget->setEnabled(c != nullptr);
    const QString value = commonValue(row, shown);
    // Signals are blocked, so filling an input never calls apply.
    const QSignalBlocker block(row.input);
    if (auto* edit = qobject_cast<QLineEdit*>(row.input)) edit->setText(value);
    else if (auto* box = qobject_cast<QCheckBox*>(row.input)) box->setChecked(value == "1");
    else if (auto* combo = qobject_cast<QComboBox*>(row.input)) {
      if (row.definition->input == PropertyInput::Field) {
        // Field lists come from the first component's pipeline only.
        combo->clear();
        if (c) combo->addItems(fieldsOf(c->pipeline));
      } else if (row.definition->input == PropertyInput::Sibling) {
        combo->clear();
        if (c) combo->addItems(siblingsOf(component_));
      } else if (row.definition->input == PropertyInput::Handler) {
        combo->clear();
        combo->addItems(QStringList{QString()} + handlers_);
      }
      // A value not among the items is added, since setCurrentText on a non-editable combo only
      // selects an existing item; an empty common value thus shows as an empty entry.
      if (combo->findText(value) < 0) combo->addItem(value);
      combo->setCurrentText(value);
      if (row.definition->input == PropertyInput::Handler) {
        // Marked as a binding the data lacks is marked on the page: red, with the reason.
        const QString why = problem(row.definition->label);
        combo->setStyleSheet(why.isEmpty() ? QString() : "QComboBox { color: #C00000; }");
        combo->setToolTip(why.isEmpty() ? rowTip(*row.definition) : why);
      }
    }
  }
  setUpdatesEnabled(true);
}

void PropertyEditor::apply(const Row& row, const QString& shown) {
  const std::vector<const Component*> selected = shownComponents();
  if (selected.empty() || !rowApplies(row, selected)) return;
  // For one component, an unchanged value makes no edit, so leaving a field untouched adds no undo
  // step.
  if (selected.size() == 1 && shownValue(row, *selected.front()) == shown) return;
  const QString value = row.definition->input == PropertyInput::Pipeline ? pipelineStored(shown) : shown;
  // A template names only components of the same band here; any other name would not load again.
  if (row.definition->input == PropertyInput::Sibling && !siblingsOf(component_).contains(value)) {
    refresh();
    return;
  }
  const PropertyRow& definition = *row.definition;
  // A typed place or size keeps each component on its band and the page, as dragging does: a
  // component outside them prints nothing there.
  static const QStringList geometry{"x", "y", "width", "height"};
  const bool placing = geometry.contains(definition.attribute);
  // Each component as it will be; nothing is applied unless the value suits every one of them.
  std::vector<Component> probes;
  bool changes = false;
  for (const Component* current : selected) {
    Component probe = *current;
    // The probe must not reach into the report through a shared subreport.
    if (probe.subReport) probe.subReport = std::make_shared<fe::report::SubReport>(*probe.subReport);
    if (!definition.set(probe, value)) {
      refresh();  // an invalid value is not kept; the field shows the property again
      return;
    }
    if (placing) {
      if (const fe::report::Band* band = bandHolding(document_.report(), current->name))
        keepInside(probe, *band, printableWidth(document_.report()));
      changes = changes || probe.x != current->x || probe.y != current->y || probe.width != current->width ||
                probe.height != current->height;
    } else {
      // Other properties count as changed when any component shows a different text.
      changes = changes || shownValue(row, *current) != shown;
    }
    probes.push_back(std::move(probe));
  }
  if (!changes) {
    refresh();
    return;
  }
  // One edit covers all components. Geometry takes the fitted values from the probes, while other
  // properties run the setter again on the live component, found by name; a name no longer found
  // is skipped.
  document_.edit(definition.label, [&](fe::report::Report& r) {
    for (const Component& probe : probes) {
      Component* c = r.findComponent(probe.name);
      if (!c) continue;
      if (placing) c->x = probe.x, c->y = probe.y, c->width = probe.width, c->height = probe.height;
      else definition.set(*c, value);
    }
  });
}

bool PropertyEditor::setProperty(const QString& label, const QString& value) {
  const std::vector<const Component*> shown = shownComponents();
  for (const Row& row : rows_)
    if (row.definition->label == label && (shown.empty() || rowApplies(row, shown))) {
      apply(row, value);
      return true;
    }
  return false;
}

QString PropertyEditor::property(const QString& label) const {
  const std::vector<const Component*> shown = shownComponents();
  for (const Row& row : rows_)
    if (row.definition->label == label && !shown.empty() && rowApplies(row, shown)) return commonValue(row, shown);
  return {};
}

QStringList PropertyEditor::shownProperties() const {
  QStringList labels;
  const std::vector<const Component*> shown = shownComponents();
  if (shown.empty()) return labels;
  for (const Row& row : rows_)
    if (rowApplies(row, shown)) labels << row.definition->label;
  return labels;
}

}  // namespace fe::studio
