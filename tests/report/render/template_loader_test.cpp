#include "report/render/template_loader.h"

#include "common/error.h"
#include "report/render/picture_io.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fe::report {
namespace {

using fe::test::errorText;
using fe::test::throwsError;

struct BadTemplate {
  const char* what;
  const char* xml;
  int line;
  const char* mentions;
};

// Each malformed template names the file, the line and what is wrong there.
const BadTemplate kBad[] = {
    {"xml that does not parse", "<report>\n<body pipeline=\"a\">\n<detail height=\"5\">\n</body>", 4, "XML"},
    {"unknown component", "<report>\n<body>\n<detail>\n<lable name=\"x\"/>\n</detail></body></report>", 4, "lable"},
    {"misspelt attribute", "<report>\n<body>\n<detail>\n<label name=\"x\" widht=\"3\"/>\n</detail></body></report>", 4,
     "widht"},
    {"not a number", "<report>\n<body>\n<detail height=\"diez\"/>\n</body></report>", 3, "diez"},
    {"bad colour", "<report><body><detail>\n\n<rect name=\"r\" fill=\"red\"/></detail></body></report>", 3, "red"},
    {"bad choice", "<report><body><detail>\n<label name=\"x\" align=\"middle\"/></detail></body></report>", 2,
     "middle"},
    {"data text without field", "<report><body><detail>\n<dbtext name=\"x\" pipeline=\"p\"/></detail></body></report>",
     2, "field"},
    {"missing body", "<report>\n<page width=\"100\"/>\n</report>", 1, "body"},
    {"wrong root", "\n<plantilla/>", 2, "report"},
    {"image that is not a PNG", "<report><body><detail>\n<image name=\"i\">AAAA</image></detail></body></report>", 2,
     "PNG"},
    {"shift relative to a component the band lacks",
     "<report><body><detail>\n<label name=\"a\"/>\n<label name=\"b\" shiftRelativeTo=\"zz\"/></detail></body></report>",
     3, "zz"},
    {"frame ending with a component the band lacks",
     "<report><body><detail>\n<label name=\"a\"/>\n<rect name=\"r\" stretchTo=\"yy\"/></detail></body></report>", 3,
     "yy"},
    {"roll paper that is not a flag", "<report>\n<page continuous=\"si\"/><body><detail/></body></report>", 2, "si"},
};

TEST(CargaPlantillaErrors, MalformedTemplatesNameFileAndLine) {
  for (const auto& bad : kBad) {
    const std::string message =
        fe::test::errorMessage(kind::ETemplateError, [&] { parseTemplate(bad.xml, "/plantillas/factura.xml"); });
    EXPECT_NE(message.find("/plantillas/factura.xml"), std::string::npos) << bad.what << ": " << message;
    // "línea N:" where a part of the template is wrong, "(línea N, columna C):" where it does not parse.
    const std::string line = "línea " + std::to_string(bad.line);
    EXPECT_TRUE(message.find(line + ":") != std::string::npos || message.find(line + ",") != std::string::npos)
        << bad.what << ": " << message;
    EXPECT_NE(message.find(bad.mentions), std::string::npos) << bad.what << ": " << message;
  }
}

TEST(CargaPlantillaErrors, MissingFileAndDuplicateNames) {
  EXPECT_TRUE(
      throwsError([] { loadTemplate("/no/existe/plantilla.xml"); }, kind::ETemplateError, "/no/existe/plantilla.xml"));
  EXPECT_TRUE(throwsError(
      [] {
        parseTemplate(R"(<report><body><detail><label name="a"/>
      <subreport name="s" pipeline="p"><detail><label name="a"/></detail></subreport></detail></body></report>)",
                      "dup.xml");
      },
      kind::ETemplateError, "dup.xml", "\"a\""));
}

// Subreports nested `depth` levels deep, one per line from line 2 on.
std::string nestedSubreports(int depth) {
  std::string xml = "<report><body><detail>";
  for (int i = 0; i < depth; ++i) xml += "\n<subreport name=\"s" + std::to_string(i) + "\"><detail>";
  for (int i = 0; i < depth; ++i) xml += "</detail></subreport>";
  return xml + "</detail></body></report>";
}

// Nesting is bounded before it can exhaust a host thread's stack: the level past the limit is
// named, however deep the file goes on.
TEST(CargaPlantillaErrors, SubreportNestingIsBounded) {
  struct Case {
    int depth;
    bool loads;
  };
  for (const Case& c : {Case{32, true}, Case{33, false}, Case{20000, false}}) {
    const std::string xml = nestedSubreports(c.depth);
    if (c.loads) {
      EXPECT_NE(parseTemplate(xml, "hondo.xml").findComponent("s31"), nullptr);
      continue;
    }
    EXPECT_EQ(errorText([&] { parseTemplate(xml, "hondo.xml"); }),
              "ETemplateError: Plantilla \"hondo.xml\", línea 34: los subreportes anidan más de 32 niveles")
        << c.depth;
  }
}

// Images cost memory by their pixels: too many are refused from the PNG header before decoding
// (FORMATENGINE_MAX_IMAGE_PIXELS), more than the box needs at 300 dpi are not kept, and a file
// that is not a regular file is refused instead of read for ever, and one over 64 MiB before it is read.
TEST(CargaPlantillaImagenes, PixelLimitPrintResolutionAndNonRegularFiles) {
  const fe::test::ScratchDir dir;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 600);
  ASSERT_EQ(cairo_surface_write_to_png(surface, (dir / "big.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
  // Only a header announcing 20000 x 20000: what a 1 MB PNG of one colour declares.
  fe::test::writeFile(dir / "huge.png",
                      std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x4E\x20\0\0\x4E\x20\x08\x06\0\0\0", 29));
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
  // A whole small PNG followed by a hole past 64 MiB (sparse: it costs no disk).
  std::filesystem::copy_file(dir / "big.png", dir / "long.png");
  std::filesystem::resize_file(dir / "long.png", fe::report::kMaxPictureFileBytes + 1);
  struct Case {
    const char* what;
    const char* image;  // attributes of <image>
    const char* limit;  // FORMATENGINE_MAX_IMAGE_PIXELS, or none
    int width;          // of the picture kept, or 0 when refused with
    const char* error;
  };
  const Case cases[] = {
      {"20000 x 20000", R"(file="huge.png" width="50" height="50")", nullptr, 0,
       "tiene 400000000 píxeles, más que el límite de 40000000 (FORMATENGINE_MAX_IMAGE_PIXELS)"},
      {"limit lowered", R"(file="big.png" width="50" height="50")", "1000", 0,
       "tiene 360000 píxeles, más que el límite de 1000"},
      {"10 mm box at 300 dpi", R"(file="big.png" width="10" height="10")", nullptr, 119, nullptr},
      {"10 x 40 mm box, fitted", R"(file="big.png" width="10" height="40")", nullptr, 119, nullptr},
      {"10 x 40 mm box, stretched", R"(file="big.png" width="10" height="40" keepAspect="false")", nullptr, 473,
       nullptr},
      {"box larger than the picture", R"(file="big.png" width="100" height="100")", nullptr, 600, nullptr},
      {"crisp picture keeps its pixels", R"(file="big.png" width="10" height="10" smooth="false")", nullptr, 600,
       nullptr},
      {"FIFO", R"(file="fifo.png" width="10" height="10")", nullptr, 0, "fifo.png\": no es un archivo regular"},
      {"file over 64 MiB", R"(file="long.png" width="10" height="10")", nullptr, 0,
       "long.png\": mide 67108865 bytes, más que el límite de 67108864"},
  };
  for (const Case& c : cases) {
    if (c.limit) ::setenv("FORMATENGINE_MAX_IMAGE_PIXELS", c.limit, 1);
    const std::string xml =
        std::string("<report><body><detail>\n<image name=\"i\" ") + c.image + "/></detail></body></report>";
    const auto load = [&] { return parseTemplate(xml, (dir / "t.xml").string()); };
    if (c.error) {
      EXPECT_TRUE(throwsError(load, kind::ETemplateError, "línea 2: no se pudo leer la imagen PNG", c.error)) << c.what;
    } else {
      Report r = load();
      Component* image = r.findComponent("i");
      ASSERT_NE(image, nullptr);
      ASSERT_NE(image->picture, nullptr) << c.what;
      EXPECT_EQ(image->picture->bitmap.width, c.width) << c.what;
    }
    ::unsetenv("FORMATENGINE_MAX_IMAGE_PIXELS");
  }
}

TEST(CargaPlantilla, ReadsModelWithDefaultsAndRelativeImages) {
  const fe::test::ScratchDir dir;
  // A 1x1 PNG, written next to the template and referred to by a relative name.
  const char png[] = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";
  {
    std::ofstream t(dir / "t.xml");
    t << "<report name=\"demo\"><page width=\"100\" height=\"50\" orientation=\"landscape\"/>"
         "<parameter name=\"RAP\"/>"
         "<body pipeline=\"ppDBPipelineDatosFactura\"><detail height=\"20\">"
         "<memo name=\"m\" x=\"1\" y=\"2\" width=\"30\" height=\"4\">línea uno\nlínea dos</memo>"
         "<image name=\"logo\" width=\"10\" height=\"10\">"
      << png
      << "</image>"
         "<sysvar name=\"fecha\" type=\"printDate\"/>"
         "</detail></body></report>";
  }
  Report r = loadTemplate((dir / "t.xml").string());
  EXPECT_EQ(r.name, "demo");
  EXPECT_TRUE(r.page.landscape);
  EXPECT_EQ(r.page.width, 100);
  ASSERT_NE(r.findParameter("RAP"), nullptr);
  EXPECT_EQ(r.findParameter("RAP")->value, "");
  EXPECT_EQ(r.body.pipeline, "ppDBPipelineDatosFactura");
  EXPECT_TRUE(r.body.detail.dynamicHeight);
  Component* memo = r.findComponent("m");
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->text, "línea uno\nlínea dos");
  EXPECT_TRUE(memo->wordWrap);
  EXPECT_TRUE(memo->stretch);
  EXPECT_EQ(memo->font.family, "Arial");
  Component* logo = r.findComponent("logo");
  ASSERT_NE(logo, nullptr);
  ASSERT_NE(logo->picture, nullptr);
  EXPECT_EQ(logo->picture->bitmap.width, 1);
  EXPECT_EQ(r.findComponent("nadie"), nullptr);
}

}  // namespace
}  // namespace fe::report
