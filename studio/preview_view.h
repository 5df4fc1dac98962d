#pragma once
// The preview tab's page view: the report laid out over the loaded sample by the same layout
// engine that prints the PDF (calculated fields, QR image, print handlers, page numbers), one page
// at a time, with navigation and zoom, and "Export PDF" writing exactly what is shown.

#include "report/render/page_layout.h"
#include "report/render/report_layout.h"
#include "report/render/text_shaper.h"

#include <QWidget>

#include <memory>

namespace fe::studio {

class DesignModule;

class PreviewView : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewView(DesignModule& module, QWidget* parent = nullptr);

  // Lays the module's current report out again. Errors (a field the data lacks, ...) are thrown
  // as fe::Error; the previous pages are dropped so that a stale preview is never shown.
  void rebuild();
  int pageCount() const { return static_cast<int>(pages_.pages.size()); }
  int currentPage() const { return page_; }  // 0-based
  void showPage(int index);
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  void exportPdf(const QString& path);
  const fe::report::LaidOutReport& laidOut() const { return pages_; }

 signals:
  void pageChanged(int index, int count);

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent*) override;  // PgUp, PgDn, Home and End turn pages

 private:
  double scale() const { return 96.0 / 25.4 * zoom_; }
  void resizeToPage();

  DesignModule& module_;
  fe::report::TextShaper shaper_;
  fe::report::LaidOutReport pages_;
  int page_ = 0;
  double zoom_ = 1.0;
};

}  // namespace fe::studio
