#pragma once
// The page settings a template's author chooses, below the property sheet: the page itself has
// no component to select. Each setting is a box that edits one attribute of `<page>` as one
// undoable step; the boxes follow undo and a reloaded template. The paper size and margins stay
// the module's, as the report menu that would set them is hidden in design runs.

#include <QGroupBox>

#include <vector>

class QCheckBox;

namespace fe::studio {

class TemplateDocument;

class PageSheet : public QGroupBox {
  Q_OBJECT
 public:
  explicit PageSheet(TemplateDocument& document, QWidget* parent = nullptr);

  // Ticks or clears the setting of that label as a click would; false when there is none.
  bool setSetting(const QString& label, bool on);
  bool setting(const QString& label) const;

 public slots:
  void refresh();

 private:
  TemplateDocument& document_;
  std::vector<QCheckBox*> boxes_;  // one per setting, in the order of the settings' table
};

}  // namespace fe::studio
