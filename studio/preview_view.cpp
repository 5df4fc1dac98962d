/*
 * Lays the module's report out into pages and paints one at a time through the shared page
 * painter. rebuild must run first; showPage, setZoom and the page keys only move within or rescale
 * its result. Each of them ends in resizeToPage then update, so the widget's fixed size follows
 * the page shown. Export writes those same pages with the same shaper.
 */
#include "studio/preview_view.h"

#include "common/clock.h"
#include "report/render/pdf_writer.h"
#include "studio/design_module.h"
#include "studio/page_painter.h"
#include "studio/report_tree.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace fe::studio {

PreviewView::PreviewView(DesignModule& module, QWidget* parent) : QWidget(parent), module_(module) {
  setObjectName("PreviewView");
  setFocusPolicy(Qt::StrongFocus);
}

void PreviewView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageUp:
      showPage(page_ - 1);
      break;
    case Qt::Key_PageDown:
      showPage(page_ + 1);
      break;
    case Qt::Key_Home:
      showPage(0);
      break;
    case Qt::Key_End:
      showPage(pageCount() - 1);
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void PreviewView::rebuild() {
  // Cleared before layout, so that if it throws, pageCount is zero and paintEvent draws only the
  // grey backdrop.
  pages_ = {};
  page_ = 0;
  // Print handlers change the components they print (the QR picture, captions), so they work on
  // a copy and the template being designed stays as the user left it.
  fe::report::Report copy = cloneReport(module_.report());
  fe::report::LayoutOptions options;
  const fe::LocalDateTime now = fe::localNow();
  options.printDate = {now.year, now.month, now.day, now.hour, now.minute, now.second};
  try {
    pages_ = fe::report::layoutReport(copy, module_.dataProvider(), module_.printHandlers(), options, shaper_);
  } catch (...) {
    resizeToPage();
    update();
    emit pageChanged(0, 0);
    throw;
  }
  resizeToPage();
  update();
  emit pageChanged(page_, pageCount());
}

void PreviewView::showPage(int index) {
  // Without pages, clamp would get the range 0 to -1, which it does not allow.
  if (pages_.pages.empty()) return;
  page_ = std::clamp(index, 0, pageCount() - 1);
  resizeToPage();
  update();
  emit pageChanged(page_, pageCount());
}

void PreviewView::setZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.25, 4.0);
  resizeToPage();
  update();
}

void PreviewView::exportPdf(const QString& path) { fe::report::writePdf(pages_, path.toStdString(), shaper_); }

void PreviewView::resizeToPage() {
  const auto& report = module_.report();
  double width = report.page.width, height = report.page.height;
  if (!pages_.pages.empty()) {
    width = pages_.pages[static_cast<size_t>(page_)].width;
    height = pages_.pages[static_cast<size_t>(page_)].height;
  }
  // A 12-pixel margin on each side: 210 mm at zoom 1 is 210 × 96 / 25.4 ≈ 793 pixels, so the
  // widget is 817 wide.
  setFixedSize(static_cast<int>(width * scale()) + 24, static_cast<int>(height * scale()) + 24);
}

void PreviewView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(128, 128, 128));
  if (pages_.pages.empty()) return;
  const auto& page = pages_.pages[static_cast<size_t>(page_)];
  p.translate(12, 12);
  p.fillRect(QRectF(3, 3, page.width * scale(), page.height * scale()), QColor(80, 80, 80));
  paintLaidOutPage(p, page, scale());
}

}  // namespace fe::studio
