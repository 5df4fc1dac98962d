// The exports when memory runs out: whatever allocation fails, a call answers with the boundary
// text "Clase de error: EOutOfMemory ... Out of memory", never with an exception, a crash or a
// half-written file, and the next call works again.
//
// This program replaces the global operator new and delete (a program of its own, so that no other
// test runs under them): allocations are counted, and from a chosen one on every allocation fails,
// which is what a process that ran out of memory sees. C libraries' malloc is left alone.
#include "FormatEngine.h"
#include "engine/boundary_text.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <set>
#include <string>

namespace {

std::atomic<long> allocations{0};
std::atomic<long> failFrom{-1};  // the index of the first allocation that fails; -1: none fails

void* allocate(std::size_t size, std::size_t alignment = 0) {
  const long index = allocations.fetch_add(1, std::memory_order_relaxed);
  const long from = failFrom.load(std::memory_order_relaxed);
  if (from >= 0 && index >= from) throw std::bad_alloc();
  void* block = nullptr;
  if (alignment > alignof(std::max_align_t)) {
    if (::posix_memalign(&block, alignment, size ? size : 1) != 0) block = nullptr;
  } else {
    block = std::malloc(size ? size : 1);
  }
  if (!block) throw std::bad_alloc();
  return block;
}

void* allocateOrNull(std::size_t size, std::size_t alignment = 0) noexcept {
  try {
    return allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, static_cast<std::size_t>(a));
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

namespace fs = std::filesystem;

const std::string kOutOfMemory = fe::engine::kOutOfMemoryText;
const fs::path kTemplate = fs::path(FE_BIN_DIR) / "templates/factura33.xml";

// The export's text with allocations failing from the `from`-th one on (-1: none fails), and how
// many allocations the call made.
struct Outcome {
  std::string text;
  long allocations = 0;
};
Outcome callFailingFrom(long from, const std::function<const char*()>& call) {
  struct Failing {  // allocations work again however the call ends
    explicit Failing(long from) {
      allocations = 0;
      failFrom = from;
    }
    ~Failing() { failFrom = -1; }
  };
  const char* text = nullptr;
  long count = 0;
  {
    Failing failing(from);
    text = call();
    count = allocations.load();
  }
  return {text ? text : "(null)", count};
}

// Failing points spread over a call of `count` allocations: the first few, evenly spaced ones and
// the very last, where the result is being handed over.
std::set<long> failingPoints(long count, long spread) {
  std::set<long> points{0, 1, 2, 3};
  for (long i = 1; i < spread; ++i) points.insert(count * i / spread);
  points.insert(count - 1);
  return points;
}

// What a failed call may leave in `folder`: the files it was given, and whole documents named
// `saved` (a call can fail after saving, while it hands over its result), never a temporary or
// partial file. The saved documents are removed for the next call.
void expectOnlyWholeFiles(const fs::path& folder, const std::set<std::string>& given,
                          const std::set<std::string>& saved, long failingAt) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (given.count(name)) continue;
    EXPECT_TRUE(saved.count(name)) << name << " left when allocation " << failingAt << " failed";
    const std::string bytes = fe::test::readFile(entry.path());
    if (name.ends_with(".PDF")) {
      EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u) << name << ", allocation " << failingAt;
      EXPECT_NE(bytes.find("%%EOF"), std::string::npos) << name << ", allocation " << failingAt;
    } else {
      EXPECT_NE(bytes.find("</cfdi:Comprobante>"), std::string::npos) << name << ", allocation " << failingAt;
    }
    fs::remove(entry.path());
  }
}

TEST(OutOfMemory, EchoAnswersWithTheBoundaryTextAtEveryFailingAllocation) {
  const std::function<const char*()> echo = [] { return Prueba2("hola"); };
  callFailingFrom(-1, echo);  // the first call sets up where the export keeps its results
  const Outcome normal = callFailingFrom(-1, echo);
  ASSERT_EQ(normal.text, "La cadena que enviaste es hola");
  ASSERT_GT(normal.allocations, 0);
  for (long from = 0; from < normal.allocations; ++from)
    EXPECT_EQ(callFailingFrom(from, echo).text, kOutOfMemory) << "allocation " << from;
  const char* variable = nullptr;
  callFailingFrom(0, [&] {
    Prueba(&variable, "hola");
    return variable;
  });
  EXPECT_EQ(std::string(variable ? variable : "(null)"), kOutOfMemory);
  EXPECT_EQ(callFailingFrom(-1, echo).text, normal.text);
}

TEST(OutOfMemory, PdfOfAnXmlFileAnswersWithTheBoundaryTextAndLeavesNoPartialFile) {
  fe::test::ScratchDir dir;
  fs::copy_file(fs::path(FE_SOURCE_DIR) / "resources/samples/cfdi33_factura.xml", dir / "F.xml");
  const std::string xml = (dir / "F.xml").string();
  const std::function<const char*()> print = [&] {
    return GeneraFormatoPDFdeXML(xml.c_str(), xml.c_str(), kTemplate.c_str());
  };
  callFailingFrom(-1, print);  // the first call fills the font caches
  const Outcome normal = callFailingFrom(-1, print);
  ASSERT_EQ(normal.text, (dir / "F.PDF").string());
  fs::remove(dir / "F.PDF");
  for (long from : failingPoints(normal.allocations, 32)) {
    EXPECT_EQ(callFailingFrom(from, print).text, kOutOfMemory) << "allocation " << from << " of " << normal.allocations;
    expectOnlyWholeFiles(dir.path(), {"F.xml"}, {"F.PDF"}, from);
  }
  EXPECT_EQ(callFailingFrom(-1, print).text, normal.text);
}

TEST(OutOfMemory, GeneratedDocumentAnswersWithTheBoundaryTextAndLeavesNoTemporaryFile) {
  fe::test::ScratchDir dir;
  const std::string layout = fe::test::readFile(fs::path(FE_SOURCE_DIR) / "resources/examples/factura.txt");
  ASSERT_FALSE(layout.empty());
  const std::string folder = dir.str();
  const std::function<const char*()> generate = [&] {
    return GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), folder.c_str(), "A");
  };
  callFailingFrom(-1, generate);  // the first call into a folder also looks for leftovers there
  const Outcome normal = callFailingFrom(-1, generate);
  ASSERT_EQ(normal.text.rfind("<?xml", 0), 0u) << normal.text.substr(0, 300);
  expectOnlyWholeFiles(dir.path(), {}, {"A.XML", "A.PDF"}, -1);
  for (long from : failingPoints(normal.allocations, 32)) {
    EXPECT_EQ(callFailingFrom(from, generate).text, kOutOfMemory)
        << "allocation " << from << " of " << normal.allocations;
    expectOnlyWholeFiles(dir.path(), {}, {"A.XML", "A.PDF"}, from);
  }
  EXPECT_EQ(callFailingFrom(-1, generate).text, normal.text);
}

}  // namespace
