/*
 * Builds one check box per entry of the page-settings table, each tied through a pointer to a bool
 * member of the report's page setup. A click becomes one document edit named by the box's label.
 * The document's changed signal runs refresh, which copies every member back into its box with
 * signals blocked, so showing a value never starts another edit. setSetting and setting find a box
 * by its visible text.
 */
#include "studio/page_sheet.h"

#include "studio/template_document.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace fe::studio {

namespace {

struct PageSetting {
  const char* label;
  const char* attribute;  // the `<page>` attribute it edits, shown as the box's tooltip
  bool fe::report::PageSetup::*member;
};

// Roll paper: one page as long as what it prints, for point-of-sale tickets.
const PageSetting kSettings[] = {
    {"Papel continuo (rollo)", "continuous", &fe::report::PageSetup::continuous},
};

}  // namespace

PageSheet::PageSheet(TemplateDocument& document, QWidget* parent) : QGroupBox("Página", parent), document_(document) {
  setObjectName("PageSheet");
  auto* layout = new QVBoxLayout(this);
  for (const PageSetting& setting : kSettings) {
    auto* box = new QCheckBox(setting.label, this);
    box->setObjectName(QString("Page ") + setting.label);
    box->setToolTip(setting.attribute);
    const auto member = setting.member;
    connect(box, &QCheckBox::clicked, this, [this, member, label = QString(setting.label)](bool on) {
      document_.edit(label, [member, on](fe::report::Report& r) { r.page.*member = on; });
    });
    layout->addWidget(box);
    boxes_.push_back(box);
  }
  connect(&document_, &TemplateDocument::changed, this, &PageSheet::refresh);
  refresh();
}

// Box i is paired with kSettings[i], which holds because the constructor appends exactly one box
// per table entry, in table order.
void PageSheet::refresh() {
  for (size_t i = 0; i < boxes_.size(); ++i) {
    const QSignalBlocker block(boxes_[i]);
    boxes_[i]->setChecked(document_.report().page.*kSettings[i].member);
  }
}

bool PageSheet::setSetting(const QString& label, bool on) {
  for (QCheckBox* box : boxes_)
    if (box->text() == label) {
      if (box->isChecked() != on) box->click();
      return true;
    }
  return false;
}

bool PageSheet::setting(const QString& label) const {
  for (QCheckBox* box : boxes_)
    if (box->text() == label) return box->isChecked();
  return false;
}

}  // namespace fe::studio
