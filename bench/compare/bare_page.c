/* The floor of a native renderer: draws a scene (page_scene.cpp) with nothing but cairo, pango and
 * libqrencode, at fixed positions; no template, no data, no layout decisions.
 *   bare_page SCENE OUT.pdf [N]
 * Built a second time as bare_xml_page (FE_BARE_READS_XML), the same program also reads the CFDI for
 * each document with pugixml, takes the texts the scene marks with an XML path and the QR's
 * verification text from it, as a program that prints an invoice from its XML must:
 *   bare_xml_page SCENE OUT.pdf N CFDI.xml
 * Renders the page N times in this process (default 1) and prints, in milliseconds, the first
 * document and the median wall and processor time of the others: "first=F median=M cpu=C". */
#include <cairo-pdf.h>
#include <pango/pangocairo.h>
#include <qrencode.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#ifdef FE_BARE_READS_XML
#include "bare_xml.h"
static const char* cfdiPath;
static BareXml* cfdi; /* the document being drawn */
#endif

#define MAX_ITEMS 1024
#define MAX_FIELDS 12

typedef struct {
  char* field[MAX_FIELDS];
  int count;
} Item;

static Item items[MAX_ITEMS];
static int itemCount;
static double pageW = 215.9, pageH = 279.4;

static double pt(const char* mm) { return atof(mm) * 72.0 / 25.4; }

static void setRgb(cairo_t* cr, const char* hex) {
  const unsigned long c = strtoul(hex, NULL, 16);
  cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}

static int readScene(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) return 0;
  char line[8192];
  while (fgets(line, sizeof line, f) && itemCount < MAX_ITEMS) {
    line[strcspn(line, "\r\n")] = 0;
    if (strncmp(line, "page\t", 5) == 0) {
      sscanf(line + 5, "%lf\t%lf", &pageW, &pageH);
      continue;
    }
    Item* it = &items[itemCount++];
    char* rest = strdup(line);
    for (it->count = 0; it->count < MAX_FIELDS && rest; ++it->count) it->field[it->count] = strsep(&rest, "\t");
  }
  fclose(f);
  return 1;
}

static void drawText(cairo_t* cr, PangoLayout* layout, char** f) {
  /* text X Y WIDTH BASELINE FAMILY SIZE BOLD ITALIC RRGGBB TEXT */
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, f[5]);
  pango_font_description_set_size(font, (int)(atof(f[6]) * PANGO_SCALE));
  pango_font_description_set_weight(font, atoi(f[7]) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, atoi(f[8]) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout, font);
  const char* text = f[10];
#ifdef FE_BARE_READS_XML
  if (f[11]) text = bareXmlValue(cfdi, f[11]);
#endif
  pango_layout_set_text(layout, text, -1);
  setRgb(cr, f[9]);
  cairo_move_to(cr, pt(f[1]), atof(f[2]) * 72.0 / 25.4 + pt(f[4]));
  pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout, 0));
  pango_font_description_free(font);
}

static void drawQr(cairo_t* cr, char** f) {
  /* qr X Y W H TEXT: level L, 4-module margin, one pixel per module, scaled without smoothing */
  const char* text = f[5];
#ifdef FE_BARE_READS_XML
  char verification[1024], address[512];
  snprintf(address, sizeof address, "%.*s", (int)strcspn(text, "?"), text);
  bareXmlVerificationText(cfdi, address, verification, sizeof verification);
  text = verification;
#endif
  QRcode* code = QRcode_encodeString(text, 0, QR_ECLEVEL_L, QR_MODE_8, 1);
  if (!code) return;
  const int side = code->width + 8;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int mx = x - 4, my = y - 4;
      const int dark =
          mx >= 0 && my >= 0 && mx < code->width && my < code->width && (code->data[my * code->width + mx] & 1);
      ((unsigned int*)(data + y * stride))[x] = dark ? 0xFF000000u : 0xFFFFFFFFu;
    }
  cairo_surface_mark_dirty(image);
  cairo_save(cr);
  cairo_translate(cr, pt(f[1]), pt(f[2]));
  cairo_scale(cr, pt(f[3]) / side, pt(f[4]) / side);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
  QRcode_free(code);
}

static void render(const char* out) {
#ifdef FE_BARE_READS_XML
  cfdi = bareXmlLoad(cfdiPath);
  if (!cfdi) {
    fprintf(stderr, "bare_xml_page: cannot read %s\n", cfdiPath);
    exit(1);
  }
#endif
  cairo_surface_t* surface = cairo_pdf_surface_create(out, pageW * 72.0 / 25.4, pageH * 72.0 / 25.4);
  cairo_t* cr = cairo_create(surface);
  /* Font sizes are points and the PDF surface works in points: one point per unit, unhinted. */
  PangoContext* context = pango_cairo_create_context(cr);
  pango_cairo_context_set_resolution(context, 72.0);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  PangoLayout* layout = pango_layout_new(context);
  for (int i = 0; i < itemCount; ++i) {
    char** f = items[i].field;
    if (strcmp(f[0], "text") == 0 && items[i].count >= 11) {
      drawText(cr, layout, f);
    } else if (strcmp(f[0], "rect") == 0 && items[i].count >= 8) {
      cairo_rectangle(cr, pt(f[1]), pt(f[2]), pt(f[3]), pt(f[4]));
      if (strcmp(f[7], "-") != 0) {
        setRgb(cr, f[7]);
        cairo_fill_preserve(cr);
      }
      if (atof(f[5]) > 0) {
        setRgb(cr, f[6]);
        cairo_set_line_width(cr, pt(f[5]));
        cairo_stroke(cr);
      }
      cairo_new_path(cr);
    } else if (strcmp(f[0], "line") == 0 && items[i].count >= 7) {
      setRgb(cr, f[6]);
      cairo_set_line_width(cr, pt(f[5]));
      cairo_move_to(cr, pt(f[1]), pt(f[2]));
      cairo_line_to(cr, pt(f[3]), pt(f[4]));
      cairo_stroke(cr);
    } else if (strcmp(f[0], "qr") == 0 && items[i].count >= 6) {
      drawQr(cr, f);
    }
  }
  g_object_unref(layout);
  g_object_unref(context);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
#ifdef FE_BARE_READS_XML
  bareXmlFree(cfdi);
#endif
}

static double nowMs(clockid_t clock) {
  struct timespec t;
  clock_gettime(clock, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int compareDoubles(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: bare_page SCENE OUT.pdf [N]\n");
    return 2;
  }
  if (!readScene(argv[1])) {
    fprintf(stderr, "bare_page: cannot read %s\n", argv[1]);
    return 1;
  }
  const int n = argc > 3 ? atoi(argv[3]) : 1;
#ifdef FE_BARE_READS_XML
  if (argc < 5) {
    fprintf(stderr, "usage: bare_xml_page SCENE OUT.pdf N CFDI.xml\n");
    return 2;
  }
  cfdiPath = argv[4];
#endif
  double* times = calloc(n > 0 ? n : 1, sizeof(double));
  double* cpu = calloc(n > 0 ? n : 1, sizeof(double));
  for (int i = 0; i < n; ++i) {
    const double start = nowMs(CLOCK_MONOTONIC), startCpu = nowMs(CLOCK_PROCESS_CPUTIME_ID);
    render(argv[2]);
    times[i] = nowMs(CLOCK_MONOTONIC) - start;
    cpu[i] = nowMs(CLOCK_PROCESS_CPUTIME_ID) - startCpu;
  }
  double median = times[0], medianCpu = cpu[0];
  if (n > 1) {
    qsort(times + 1, n - 1, sizeof(double), compareDoubles);
    qsort(cpu + 1, n - 1, sizeof(double), compareDoubles);
    median = times[1 + (n - 2) / 2];
    medianCpu = cpu[1 + (n - 2) / 2];
  }
  printf("first=%.3f median=%.3f cpu=%.3f\n", times[0], median, medianCpu);
  free(times);
  free(cpu);
  return 0;
}
