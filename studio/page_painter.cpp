#include "studio/page_painter.h"

#include "report/render/text_shaper.h"

#include <QFont>
#include <QFontMetricsF>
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
        // Points to millimetres to pixels at this scale, kept fractional (whole pixel sizes make
        // small print visibly wider than the PDF).
        const double pixels = item.font.size / kPointsPerMm * s;
        font.setPointSizeF(std::max(0.5, pixels * 72.0 / p.device()->logicalDpiY()));
        font.setBold(item.font.bold);
        font.setItalic(item.font.italic);
        const QString text = QString::fromStdString(item.text);
        // Right and centred texts are placed by Qt's own measure, so that a font whose metrics
        // differ slightly from the PDF's never pushes a total past its box.
        double x = (item.x + item.indent) * s;
        const double width = QFontMetricsF(font, p.device()).horizontalAdvance(text);
        if (item.align == Align::Right) x = box.right() - width;
        else if (item.align == Align::Center) x = box.center().x() - width / 2;
        p.save();
        // The box clips sideways only, as in the PDF: a line never runs into its neighbour.
        p.setClipRect(QRectF(box.left() - 0.3 * s, box.top() - box.height(), box.width() + 0.6 * s, box.height() * 3));
        p.setFont(font);
        p.setPen(QColor::fromRgba(item.font.color));
        p.drawText(QPointF(x, (item.y + item.baseline) * s), text);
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
