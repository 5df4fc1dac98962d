#pragma once
// The scrolled page of the layout tab with rulers in millimetres: the top ruler measures from the
// page's left margin, the left ruler from the top of each band. Both follow scrolling and zoom.
// It also works out the zooms that fit the page's width or the whole page in the view.

#include <QScrollArea>

namespace fe::studio {

class LayoutCanvas;

class CanvasView : public QScrollArea {
  Q_OBJECT
 public:
  explicit CanvasView(LayoutCanvas& canvas, QWidget* parent = nullptr);

  // The zoom at which the page's width (or all its bands) fills the view.
  double fitWidthZoom() const;
  double fitPageZoom() const;

  static constexpr int kRulerSize = 20;  // px

 protected:
  void resizeEvent(QResizeEvent*) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Ruler;
  LayoutCanvas& canvas_;
  Ruler* top_;
  Ruler* left_;
};

}  // namespace fe::studio
