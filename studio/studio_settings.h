#pragma once
// FormatStudio's preferences, kept with QSettings under the storage name "NimboSys" so that they
// survive design runs and program starts. The program itself keeps no other configuration.

#include <QByteArray>
#include <QString>

namespace fe::studio {

class StudioSettings {
 public:
  // The online help page that "Ayuda generador de formatos" opens. Stored so that a site can
  // point it elsewhere; the default is the maker's page.
  static QString helpAddress();
  static inline const char* kDefaultHelpAddress = "https://www.nimbosys.com/ayuda/generador-de-formatos";

  // Designer window geometry (QWidget::saveGeometry), empty when never saved.
  static QByteArray designerGeometry();
  static void setDesignerGeometry(const QByteArray& geometry);

  // Positions of the layout tab's splitter (QSplitter::saveState), empty when never saved.
  static QByteArray designerSplitter();
  static void setDesignerSplitter(const QByteArray& state);

  // Grid step of the layout tab in millimetres, and whether dragging snaps to it.
  static double gridStep();
  static void setGridStep(double millimetres);
  static bool snapToGrid();
  static void setSnapToGrid(bool snap);

  // Zoom of the layout and preview tabs, 1.0 = 100 %.
  static double zoom();
  static void setZoom(double zoom);
};

}  // namespace fe::studio
