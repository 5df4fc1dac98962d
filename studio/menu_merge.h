#pragma once
// Menu merging by group index, as the designer takes the main window's help menu: items of the
// merged bar are taken from last to first; each goes in front of the first bar item whose group
// index is equal or greater and replaces that item when the indexes are equal. The merged item
// is a new action that copies the caption and group index and forwards its click to the original.

class QMenuBar;

namespace fe::studio {

// Name of the dynamic property that carries an action's group index.
inline constexpr const char* kGroupIndexProperty = "groupIndex";

void mergeMenuBar(QMenuBar& target, const QMenuBar& source);

}  // namespace fe::studio
