// Every attribute of the template format's attribute table survives load → save → load on every
// kind of component that takes it: an attribute the loader knows cannot be lost by the designer.
#include "report/render/component_attributes.h"
#include "report/render/template_loader.h"
#include "studio/template_writer.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace fe::report;

namespace {

// A report whose detail band holds "otro" and then the component under test with `attributes`,
// plus whatever its kind requires unless `attribute` is that one.
std::string templateWith(ComponentKind kind, const std::string& attribute, const std::string& value) {
  std::string attributes = " " + attribute + "=\"" + value + "\"";
  const auto add = [&](const char* name, const char* text) {
    if (attribute != name) attributes += std::string(" ") + name + "=\"" + text + "\"";
  };
  add("name", "c1");
  add("x", "1");
  add("y", "1");
  add("width", "10");
  add("height", "5");
  if (kind == ComponentKind::SystemVariable) add("type", "pageNumber");
  if (kind == ComponentKind::DBText || kind == ComponentKind::DBMemo || kind == ComponentKind::DBCalc) {
    add("pipeline", "P");
    add("field", "F");
  }
  if (kind == ComponentKind::Image && attribute == "smooth") add("file", "logo.png");
  const std::string inner = kind == ComponentKind::SubReport ? "<detail height=\"5\"/>" : "";
  return std::string("<report><page/><body><detail height=\"50\">") +
         "<label name=\"otro\" x=\"0\" y=\"0\" width=\"5\" height=\"5\"/><" + componentTag(kind) + attributes + ">" +
         inner + "</" + componentTag(kind) + "></detail></body></report>";
}

}  // namespace

class TemplateAttributesTest : public QObject {
  Q_OBJECT
 private slots:
  void everyAttributeSurvivesASave() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QImage logo(2, 2, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(folder.filePath("logo.png")));
    const std::string path = folder.filePath("plantilla.xml").toStdString();
    int checked = 0;
    for (const ComponentAttribute& a : componentAttributes()) {
      for (int k = 0; k <= static_cast<int>(ComponentKind::SubReport); ++k) {
        const auto kind = static_cast<ComponentKind>(k);
        if (!appliesTo(a, kind)) continue;
        std::string sample = a.sample;
        if (a.type == AttributeType::Flag && a.fallback) {
          // The other value than the default, which may depend on the kind.
          const Report plain = parseTemplate(templateWith(kind, "row", "r"), path);
          sample = a.fallback(plain.body.detail.components.back()) == "true" ? "false" : "true";
        }
        const std::string what = std::string(a.name) + " en <" + componentTag(kind) + ">";
        QVERIFY2(!sample.empty(), what.c_str());
        std::string saved;
        try {
          const Report loaded = parseTemplate(templateWith(kind, a.name, sample), path);
          saved = fe::studio::templateText(loaded, path);
          QVERIFY2(fe::studio::templateText(parseTemplate(saved, path), path) == saved, what.c_str());
        } catch (const std::exception& e) {
          QFAIL((what + ": " + e.what()).c_str());
        }
        const std::string written = std::string(a.name) + "=\"" + sample + "\"";
        QVERIFY2(saved.find(written) != std::string::npos, (what + " no se guardó:\n" + saved).c_str());
        ++checked;
      }
    }
    QVERIFY(checked > 80);
  }
};

QTEST_MAIN(TemplateAttributesTest)
#include "studio_template_attributes_test.moc"
