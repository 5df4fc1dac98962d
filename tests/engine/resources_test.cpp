// Resource bounds through the exports: after a warm-up, a thousand more calls in the same process
// (echoes, failing layouts and some full documents) leave the resident memory and the number of
// open descriptors where they were.
#include "FormatEngine.h"
#include "engine_test_support.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using fe::test::readFile;

// Resident set in KiB, from the second field of /proc/self/statm (pages).
long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long openDescriptors() {
  long count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

const fs::path& kExample = fe::test::kExampleLayout;
const fs::path& kTemplate = fe::test::kInvoiceTemplate;

// One call of a mix; returns false when the call's result is not what it should be.
bool oneCall(int i, const std::string& layout, const fs::path& dir, const std::string& expectedXml) {
  const std::string tag = std::to_string(i);
  switch (i % 10) {
    case 0:
      if (i % 50 == 0) {  // a full document every 50 calls
        if (std::string(GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), "DOC")) != expectedXml)
          return false;
        return fs::exists(dir / "DOC.PDF");
      }
      [[fallthrough]];
    case 1:
    case 2:
    case 3:
      return std::string(Prueba2(tag.c_str())) == "La cadena que enviaste es " + tag;
    case 4:
      return std::string(GeneraFormatoPDF("", kTemplate.c_str(), dir.c_str(), "E")) ==
             "Exception Mensaje del error: El archivo se encuentra vacio. ";
    case 5:
      return std::string(GeneraFormatoPDF("100|1\r\n", kTemplate.c_str(), dir.c_str(), "E")) ==
             "Exception Mensaje del error: La linea 0 del codigo 100 debe contener 17 segmentos, actualmente contiene "
             "2. ";
    case 6: {
      // A whole layout with a template that does not exist: XML written, rendering refused.
      const std::string text = GeneraFormatoPDF(layout.c_str(), (dir / "none.xml").c_str(), dir.c_str(), "NT");
      return text.find(" Mensaje del error: ") != std::string::npos;
    }
    case 7: {
      const char* variable = nullptr;
      Prueba(&variable, tag.c_str());
      return variable && std::string(variable) == "La cadena que enviaste es " + tag;
    }
    case 8:
      return std::string(GeneraFormatoPDFdeXML("", (dir / "none.XML").c_str(), kTemplate.c_str())).empty();
    default:
      return std::string(GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), "../x"))
                 .find("no es v\xE1lido") != std::string::npos;  // Windows-1252, as the exports return it
  }
}

TEST(ResourceBounds, ThousandCallsKeepMemoryAndDescriptorsFlat) {
  const fe::test::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  const std::string layout = readFile(kExample);
  ASSERT_FALSE(layout.empty());
  const std::string expectedXml = GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), "REF");
  ASSERT_EQ(expectedXml.rfind("<?xml", 0), 0u) << expectedXml.substr(0, 300);

  // Warm-up: fonts, caches and the allocator's arenas settle during the first calls.
  int wrong = 0;
  for (int i = 0; i < 200; ++i) wrong += !oneCall(i, layout, dir, expectedXml);
  const long rssBefore = residentKiB();
  const long fdsBefore = openDescriptors();
  for (int i = 0; i < 1000; ++i) wrong += !oneCall(i, layout, dir, expectedXml);
  const long rssAfter = residentKiB();
  const long fdsAfter = openDescriptors();

  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(fdsAfter, fdsBefore);
  // Tolerance: 4 MiB of resident growth over the thousand calls, allocator noise included. One
  // leaked copy of a document per call (XML text and datasets, tens of KiB each) would exceed it
  // many times over.
  RecordProperty("rss_before_kib", std::to_string(rssBefore));
  RecordProperty("rss_after_kib", std::to_string(rssAfter));
  std::printf("RSS before %ld KiB, after %ld KiB; descriptors %ld -> %ld\n", rssBefore, rssAfter, fdsBefore, fdsAfter);
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer holds freed memory in its quarantine, so resident size says nothing here;
  // LeakSanitizer checks for leaks at exit instead.
  std::printf("RSS not compared under AddressSanitizer\n");
#else
  EXPECT_LE(rssAfter - rssBefore, 4 * 1024) << "RSS grew from " << rssBefore << " KiB to " << rssAfter << " KiB";
#endif
}

// Peak memory of one call against the size of its layout. The kernel's high-water mark is reset
// before each call (writing 5 to /proc/self/clear_refs), so VmHWM afterwards is the call's peak.
long statusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  return -1;
}

// The bundled invoice with its concepts (a concept line and its tax line) repeated `copies` times.
std::string invoiceWithConcepts(const std::string& layout, int copies) {
  const size_t first = layout.find("1000|");
  const size_t end = layout.find("2010|");
  std::string out = layout.substr(0, first);
  for (int i = 0; i < copies; ++i) out += layout.substr(first, end - first);
  return out + layout.substr(end);
}

// The documented bound (docs/reliability.md): a fixed part for the template, fonts and one page,
// plus a multiple of the layout's size for the model, the XML text, the datasets and the pages.
constexpr double kFixedKiB = 4096;
constexpr double kPerLayoutKiB = 160;

TEST(ResourceBounds, PeakMemoryOfOneCallIsBoundedByItsInput) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine make resident size meaningless";
#endif
  const fe::test::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  const std::string layout = readFile(kExample);
  ASSERT_NE(layout.find("2010|"), std::string::npos);
  // Fonts and caches load on the first document; they are not the call's to pay for.
  GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), "WARM");
  for (int copies : {1, 25, 100, 250}) {
    const std::string input = invoiceWithConcepts(layout, copies);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKiB("VmRSS:");
    const std::string text = GeneraFormatoPDF(input.c_str(), kTemplate.c_str(), dir.c_str(), "PEAK");
    const long peak = statusKiB("VmHWM:");
    ASSERT_EQ(text.rfind("<?xml", 0), 0u) << text.substr(0, 300);
    const double inputKiB = static_cast<double>(input.size()) / 1024;
    const long pdfKiB = static_cast<long>(fs::file_size(dir / "PEAK.PDF") / 1024);
    std::printf(
        "%4d concepts x4: layout %.1f KiB, PDF %ld KiB, peak %ld KiB above the %ld KiB before (%.0fx the layout)\n",
        copies, inputKiB, pdfKiB, peak - before, before, (peak - before) / inputKiB);
    EXPECT_LE(peak - before, kFixedKiB + kPerLayoutKiB * inputKiB) << copies << " copies";
  }
}

}  // namespace
