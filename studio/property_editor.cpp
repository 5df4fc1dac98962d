#include "studio/property_editor.h"

#include "report/data/dataset.h"
#include "report/data/report_data.h"
#include "report/render/report_model.h"
#include "studio/template_document.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace fe::studio {

using fe::report::Align;
using fe::report::Component;

namespace {

// Field: an editable list of the fields of the component's pipeline.
enum class Editor { Line, Check, Choice, Field };

QString mm(double value) { return QString::number(value, 'f', 2); }

QString colourText(uint32_t argb) { return QColor::fromRgba(argb).name().toUpper(); }

bool parseColour(const QString& text, uint32_t& out) {
  const QColor colour(text.trimmed());
  if (!colour.isValid()) return false;
  out = 0xFF000000u | (colour.rgb() & 0xFFFFFFu);
  return true;
}

bool parseMm(const QString& text, double& out) {
  bool ok = false;
  const double value = QString(text).replace(',', '.').toDouble(&ok);
  if (!ok || value < 0 || value > 10000) return false;
  out = value;
  return true;
}

}  // namespace

struct PropertyEditor::Row {
  Row(QString l, Editor e, std::function<QString(const Component&)> g,
      std::function<bool(Component&, const QString&)> s, QStringList c = {})
      : label(std::move(l)), editor(e), get(std::move(g)), set(std::move(s)), choices(std::move(c)) {}
  QString label;
  Editor editor;
  std::function<QString(const Component&)> get;
  // Applies a value; false when the value is not valid for the property (the edit is dropped).
  std::function<bool(Component&, const QString&)> set;
  QStringList choices;  // Choice only
  QWidget* widget = nullptr;
};

PropertyEditor::PropertyEditor(TemplateDocument& document, fe::report::ReportData& data, QWidget* parent)
    : QWidget(parent), document_(document), data_(data) {
  setObjectName("PropertyEditor");
  form_ = new QFormLayout(this);
  QStringList pipelines{""};
  for (const auto& p : data_.pipelines()) pipelines << QString::fromStdString(p.name);
  const QStringList aligns{"Izquierda", "Centro", "Derecha"};

  auto text = [](auto member) {
    return [member](const Component& c) { return QString::fromStdString(c.*member); };
  };
  auto setText = [](auto member) {
    return [member](Component& c, const QString& v) { c.*member = v.toStdString(); return true; };
  };
  auto measure = [](double Component::*member) {
    return std::make_pair([member](const Component& c) { return mm(c.*member); },
                          [member](Component& c, const QString& v) { return parseMm(v, c.*member); });
  };
  auto flag = [](bool Component::*member) {
    return std::make_pair([member](const Component& c) { return QString(c.*member ? "1" : "0"); },
                          [member](Component& c, const QString& v) { c.*member = v == "1"; return true; });
  };
  const auto [getX, setX] = measure(&Component::x);
  const auto [getY, setY] = measure(&Component::y);
  const auto [getW, setW] = measure(&Component::width);
  const auto [getH, setH] = measure(&Component::height);
  const auto [getStretch, setStretch] = flag(&Component::stretch);
  const auto [getWrap, setWrap] = flag(&Component::wordWrap);
  const auto [getVisible, setVisible] = flag(&Component::visible);

  rows_ = {
      {"Nombre", Editor::Line, text(&Component::userName), setText(&Component::userName)},
      {"Texto", Editor::Line, text(&Component::text), setText(&Component::text)},
      {"Fuente", Editor::Line, [](const Component& c) { return QString::fromStdString(c.font.family); },
       [](Component& c, const QString& v) { c.font.family = v.toStdString(); return !v.trimmed().isEmpty(); }},
      {"Tamaño", Editor::Line, [](const Component& c) { return QString::number(c.font.size); },
       [](Component& c, const QString& v) { return parseMm(v, c.font.size) && c.font.size > 0; }},
      {"Negrita", Editor::Check, [](const Component& c) { return QString(c.font.bold ? "1" : "0"); },
       [](Component& c, const QString& v) { c.font.bold = v == "1"; return true; }},
      {"Cursiva", Editor::Check, [](const Component& c) { return QString(c.font.italic ? "1" : "0"); },
       [](Component& c, const QString& v) { c.font.italic = v == "1"; return true; }},
      {"Alineación", Editor::Choice, [aligns](const Component& c) { return aligns[static_cast<int>(c.align)]; },
       [aligns](Component& c, const QString& v) {
         const auto index = aligns.indexOf(v);
         if (index < 0) return false;
         c.align = static_cast<Align>(index);
         return true;
       },
       aligns},
      {"Color", Editor::Line, [](const Component& c) { return colourText(c.font.color); },
       [](Component& c, const QString& v) { return parseColour(v, c.font.color); }},
      {"Fondo", Editor::Line,
       [](const Component& c) { return c.transparent ? QString() : colourText(c.backColor); },
       [](Component& c, const QString& v) {
         c.transparent = v.trimmed().isEmpty();
         return c.transparent || parseColour(v, c.backColor);
       }},
      {"Color de línea", Editor::Line, [](const Component& c) { return colourText(c.penColor); },
       [](Component& c, const QString& v) { return parseColour(v, c.penColor); }},
      {"Grosor de línea", Editor::Line, [](const Component& c) { return mm(c.penWidth); },
       [](Component& c, const QString& v) { return parseMm(v, c.penWidth); }},
      {"Pipeline", Editor::Choice, text(&Component::pipeline), setText(&Component::pipeline), pipelines},
      {"Campo", Editor::Field, text(&Component::field), setText(&Component::field)},
      {"Formato", Editor::Line, text(&Component::displayFormat), setText(&Component::displayFormat)},
      {"Ajustar alto", Editor::Check, getStretch, setStretch},
      {"Dividir líneas", Editor::Check, getWrap, setWrap},
      {"Visible", Editor::Check, getVisible, setVisible},
      {"Evento al imprimir", Editor::Line, text(&Component::onPrint), setText(&Component::onPrint)},
      {"Izquierda (mm)", Editor::Line, getX, setX},
      {"Arriba (mm)", Editor::Line, getY, setY},
      {"Ancho (mm)", Editor::Line, getW, setW},
      {"Alto (mm)", Editor::Line, getH, setH},
  };

  for (Row& row : rows_) {
    const Row* rowPtr = &row;
    switch (row.editor) {
      case Editor::Line: {
        auto* edit = new QLineEdit(this);
        connect(edit, &QLineEdit::editingFinished, this, [this, rowPtr, edit] { apply(*rowPtr, edit->text()); });
        row.widget = edit;
        break;
      }
      case Editor::Check: {
        auto* box = new QCheckBox(this);
        connect(box, &QCheckBox::clicked, this, [this, rowPtr](bool on) { apply(*rowPtr, on ? "1" : "0"); });
        row.widget = box;
        break;
      }
      case Editor::Choice: {
        auto* combo = new QComboBox(this);
        combo->addItems(row.choices);
        connect(combo, &QComboBox::activated, this, [this, rowPtr, combo] { apply(*rowPtr, combo->currentText()); });
        row.widget = combo;
        break;
      }
      case Editor::Field: {
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        connect(combo, &QComboBox::activated, this, [this, rowPtr, combo] { apply(*rowPtr, combo->currentText()); });
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                [this, rowPtr, combo] { apply(*rowPtr, combo->currentText()); });
        row.widget = combo;
        break;
      }
    }
    row.widget->setObjectName("Property " + row.label);
    form_->addRow(row.label, row.widget);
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
    if (ds.field(i).dataType() != fe::report::FieldType::Dataset) names << QString::fromStdString(ds.field(i).fieldName());
  return names;
}

void PropertyEditor::showComponent(const QString& componentName) {
  component_ = componentName;
  const Component* c = componentName.isEmpty() ? nullptr : document_.report().findComponent(componentName.toStdString());
  if (!c) component_.clear();
  for (Row& row : rows_) {
    row.widget->setEnabled(c != nullptr);
    const QString value = c ? row.get(*c) : QString();
    const QSignalBlocker block(row.widget);
    if (auto* edit = qobject_cast<QLineEdit*>(row.widget)) edit->setText(value);
    else if (auto* box = qobject_cast<QCheckBox*>(row.widget)) box->setChecked(value == "1");
    else if (auto* combo = qobject_cast<QComboBox*>(row.widget)) {
      if (row.editor == Editor::Field) {
        combo->clear();
        if (c) combo->addItems(fieldsOf(c->pipeline));
      }
      if (combo->findText(value) < 0) combo->addItem(value);
      combo->setCurrentText(value);
    }
  }
}

void PropertyEditor::apply(const Row& row, const QString& value) {
  if (component_.isEmpty()) return;
  Component* current = document_.report().findComponent(component_.toStdString());
  if (!current || row.get(*current) == value) return;
  Component probe = *current;
  if (!row.set(probe, value)) {
    refresh();  // an invalid value is not kept; the field shows the property again
    return;
  }
  const std::string name = component_.toStdString();
  document_.edit(row.label, [&](fe::report::Report& r) {
    if (Component* c = r.findComponent(name)) row.set(*c, value);
  });
}

bool PropertyEditor::setProperty(const QString& label, const QString& value) {
  for (const Row& row : rows_)
    if (row.label == label) {
      apply(row, value);
      return true;
    }
  return false;
}

QString PropertyEditor::property(const QString& label) const {
  if (component_.isEmpty()) return {};
  const Component* c = document_.report().findComponent(component_.toStdString());
  for (const Row& row : rows_)
    if (row.label == label && c) return row.get(*c);
  return {};
}

}  // namespace fe::studio
