/*
 * Draws one report component into a box given in device pixels, so the layout tab shows it much as
 * the PDF will. It dispatches on the component's kind: lines and rectangles use its pen and fill,
 * images use its picture or a placeholder, and subreports get a tinted frame. Every other kind is
 * treated as text in its font, colour and alignment, broken into lines by the report's shaper when
 * one is given and by Qt otherwise. The painter's state is saved on entry and restored on exit, so
 * pens, fonts and clips set here never reach the next component.
 */
#include "studio/design_component_painter.h"

#include "report/render/text_shaper.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace fe::studio {

using namespace fe::report;

namespace {

QColor fromArgb(uint32_t argb) { return QColor::fromRgba(argb); }

// Turns a report font size into a point size for this device: size / kPointsPerMm gives
// millimetres, times scale gives pixels, times 72 / DPI gives points; e.g. 3 mm at 4 px/mm is 12
// px, which at 96 DPI is 9 points. The 0.5 floor keeps a tiny zoom from producing a zero or
// negative size.
QFont qtFont(const Font& font, double scale, const QPaintDevice* device) {
  QFont f(QString::fromStdString(font.family));
  f.setPointSizeF(std::max(0.5, font.size / kPointsPerMm * scale * 72.0 / device->logicalDpiY()));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  return f;
}

// The text's lines as the PDF breaks them, each at its own left edge, clipped to the box.
void drawShapedText(QPainter& p, const Component& c, const QString& text, const QRectF& r,
                    const DesignPaintOptions& o) {
  // The shaper works in the component's own units (its stored width, not the box's), so every
  // width and height it returns is multiplied by o.scale below.
  const ShapedText shaped = o.shaper->shape(text.toStdString(), c.font, c.width, c.wordWrap);
  double top = r.top();
  for (const TextLine& line : shaped.lines) {
    double left = r.left();
    const double width = line.width * o.scale;
    // For a 100 px box and a 60 px line, centred starts 20 px in and right-aligned starts at right
    // − 60.
    if (c.align == Align::Center) left += (r.width() - width) / 2;
    else if (c.align == Align::Right) left = r.right() - width;
    // drawText at a point places the baseline there, so the ascent is added to reach the line's
    // top.
    p.drawText(QPointF(left, top + shaped.ascent * o.scale), QString::fromStdString(line.text));
    top += shaped.lineHeight * o.scale;
    // Stops once the next line would start at or below the box's bottom; the caller's clip
    // rectangle cuts any partly visible last line.
    if (top >= r.bottom()) break;
  }
}

}  // namespace

void paintDesignComponent(QPainter& p, const Component& c, const QRectF& r, const DesignPaintOptions& o) {
  const double scale = o.scale;
  const QPaintDevice* device = o.device;
  p.save();
  switch (c.kind) {
    case ComponentKind::Line: {
      // At least one pixel wide, so thin lines do not vanish at small zooms.
      p.setPen(QPen(fromArgb(c.penColor), std::max(1.0, c.penWidth * scale)));
      switch (c.lineSide) {
        case LineSide::Top:
          p.drawLine(r.topLeft(), r.topRight());
          break;
        case LineSide::Bottom:
          p.drawLine(r.bottomLeft(), r.bottomRight());
          break;
        case LineSide::Left:
          p.drawLine(r.topLeft(), r.bottomLeft());
          break;
        case LineSide::Right:
          p.drawLine(r.topRight(), r.bottomRight());
          break;
      }
      break;
    }
    case ComponentKind::Rectangle:
      // A fillColor of zero means no fill at all.
      p.setBrush(c.fillColor ? QBrush(fromArgb(c.fillColor)) : Qt::NoBrush);
      // Zero pen width draws no outline; any positive width gets at least one pixel.
      p.setPen(c.penWidth > 0 ? QPen(fromArgb(c.penColor), std::max(1.0, c.penWidth * scale)) : Qt::NoPen);
      p.drawRect(r);
      break;
    case ComponentKind::Image:
      if (c.picture && !c.picture->bitmap.empty()) {
        const Bitmap32& bm = c.picture->bitmap;
        // QImage wraps the bitmap's memory without copying it, four bytes per pixel per row; the
        // bitmap outlives the image inside this block.
        QImage image(reinterpret_cast<const uchar*>(bm.pixels.data()), bm.width, bm.height, bm.width * 4,
                     QImage::Format_ARGB32_Premultiplied);
        // Fits the image to the box: with keepAspect, a 200×100 image in a 50×50 box becomes
        // 50×25, otherwise it is stretched to 50×50.
        QSizeF size = QSizeF(image.size()).scaled(r.size(), c.keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
        QRectF target(r.topLeft(), size);
        if (c.center) target.moveCenter(r.center());
        p.drawImage(target, image);
      } else {
        // No picture yet: a grey dashed box crossed corner to corner and labelled with the
        // component's name stands in for it.
        p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
        p.drawRect(r);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
        p.drawText(r, Qt::AlignCenter, QString::fromStdString(c.userName));
      }
      break;
    case ComponentKind::SubReport:
      p.setPen(QPen(QColor(90, 120, 170), 1, Qt::DashLine));
      p.setBrush(QColor(225, 235, 250));
      p.drawRect(r);
      // A collapsed subreport (a few millimetres high) is named by its band captions below; text
      // squeezed into it would only smear.
      if (r.height() >= 12) {
        p.setFont(qtFont(Font{}, scale, device));
        // A subreport with no section attached shows an empty pipeline name.
        const std::string pipeline = c.subReport ? c.subReport->section.pipeline : "";
        const QString shown = o.pipelineCaption ? o.pipelineCaption(pipeline) : QString::fromStdString(pipeline);
        p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromStdString(c.userName) + " → " + shown);
      }
      break;
    default: {
      // Transparent components leave what lies behind them visible.
      if (!c.transparent) p.fillRect(r, fromArgb(c.backColor));
      QString text;
      switch (c.kind) {
        case ComponentKind::DBText:
        case ComponentKind::DBMemo:
        case ComponentKind::DBCalc:
          text = QString::fromStdString(c.field);
          break;
        case ComponentKind::SystemVariable:
          // System variables show fixed sample texts, since no page or print date exists at design
          // time.
          text = c.variable == SystemVariableKind::PageNofM    ? "Página 1 de 1"
                 : c.variable == SystemVariableKind::PrintDate ? "dd/mm/aaaa"
                                                               : "1";
          break;
        default:
          text = QString::fromStdString(c.text);
      }
      p.setFont(qtFont(c.font, scale, device));
      p.setPen(fromArgb(c.font.color));
      // These flags are used only by the Qt fallback; the shaped path aligns each line itself.
      int flags = c.align == Align::Center  ? Qt::AlignHCenter
                  : c.align == Align::Right ? Qt::AlignRight
                                            : Qt::AlignLeft;
      flags |= Qt::AlignTop | (c.wordWrap ? Qt::TextWordWrap : 0);
      // Keeps text inside the component's box; p.restore() at the end drops the clip again.
      p.setClipRect(r);
      if (o.shaper) drawShapedText(p, c, text, r, o);
      else p.drawText(r, flags, text);
      // Data components are framed faintly so that an empty field is still visible.
      if (c.kind == ComponentKind::DBText || c.kind == ComponentKind::DBMemo || c.kind == ComponentKind::DBCalc) {
        p.setPen(QPen(QColor(170, 190, 220), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // A binding that cannot print is marked where it is, not only in the preview's status.
        if (o.bindingProblem && !o.bindingProblem(c).isEmpty()) {
          // Red frame inset one pixel, plus one diagonal, drawn over the faint frame.
          p.setPen(QPen(QColor(200, 0, 0), 2));
          p.drawRect(r.adjusted(1, 1, -1, -1));
          p.drawLine(r.topLeft(), r.bottomRight());
        }
      }
    }
  }
  p.restore();
}

}  // namespace fe::studio
