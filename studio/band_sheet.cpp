/*
 * Keeps three editors in step with the band that holds a chosen component, and turns each edit
 * into one document edit. showBandOf finds the band again from the component name through
 * slotHolding and fills the editors with their signals blocked. apply finds the band again, builds
 * a changed copy and writes it through TemplateDocument::edit. The document's changed signal calls
 * refresh, so after each change the document signals, the editors are redrawn from the report.
 */
#include "studio/band_sheet.h"

#include "studio/report_tree.h"
#include "studio/template_document.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

#include <algorithm>
#include <optional>

namespace fe::studio {

using fe::report::Band;
using fe::report::Report;

namespace {

// These row labels are also the keys that setSetting, setting and apply accept, so changing a text
// changes the accepted key too.
const QString kHeight = "Alto (mm)";
const QString kDynamic = "Crece con su contenido";
const QString kVisible = "Visible";

// The slot of the band that holds the component itself, or none.
std::optional<BandSlot> slotHolding(Report& report, const std::string& componentName) {
  // Returns the first slot, in bandSlots order, whose band has a component with exactly that name;
  // the comparison is case-sensitive.
  for (const BandSlot& slot : bandSlots(report)) {
    const Band* band = slot.locate(report);
    for (const auto& c : band->components)
      if (c.name == componentName) return slot;
  }
  return std::nullopt;
}

// Gives the greatest y + height over the band's components, or 0 for an empty band. For example,
// components ending at 12.5 and 30 give 30, which is the floor apply puts under a typed height.
double lowestBottom(const Band& band) {
  double lowest = 0;
  for (const auto& c : band.components) lowest = std::max(lowest, c.y + c.height);
  return lowest;
}

}  // namespace

BandSheet::BandSheet(TemplateDocument& document, QWidget* parent) : QGroupBox("Banda", parent), document_(document) {
  setObjectName("BandSheet");
  auto* form = new QFormLayout(this);
  height_ = new QLineEdit(this);
  height_->setObjectName("Band " + kHeight);
  height_->setToolTip("height: no menos que el componente más bajo de la banda");
  connect(height_, &QLineEdit::editingFinished, this, [this] { apply(kHeight, height_->text()); });
  dynamic_ = new QCheckBox(this);
  dynamic_->setObjectName("Band " + kDynamic);
  dynamic_->setToolTip("dynamic: la banda crece con los componentes que crecen");
  // The checkboxes use clicked, which fires only on user clicks, so setChecked in showBandOf never
  // writes back.
  connect(dynamic_, &QCheckBox::clicked, this, [this](bool on) { apply(kDynamic, on ? "1" : "0"); });
  visible_ = new QCheckBox(this);
  visible_->setObjectName("Band " + kVisible);
  visible_->setToolTip("visible: sin marcar, la banda no se imprime");
  connect(visible_, &QCheckBox::clicked, this, [this](bool on) { apply(kVisible, on ? "1" : "0"); });
  form->addRow(kHeight, height_);
  form->addRow(kDynamic, dynamic_);
  form->addRow(kVisible, visible_);
  connect(&document_, &TemplateDocument::changed, this, &BandSheet::refresh);
  // Starts with no band shown, so the box stays disabled until a component is chosen.
  showBandOf({});
}

void BandSheet::showBandOf(const QString& componentName) {
  component_ = componentName;
  Report& report = document_.report();
  const auto slot = componentName.isEmpty() ? std::nullopt : slotHolding(report, componentName.toStdString());
  const Band* band = slot ? slot->locate(report) : nullptr;
  caption_ = slot ? slot->caption : QString();
  setTitle(slot ? "Banda: " + caption_ : "Banda");
  setEnabled(band != nullptr);
  // Keeps the editors' signals from reaching apply while they are filled with values taken from
  // the report.
  const QSignalBlocker blockHeight(height_), blockDynamic(dynamic_), blockVisible(visible_);
  height_->setText(band ? QString::number(band->height, 'f', 2) : QString());
  dynamic_->setChecked(band && band->dynamicHeight);
  visible_->setChecked(band && band->visible);
}

void BandSheet::apply(const QString& label, const QString& value) {
  Report& report = document_.report();
  // The slot is found again from the name rather than kept, because the report may have changed
  // since showBandOf ran.
  const auto slot = component_.isEmpty() ? std::nullopt : slotHolding(report, component_.toStdString());
  if (!slot) return;
  const Band& current = *slot->locate(report);
  Band changed = current;
  if (label == kHeight) {
    bool ok = false;
    // A decimal comma is accepted, so "12,5" becomes 12.5. Text that is not a number, or a height
    // outside 0..10000, only redraws the editors with the stored value.
    const double height = QString(value).replace(',', '.').toDouble(&ok);
    if (!ok || height < 0 || height > 10000) return refresh();
    // Typing 10 over a band whose lowest component ends at 30 stores 30.
    changed.height = std::max(height, lowestBottom(current));
  } else if (label == kDynamic) {
    changed.dynamicHeight = value == "1";
  } else {
    changed.visible = value == "1";
  }
  // An unchanged band records no undo step, and refresh still resets the editor; after typing 10
  // above, it shows "30.00" again.
  if (changed.height == current.height && changed.dynamicHeight == current.dynamicHeight &&
      changed.visible == current.visible)
    return refresh();
  // Copied so that the lambda locates the band in the report that edit hands it, not through the
  // pointer taken above.
  const BandSlot located = *slot;
  document_.edit("Banda: " + label, [&](Report& r) {
    Band* band = located.locate(r);
    band->height = changed.height;
    band->dynamicHeight = changed.dynamicHeight;
    band->visible = changed.visible;
  });
}

bool BandSheet::setSetting(const QString& label, const QString& value) {
  // Returning true does not mean the value was applied, since apply may still reject it.
  if (!isEnabled() || (label != kHeight && label != kDynamic && label != kVisible)) return false;
  apply(label, value);
  return true;
}

QString BandSheet::setting(const QString& label) const {
  if (label == kHeight) return height_->text();
  if (label == kDynamic) return dynamic_->isChecked() ? "1" : "0";
  if (label == kVisible) return visible_->isChecked() ? "1" : "0";
  return {};
}

}  // namespace fe::studio
