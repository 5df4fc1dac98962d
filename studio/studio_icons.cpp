/*
 * Draws the application's icons in code: a 32×32 white page with a coloured band at its top and
 * grey text lines below it. The studio icon's band is blue; the designer icon has an orange band
 * and a yellow pencil polygon drawn over the page.
 */
#include "studio/studio_icons.h"

#include <QPainter>
#include <QPixmap>

namespace fe::studio {
namespace {

QPixmap page(QColor band) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 1.5));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(6, 2, 20, 28));
  p.fillRect(QRectF(7, 3, 18.5, 6), band);
  p.setPen(QPen(QColor(150, 150, 150), 1));
  // Four text lines are drawn, at y 13, 17, 21 and 25.
  for (int y = 13; y <= 25; y += 4) p.drawLine(QPointF(9, y), QPointF(23, y));
  return pixmap;
}

}  // namespace

QIcon studioIcon() { return QIcon(page(QColor(30, 100, 170))); }

QIcon designerIcon() {
  QPixmap pixmap = page(QColor(200, 120, 20));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(240, 200, 60));
  const QPointF pencil[] = {{30, 12}, {33, 15}, {19, 29}, {15, 30}, {16, 26}};
  p.drawPolygon(pencil, 5);
  return QIcon(pixmap);
}

}  // namespace fe::studio
