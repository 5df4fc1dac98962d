#include "report/render/pdf_writer.h"

#include "common/error.h"
#include "common/replacing_file.h"
#include "report/render/text_shaper.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <memory>
#include <vector>

namespace fe::report {
namespace {

double pt(double mm) { return mm * kPointsPerMm; }

void setColor(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        ((argb >> 24) & 0xFF) / 255.0);
}

void drawText(cairo_t* cr, const PageItem& item, TextShaper& shaper) {
  if (item.text.empty()) return;
  PangoLayoutLine* line = item.shapedParagraph
                              ? pango_layout_get_line_readonly(item.shapedParagraph.get(), item.lineIndex)
                              : pango_layout_get_line_readonly(shaper.scratchLayout(item.font, item.text, 0, false), 0);
  if (!line) return;
  // The box clips what does not fit it sideways, so a long value never runs into its neighbour.
  // Most lines fit their box, and a clip costs the PDF output more than the text itself.
  constexpr double kSlack = 0.3;
  const bool fits = item.indent >= -kSlack && item.indent + item.textWidth <= item.width + kSlack;
  if (!fits) {
    cairo_save(cr);
    cairo_rectangle(cr, pt(item.x - kSlack), pt(item.y - item.height), pt(item.width + 2 * kSlack),
                    pt(item.height * 3));
    cairo_clip(cr);
  }
  setColor(cr, item.font.color);
  cairo_move_to(cr, pt(item.x + item.indent), pt(item.y + item.baseline));
  pango_cairo_show_layout_line(cr, line);
  if (!fits) cairo_restore(cr);
}

// The largest k (up to 8) for which the bitmap is made of k x k blocks of one colour: a QR code
// comes with several pixels per module. 1 when there is none.
int blockSize(const Bitmap32& bm) {
  for (int k = 8; k >= 2; --k) {
    if (bm.width % k != 0 || bm.height % k != 0) continue;
    bool uniform = true;
    for (int y = 0; y < bm.height && uniform; ++y)
      for (int x = 0; x < bm.width; ++x)
        if (bm.at(x, y) != bm.at(x - x % k, y - y % k)) {
          uniform = false;
          break;
        }
    if (uniform) return k;
  }
  return 1;
}

void drawImage(cairo_t* cr, const PageItem& item) {
  const Bitmap32& full = item.picture->bitmap;
  // A picture drawn without smoothing looks the same from one pixel per block, and the PDF then
  // stores (and compresses) a ninth of the pixels of a QR code with three pixels per module.
  Bitmap32 reduced;
  const int k = item.picture->smooth ? 1 : blockSize(full);
  if (k > 1) {
    reduced.width = full.width / k;
    reduced.height = full.height / k;
    reduced.pixels.reserve(static_cast<size_t>(reduced.width) * reduced.height);
    for (int y = 0; y < reduced.height; ++y)
      for (int x = 0; x < reduced.width; ++x) reduced.pixels.push_back(full.at(x * k, y * k));
  }
  const Bitmap32& bm = k > 1 ? reduced : full;
  // cairo only reads the pixels of a source surface.
  cairo_surface_t* image =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(bm.pixels.data())),
                                          CAIRO_FORMAT_ARGB32, bm.width, bm.height, bm.width * 4);
  cairo_save(cr);
  cairo_translate(cr, pt(item.x), pt(item.y));
  cairo_scale(cr, pt(item.width) / bm.width, pt(item.height) / bm.height);
  cairo_set_source_surface(cr, image, 0, 0);
  if (!item.picture->smooth) cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

void drawShape(cairo_t* cr, const PageItem& item) {
  if (item.kind == ItemKind::Rectangle) {
    cairo_rectangle(cr, pt(item.x), pt(item.y), pt(item.width), pt(item.height));
    if (item.fillColor) {
      setColor(cr, item.fillColor);
      if (item.penWidth > 0) cairo_fill_preserve(cr);
      else cairo_fill(cr);
    }
    if (item.penWidth > 0) {
      setColor(cr, item.penColor);
      cairo_set_line_width(cr, pt(item.penWidth));
      cairo_stroke(cr);
    }
    cairo_new_path(cr);
    return;
  }
  setColor(cr, item.penColor);
  cairo_set_line_width(cr, pt(item.penWidth));
  cairo_move_to(cr, pt(item.x), pt(item.y));
  cairo_line_to(cr, pt(item.x + item.width), pt(item.y + item.height));
  cairo_stroke(cr);
}

// The PDF goes to an open descriptor through our own writer: cairo's file output does not report a
// failed write (a full disk left a truncated PDF that was then taken for a whole one). cairo hands
// over the PDF in hundreds of small pieces per page, so they are gathered into large writes.
class PdfSink {
 public:
  explicit PdfSink(ReplacingFile& file) : file_(file) { buffer_.reserve(kCapacity); }

  void append(const unsigned char* data, size_t length) {
    if (error_) return;
    if (buffer_.size() + length > kCapacity) flush();
    if (length >= kCapacity) writeAll(data, length);
    else buffer_.insert(buffer_.end(), data, data + length);
  }
  // Writes what is gathered; false once any write has failed (see error()).
  bool flush() {
    if (!buffer_.empty() && !error_) writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
    return error_ == 0;
  }
  int error() const { return error_; }  // errno of the first failed write, or 0

 private:
  static constexpr size_t kCapacity = 64 * 1024;

  void writeAll(const unsigned char* data, size_t length) {
    if (!error_) error_ = file_.write(data, length);
  }

  ReplacingFile& file_;
  int error_ = 0;
  std::vector<unsigned char> buffer_;
};

cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<PdfSink*>(closure);
  sink->append(data, length);
  return sink->error() ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

// The surface and the context are released however painting ends: an allocation that fails
// between creating and finishing them must not leak the surface with its fonts and pages.
struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};

void paint(const LaidOutReport& report, const std::string& tempPath, PdfSink& sink, TextShaper& shaper) {
  const double firstW = report.pages.empty() ? 215.9 : report.pages[0].width;
  const double firstH = report.pages.empty() ? 279.4 : report.pages[0].height;
  std::unique_ptr<cairo_surface_t, SurfaceRelease> ownedSurface(
      cairo_pdf_surface_create_for_stream(writeToSink, &sink, pt(firstW), pt(firstH)));
  cairo_surface_t* surface = ownedSurface.get();
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, report.title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "FormatEngine");
  const int root = cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT,
                                                 report.title.empty() ? "Reporte" : report.title.c_str(), "page=1",
                                                 CAIRO_PDF_OUTLINE_FLAG_OPEN);
  std::unique_ptr<cairo_t, ContextRelease> context(cairo_create(surface));
  cairo_t* cr = context.get();
  for (size_t p = 0; p < report.pages.size(); ++p) {
    const auto& page = report.pages[p];
    cairo_pdf_surface_set_size(surface, pt(page.width), pt(page.height));
    const std::string number = std::to_string(p + 1);
    cairo_pdf_surface_add_outline(surface, root, ("Página " + number).c_str(), ("page=" + number).c_str(),
                                  static_cast<cairo_pdf_outline_flags_t>(0));
    for (const auto& item : page.items) {
      switch (item.kind) {
        case ItemKind::Text:
          drawText(cr, item, shaper);
          break;
        case ItemKind::Image:
          if (item.picture && !item.picture->bitmap.empty()) drawImage(cr, item);
          break;
        default:
          drawShape(cr, item);
          break;
      }
    }
    cairo_show_page(cr);
  }
  context.reset();
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  ownedSurface.reset();
  if (!sink.flush())
    raise(kind::EFileError, "No se pudo escribir el PDF \"" + tempPath + "\": " + std::strerror(sink.error()));
  if (status != CAIRO_STATUS_SUCCESS)
    raise(kind::EFileError, "No se pudo escribir el PDF \"" + tempPath + "\": " + cairo_status_to_string(status));
}

}  // namespace

void writePdf(const LaidOutReport& report, const std::string& path, TextShaper& shaper) {
  ReplacingFile file(path);
  if (file.openError())
    raise(kind::EFileError, "No se pudo crear el PDF \"" + path + "\": " + std::strerror(file.openError()));
  PdfSink sink(file);
  paint(report, file.temporaryPath(), sink, shaper);
  if (const int error = file.commit())
    raise(kind::EFileError, "No se pudo escribir el PDF \"" + path + "\": " + std::strerror(error));
}

}  // namespace fe::report
