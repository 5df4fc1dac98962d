#pragma once
// FormatStudio's icons, drawn in code so that the program carries no binary image files.
#include <QIcon>

namespace fe::studio {
QIcon studioIcon();    // the program: a page with a header band
QIcon designerIcon();  // the designer window: a page with a ruler and a pencil
}  // namespace fe::studio
