#pragma once
// The property sheet as data: one row per template attribute, saying which component kinds have
// it, how it is edited and how it is read from and written to a component. The property editor
// shows the rows of the selected component's kind, so a new template attribute becomes editable
// by adding one row here.

#include "report/render/report_model.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

namespace fe::studio {

enum class PropertyInput {
  Line,      // free text, checked by the row's setter
  Check,     // "1" / "0"
  Choice,    // one of the row's choices
  Field,     // editable list of the fields of the component's pipeline
  Pipeline,  // list of pipelines, shown by user name, stored by component name
  File,      // a path, with a "..." button that opens a file dialog
  Sibling,   // empty or the component name of another component of the same band
  Handler,   // editable list of the print handlers the program has; an unknown name is marked
  Shown,     // shown, not edited
};

// The component kinds a row applies to.
class KindSet {
 public:
  KindSet(std::initializer_list<fe::report::ComponentKind> kinds) {
    for (auto k : kinds) bits_ |= 1u << static_cast<unsigned>(k);
  }
  static KindSet all() { return KindSet(~0u); }
  bool contains(fe::report::ComponentKind k) const { return bits_ & (1u << static_cast<unsigned>(k)); }

 private:
  explicit KindSet(unsigned bits) : bits_(bits) {}
  unsigned bits_ = 0;
};

struct PropertyRow {
  QString label;      // what the sheet shows, and the name tests and scripts set it by
  QString attribute;  // the template attribute it edits, shown as the row's tooltip
  PropertyInput input;
  KindSet kinds;
  std::function<QString(const fe::report::Component&)> get;
  // Applies a value; false when the value is not valid for the property (the edit is dropped).
  std::function<bool(fe::report::Component&, const QString&)> set;
  QStringList choices;  // Choice only
  QString hint;         // what the row's tooltip explains besides the attribute, when it needs more
};

// Every row, in the order the sheet shows them.
const std::vector<PropertyRow>& propertyRows();

}  // namespace fe::studio
