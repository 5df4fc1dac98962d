// The layout's editing operations, driven without widgets or events: one table of operations on a
// small report, each with what the page header and the detail band hold afterwards.
#include "studio/layout_edits.h"

#include <QTest>

#include <cstdio>
#include <functional>

using namespace fe::report;
using namespace fe::studio;

namespace {

Component placed(const std::string& name, double x, double y, double w, double h) {
  Component c = newComponent(ComponentKind::Label, name);
  c.x = x, c.y = y, c.width = w, c.height = h;
  return c;
}

// Printable width 196 mm; header 20 mm high with H, detail 30 mm high with A, B, C.
Report sample() {
  Report r;
  r.page.width = 216;
  r.page.marginLeft = r.page.marginRight = 10;
  r.hasPageHeader = true;
  r.pageHeader.height = 20;
  r.pageHeader.components = {placed("H", 0, 0, 50, 5)};
  r.body.detail.height = 30;
  r.body.detail.components = {placed("A", 10, 5, 20, 5), placed("B", 40, 10, 30, 5), placed("C", 100, 2, 10, 10)};
  return r;
}

// "name x,y wxh" of each component, in print order.
std::string contents(const Band& band) {
  std::string text;
  for (const Component& c : band.components) {
    char item[96];
    std::snprintf(item, sizeof item, "%s%s %g,%g %gx%g", text.empty() ? "" : " | ", c.name.c_str(), c.x, c.y, c.width,
                  c.height);
    text += item;
  }
  return text;
}

int slotOf(const std::vector<BandSlot>& bands, const char* caption) {
  for (size_t i = 0; i < bands.size(); ++i)
    if (bands[i].caption == caption) return static_cast<int>(i);
  return -1;
}

}  // namespace

class LayoutEditsTest : public QObject {
  Q_OBJECT
 private slots:
  void operationsChangeWhatTheyShould() {
    using Edit = std::function<void(Report&, const std::vector<BandSlot>&)>;
    struct Case {
      const char* what;
      Edit edit;
      const char* header;
      const char* detail;
    };
    const char* const kHeader = "H 0,0 50x5";
    const Case cases[] = {
        {"mover dos",
         [](Report& r, auto& b) {
           moveComponents(r, b, {"A", "B"}, 5, 2);
         },
         kHeader, "A 15,7 20x5 | B 45,12 30x5 | C 100,2 10x10"},
        {"mover fuera de la banda se queda dentro",
         [](Report& r, auto& b) {
           moveComponents(r, b, {"A", "C"}, -20, 25);
         },
         kHeader, "A 0,25 20x5 | B 40,10 30x5 | C 80,20 10x10"},
        {"mover a otra banda conserva el lugar en la página",
         [](Report& r, auto& b) {
           // The detail's area starts 25 mm below the header's on the canvas.
           moveComponents(r, b, {"A"}, 0, -20, slotOf(b, "Encabezado de página"), {0, 25});
         },
         "H 0,0 50x5 | A 10,10 20x5", "B 40,10 30x5 | C 100,2 10x10"},
        {"un nombre desconocido no cambia nada", [](Report& r, auto& b) { moveComponents(r, b, {"Z"}, 5, 5); }, kHeader,
         "A 10,5 20x5 | B 40,10 30x5 | C 100,2 10x10"},
        {"cambiar tamaño no baja de 0.5 mm", [](Report& r, auto& b) { resizeComponents(r, b, {"B"}, 10, -10); },
         kHeader, "A 10,5 20x5 | B 40,10 40x0.5 | C 100,2 10x10"},
        {"cambiar tamaño no sale de la página", [](Report& r, auto& b) { resizeComponents(r, b, {"C"}, 300, 0); },
         kHeader, "A 10,5 20x5 | B 40,10 30x5 | C 0,2 196x10"},
        {"alinear a la izquierda del primero",
         [](Report& r, auto&) {
           alignComponents(r, {"C", "A", "B"}, AlignEdge::Left);
         },
         kHeader, "A 100,5 20x5 | B 100,10 30x5 | C 100,2 10x10"},
        {"alinear a la derecha no deja x negativa",
         [](Report& r, auto&) {
           alignComponents(r, {"A", "B"}, AlignEdge::Right);
         },
         kHeader, "A 10,5 20x5 | B 0,10 30x5 | C 100,2 10x10"},
        {"centrar verticalmente",
         [](Report& r, auto&) {
           alignComponents(r, {"C", "A"}, AlignEdge::CenterVertical);
         },
         kHeader, "A 10,4.5 20x5 | B 40,10 30x5 | C 100,2 10x10"},
        {"igualar alto",
         [](Report& r, auto&) {
           alignComponents(r, {"C", "A", "B"}, AlignEdge::Height);
         },
         kHeader, "A 10,5 20x10 | B 40,10 30x10 | C 100,2 10x10"},
        {"distribuir horizontalmente",
         [](Report& r, auto&) {
           distributeComponents(r, {"C", "A", "B"}, true);
         },
         kHeader, "A 10,5 20x5 | B 50,10 30x5 | C 100,2 10x10"},
        {"distribuir con dos no hace nada",
         [](Report& r, auto&) {
           distributeComponents(r, {"A", "C"}, true);
         },
         kHeader, "A 10,5 20x5 | B 40,10 30x5 | C 100,2 10x10"},
        {"enviar al fondo", [](Report& r, auto& b) { reorderComponents(r, b, {"C"}, false); }, kHeader,
         "C 100,2 10x10 | A 10,5 20x5 | B 40,10 30x5"},
        {"traer al frente",
         [](Report& r, auto& b) {
           reorderComponents(r, b, {"A", "B"}, true);
         },
         kHeader, "C 100,2 10x10 | A 10,5 20x5 | B 40,10 30x5"},
        {"eliminar",
         [](Report& r, auto& b) {
           deleteComponents(r, b, {"B", "H"});
         },
         "", "A 10,5 20x5 | C 100,2 10x10"},
        {"pegar junto al original",
         [](Report& r, auto& b) {
           const int target = pasteTarget(r, b, "H");
           pasteComponents(r, b[static_cast<size_t>(target)], {*r.findComponent("A")}, 2);
         },
         "H 0,0 50x5 | ppLabel1 12,7 20x5", "A 10,5 20x5 | B 40,10 30x5 | C 100,2 10x10"},
        {"pegar sin selección va al detalle",
         [](Report& r, auto& b) {
           pasteComponents(r, b[static_cast<size_t>(pasteTarget(r, b, ""))], {*r.findComponent("H")}, 2.5);
         },
         kHeader, "A 10,5 20x5 | B 40,10 30x5 | C 100,2 10x10 | ppLabel1 2.5,2.5 50x5"},
    };
    for (const Case& c : cases) {
      Report report = sample();
      const std::vector<BandSlot> bands = bandSlots(report);
      c.edit(report, bands);
      QVERIFY2(contents(report.pageHeader) == c.header,
               (std::string(c.what) + ": " + contents(report.pageHeader)).c_str());
      QVERIFY2(contents(report.body.detail) == c.detail,
               (std::string(c.what) + ": " + contents(report.body.detail)).c_str());
    }
  }

  // A band never hides its own components: it shrinks down to the lowest one's bottom.
  void bandHeightStopsAtTheLowestComponent() {
    const struct { double dy, height; } cases[] = {{5, 35}, {-10, 20}, {-100, 15}};
    for (const auto& c : cases) {
      Report report = sample();
      const std::vector<BandSlot> bands = bandSlots(report);
      resizeBand(report, bands[static_cast<size_t>(slotOf(bands, "Detalle"))], c.dy);
      QCOMPARE(report.body.detail.height, c.height);
    }
  }
};

QTEST_GUILESS_MAIN(LayoutEditsTest)
#include "studio_layout_edits_test.moc"
