#include "studio/studio_settings.h"

#include <QSettings>

#include <algorithm>

namespace fe::studio {
namespace {

QVariant read(const char* key, const QVariant& fallback = {}) {
  return QSettings("NimboSys", "FormatStudio").value(key, fallback);
}
void write(const char* key, const QVariant& value) { QSettings("NimboSys", "FormatStudio").setValue(key, value); }

}  // namespace

QString StudioSettings::helpAddress() {
  const QString stored = read("help/address").toString().trimmed();
  return stored.isEmpty() ? QString::fromLatin1(kDefaultHelpAddress) : stored;
}

QByteArray StudioSettings::designerGeometry() { return read("designer/geometry").toByteArray(); }
void StudioSettings::setDesignerGeometry(const QByteArray& geometry) { write("designer/geometry", geometry); }

QByteArray StudioSettings::designerSplitter() { return read("designer/splitter").toByteArray(); }
void StudioSettings::setDesignerSplitter(const QByteArray& state) { write("designer/splitter", state); }

// Stored values are clamped: a hand-edited or damaged settings file must not give a zero grid
// (an endless snapping loop) or a zoom that makes the page vanish.
double StudioSettings::gridStep() { return std::clamp(read("designer/gridStep", 2.5).toDouble(), 0.5, 50.0); }
void StudioSettings::setGridStep(double millimetres) { write("designer/gridStep", millimetres); }
bool StudioSettings::snapToGrid() { return read("designer/snapToGrid", true).toBool(); }
void StudioSettings::setSnapToGrid(bool snap) { write("designer/snapToGrid", snap); }
double StudioSettings::zoom() { return std::clamp(read("designer/zoom", 1.0).toDouble(), 0.25, 4.0); }
void StudioSettings::setZoom(double zoom) { write("designer/zoom", zoom); }

}  // namespace fe::studio
