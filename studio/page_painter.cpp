#include "studio/page_painter.h"

#include "report/render/text_shaper.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace fe::studio {

using namespace fe::report;

void paintLaidOutPage(QPainter& p, const LaidOutPage& page, double s) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.fillRect(QRectF(0, 0, page.width * s, page.height * s), Qt::white);
  for (const PageItem& item : page.items) {
    const QRectF box(item.x * s, item.y * s, item.width * s, item.height * s);
    switch (item.kind) {
      case ItemKind::Text: {
        if (item.text.empty()) break;
        QFont font(QString::fromStdString(item.font.family));
        // Millimetres per point times pixels per millimetre: the font at the page's scale.
        font.setPixelSize(std::max(1, static_cast<int>(item.font.size / kPointsPerMm * s + 0.5)));
        font.setBold(item.font.bold);
        font.setItalic(item.font.italic);
        p.save();
        // The box clips sideways only, as in the PDF: a line never runs into its neighbour.
        p.setClipRect(QRectF(box.left() - 0.3 * s, box.top() - box.height(), box.width() + 0.6 * s, box.height() * 3));
        p.setFont(font);
        p.setPen(QColor::fromRgba(item.font.color));
        p.drawText(QPointF((item.x + item.indent) * s, (item.y + item.baseline) * s), QString::fromStdString(item.text));
        p.restore();
        break;
      }
      case ItemKind::Image: {
        if (!item.picture || item.picture->bitmap.empty()) break;
        const Bitmap32& bm = item.picture->bitmap;
        const QImage image(reinterpret_cast<const uchar*>(bm.pixels.data()), bm.width, bm.height, bm.width * 4,
                           QImage::Format_ARGB32_Premultiplied);
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, item.picture->smooth);
        p.drawImage(box, image);
        p.restore();
        break;
      }
      case ItemKind::Rectangle:
        p.setBrush(item.fillColor ? QBrush(QColor::fromRgba(item.fillColor)) : Qt::NoBrush);
        p.setPen(item.penWidth > 0 ? QPen(QColor::fromRgba(item.penColor), item.penWidth * s) : Qt::NoPen);
        p.drawRect(box);
        break;
      case ItemKind::Line:
        p.setPen(QPen(QColor::fromRgba(item.penColor), std::max(0.5, item.penWidth * s)));
        p.drawLine(QPointF(item.x * s, item.y * s), QPointF((item.x + item.width) * s, (item.y + item.height) * s));
        break;
    }
  }
  p.restore();
}

}  // namespace fe::studio
