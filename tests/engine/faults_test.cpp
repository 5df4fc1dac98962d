// Faults seen through the exports: bad places to write, bad templates, broken input, huge input and
// a full disk. Every case must answer with a clear error text (or a document), never crash, never
// leave a half-written or temporary file, and never damage files written before.
#include "FormatEngine.h"
#include "engine_test_support.h"
#include "tests/support/run_shell.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using fe::test::readFile;
using fe::test::writeFile;

// Every name in a folder, hidden ones (where temporary files would hide) included.
std::set<std::string> listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

const fs::path& kExample = fe::test::kExampleLayout;
const fs::path& kTemplate = fe::test::kInvoiceTemplate;

// The generator's error form: KIND " Mensaje del error: " MESSAGE " " [XML text].
bool isGeneratorError(const std::string& text) {
  return text.rfind("<?xml", 0) != 0 && text.find(" Mensaje del error: ") != std::string::npos;
}

class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    layout = readFile(kExample);
    ASSERT_FALSE(layout.empty()) << kExample;
  }
  fe::test::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  std::string layout;
};

TEST_F(Faults, UnusableOutputDirectoryWritesNothing) {
  writeFile(dir / "plain.txt", "not a folder");
  struct Case {
    const char* what;
    fs::path output;
  } cases[] = {
      {"missing directory", dir / "no_such_folder"},
      {"directory below a regular file", dir / "plain.txt" / "out"},
      {"regular file as directory", dir / "plain.txt"},
  };
  for (const auto& c : cases) {
    const std::string text = GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), c.output.c_str(), "F");
    EXPECT_TRUE(isGeneratorError(text)) << c.what << ": " << text.substr(0, 300);
    EXPECT_NE(text.find("No se puede crear el archivo"), std::string::npos) << c.what << ": " << text.substr(0, 300);
    EXPECT_EQ(listing(dir), std::set<std::string>{"plain.txt"}) << c.what;
    EXPECT_EQ(readFile(dir / "plain.txt"), "not a folder") << c.what;
  }
}

// GeneraFormatoPDF as a user without rights to the folder. Root ignores a folder's mode, so a test
// running as root makes the call in a child process that has become "nobody".
std::optional<std::string> callAsUnprivilegedUser(const std::string& layout, const fs::path& folder) {
  if (::geteuid() != 0) return std::string(GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), folder.c_str(), "F"));
  int channel[2];
  if (::pipe(channel) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
    ::prctl(PR_SET_DUMPABLE, 1);  // changing user hides /proc/self, where the engine finds its folder
    const std::string text = GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), folder.c_str(), "F");
    const bool written = ::write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(written ? 0 : 4);
  }
  ::close(channel[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

TEST_F(Faults, ReadOnlyOutputDirectoryWritesNothing) {
  // Readable and searchable by everybody (the template and the test folder too), writable by nobody.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                           fs::perms::others_exec);
  const fs::path locked = dir / "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::optional<std::string> text = callAsUnprivilegedUser(layout, locked);
  fs::permissions(locked, fs::perms::owner_all);
  if (!text) GTEST_SKIP() << "could not make the call as an unprivileged user";
  EXPECT_TRUE(isGeneratorError(*text)) << text->substr(0, 300);
  EXPECT_NE(text->find("No se puede crear el archivo"), std::string::npos) << text->substr(0, 300);
  EXPECT_TRUE(fs::is_empty(locked));
}

TEST_F(Faults, NameLeavingTheDirectoryTouchesNothingOutside) {
  const fs::path inner = dir / "out";
  fs::create_directories(inner);
  writeFile(dir / "escape.XML", "older document");
  for (const char* name : {"../escape", "..", "sub/../../escape", "..\\escape"}) {
    const std::string text = GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), inner.c_str(), name);
    EXPECT_TRUE(isGeneratorError(text)) << name << ": " << text.substr(0, 300);
    EXPECT_NE(text.find("no es v\xE1lido"), std::string::npos) << name << ": " << text.substr(0, 300);
  }
  EXPECT_TRUE(fs::is_empty(inner));
  EXPECT_EQ(listing(dir), (std::set<std::string>{"escape.XML", "out"}));
  EXPECT_EQ(readFile(dir / "escape.XML"), "older document");
}

// A template that cannot be used: the XML is complete and kept, the PDF is not made, and the error
// text carries the XML text.
TEST_F(Faults, UnusableTemplateKeepsTheXmlAndMakesNoPdf) {
  const std::string good = readFile(kTemplate);
  ASSERT_GT(good.size(), 200u);
  fs::create_directories(dir / "templates" / "as_folder.xml");
  writeFile(dir / "templates" / "empty.xml", "");
  writeFile(dir / "templates" / "truncated.xml", good.substr(0, good.size() / 2));
  writeFile(dir / "templates" / "garbage.xml", std::string("\x00\xff\xfe<<<", 6));
  // A FIFO would be read for ever, a device without end.
  ASSERT_EQ(::mkfifo((dir / "templates" / "fifo.xml").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "templates" / "device.xml");
  const fs::path out = dir / "out";
  fs::create_directories(out);
  const struct {
    const char* name;
    const char* says;
  } cases[] = {{"as_folder.xml", "no es un archivo regular"},
               {"fifo.xml", "no es un archivo regular"},
               {"device.xml", "no es un archivo regular"},
               {"empty.xml", "no es XML v"},
               {"truncated.xml", "no es XML v"},
               {"garbage.xml", "no es XML v"},
               {"missing.xml", "No se encontr"}};
  for (const auto& [name, says] : cases) {
    const fs::path tpl = dir / "templates" / name;
    const std::string text = GeneraFormatoPDF(layout.c_str(), tpl.c_str(), out.c_str(), "F");
    EXPECT_TRUE(isGeneratorError(text)) << name << ": " << text.substr(0, 300);
    EXPECT_NE(text.substr(0, 300).find(says), std::string::npos) << name << ": " << text.substr(0, 300);
    const size_t xmlAt = text.find(" <?xml version=\"1.0\" encoding=\"UTF-8\"?><cfdi:Comprobante");
    ASSERT_NE(xmlAt, std::string::npos) << name << ": " << text.substr(0, 300);
    // The saved XML is whole (UTF-8, as saved) even though the PDF was refused.
    const std::string saved = readFile(out / "F.XML");
    EXPECT_EQ(saved.rfind("<?xml", 0), 0u) << name;
    EXPECT_NE(saved.find("</cfdi:Comprobante>"), std::string::npos) << name;
    EXPECT_EQ(listing(out), std::set<std::string>{"F.XML"}) << name;
  }
}

// Saved documents carry RFCs, names and amounts: a new file gets what the umask allows, a replaced
// one keeps its mode.
TEST_F(Faults, SavedFilesFollowTheUmaskAndKeepTheModeTheyReplace) {
  const struct {
    const char* name;
    mode_t umask;
    std::optional<mode_t> before;  // the files it replaces, if any
    mode_t expected;
  } cases[] = {{"new022", 022, std::nullopt, 0644},
               {"new077", 077, std::nullopt, 0600},
               {"new027", 027, std::nullopt, 0640},
               {"replaced0600", 022, 0600, 0600},
               {"replaced0664", 077, 0664, 0664}};
  for (const auto& c : cases) {
    for (const char* extension : {".XML", ".PDF"})
      if (c.before) {
        writeFile(dir / (std::string(c.name) + extension), "antes");
        fs::permissions(dir / (std::string(c.name) + extension), static_cast<fs::perms>(*c.before));
      }
    const mode_t previous = ::umask(c.umask);
    const std::string text = GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), c.name);
    ::umask(previous);
    ASSERT_EQ(text.rfind("<?xml", 0), 0u) << c.name << ": " << text.substr(0, 300);
    for (const char* extension : {".XML", ".PDF"}) {
      struct stat st {};
      ASSERT_EQ(::stat((dir / (std::string(c.name) + extension)).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.expected) << c.name << extension;
    }
  }
}

// The longest names the file system takes: the temporary file beside the final one must not need a
// longer name than the final one.
TEST_F(Faults, LongestNamesAreSaved) {
  for (size_t length : {size_t{244}, size_t{251}}) {  // 251 + ".XML" is the file system's limit, 255
    const std::string name(length, 'n');
    const std::string text = GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), name.c_str());
    EXPECT_EQ(text.rfind("<?xml", 0), 0u) << length << ": " << text.substr(0, 300);
    EXPECT_EQ(listing(dir), (std::set<std::string>{name + ".PDF", name + ".XML"})) << length;
    fs::remove(dir / (name + ".XML"));
    fs::remove(dir / (name + ".PDF"));
  }
}

// A process killed while saving leaves its temporary file. The next process that saves into the
// folder removes such leftovers, but never one that is recent or that another process holds
// locked while writing it.
TEST_F(Faults, LeftoverTemporaryFilesAreRemovedUnlessSomeoneWritesThem) {
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name :
       {".fe-leftover.tmp", ".fe-inflight.tmp", ".fe-recently.tmp", ".fe-short.tmp", ".F.XML.Ab12Cd"})
    writeFile(dir / name, "parcial");
  for (const char* name : {".fe-leftover.tmp", ".fe-inflight.tmp", ".fe-short.tmp", ".F.XML.Ab12Cd"})
    fs::last_write_time(dir / name, old);
  const int held = ::open((dir / ".fe-inflight.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const std::string text = GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), "F");
  ::close(held);
  ASSERT_EQ(text.rfind("<?xml", 0), 0u) << text.substr(0, 300);
  // ".fe-short.tmp" is not one of our names (they have eight characters between the dashes and
  // the dot), nor is the other program's ".F.XML.Ab12Cd".
  EXPECT_EQ(listing(dir), (std::set<std::string>{".F.XML.Ab12Cd", ".fe-recently.tmp", ".fe-short.tmp",
                                                 ".fe-inflight.tmp", "F.PDF", "F.XML"}));
}

// A CFDI file named with the PDF's own extension would be overwritten by its PDF.
TEST_F(Faults, CfdiNamedLikeItsPdfIsNotOverwritten) {
  ASSERT_EQ(std::string(GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), "A")).rfind("<?xml", 0), 0u);
  fs::rename(dir / "A.XML", dir / "Z.PDF");
  const std::string cfdi = readFile(dir / "Z.PDF");
  const std::string xml = (dir / "Z.PDF").string();
  const std::string text = GeneraFormatoPDFdeXML(xml.c_str(), xml.c_str(), kTemplate.c_str());
  EXPECT_EQ(text, "Clase de error: EFileError\r\rMensaje del error: El PDF de \"" + xml +
                      "\" se escribir\xED"
                      "a sobre el mismo archivo: el XML necesita otra extensi\xF3n que .PDF");
  EXPECT_EQ(readFile(dir / "Z.PDF"), cfdi);
}

TEST_F(Faults, TruncatedCfdiXmlMakesNoPdf) {
  const std::string first = GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), "A");
  ASSERT_EQ(first.rfind("<?xml", 0), 0u) << first.substr(0, 300);
  const std::string whole = readFile(dir / "A.XML");
  const std::string pdfBefore = readFile(dir / "A.PDF");
  for (size_t cut : {whole.size() / 2, whole.size() - 10, size_t{40}}) {
    writeFile(dir / "T.XML", whole.substr(0, cut));
    const std::string xml = (dir / "T.XML").string();
    const std::string text = GeneraFormatoPDFdeXML(xml.c_str(), xml.c_str(), kTemplate.c_str());
    EXPECT_EQ(text.rfind("Clase de error: ", 0), 0u) << cut << ": " << text;
    EXPECT_NE(text.find("\r\rMensaje del error: "), std::string::npos) << cut << ": " << text;
    EXPECT_EQ(listing(dir), (std::set<std::string>{"A.PDF", "A.XML", "T.XML"})) << cut;
  }
  EXPECT_EQ(readFile(dir / "A.XML"), whole);
  EXPECT_EQ(readFile(dir / "A.PDF"), pdfBefore);
}

// A layout whose first concept carries a 50 MB description.
TEST_F(Faults, FiftyMegabyteDescription) {
  const std::string marker =
      "Martillo de u\xF1"
      "a 16 oz, mango de fibra";
  const size_t at = layout.find(marker);
  ASSERT_NE(at, std::string::npos);
  std::string huge = layout;
  std::string description(50u << 20, 'x');
  for (size_t i = 63; i < description.size(); i += 64) description[i] = ' ';
  huge.replace(at, marker.size(), description);
  const std::string text = GeneraFormatoPDF(huge.c_str(), kTemplate.c_str(), dir.c_str(), "BIG");
  // Accepted: the whole description is in the saved XML and a PDF was made that prints all of it:
  // some 1.6 million lines of 32 characters, about 27,000 pages (the page tree's /Count).
  ASSERT_EQ(text.rfind("<?xml", 0), 0u) << text.substr(0, 300);
  EXPECT_NE(readFile(dir / "BIG.XML").find(description), std::string::npos);
  EXPECT_EQ(listing(dir), (std::set<std::string>{"BIG.PDF", "BIG.XML"}));
  const std::string pdf = readFile(dir / "BIG.PDF");
  long pages = 0;
  for (size_t at = pdf.find("/Count "); at != std::string::npos; at = pdf.find("/Count ", at + 1))
    pages = std::max(pages, std::atol(pdf.c_str() + at + 7));
  EXPECT_GT(pages, 20000);
}

// 100,000 lines: the header, concepts with their tax line, one line without a valid code near the
// end, and tax lines up to the count. The error names that line and nothing is written.
TEST_F(Faults, HundredThousandLineLayout) {
  const std::string conceptLines =
      "1000|27112700|MART-16|2|H87|Pieza|Martillo|250.00|500.00|\r\n"
      "1010|500.00|002|Tasa|0.160000|80.00\r\n";
  const size_t firstConcept = layout.find("1000|");
  const size_t taxes = layout.find("2010|");
  ASSERT_NE(firstConcept, std::string::npos);
  ASSERT_NE(taxes, std::string::npos);
  const std::string head = layout.substr(0, firstConcept);
  const size_t headLines = static_cast<size_t>(std::count(head.begin(), head.end(), '\n'));
  std::string broken = head;
  const size_t concepts = (100000 - headLines - 1) / 2;
  for (size_t i = 0; i < concepts; ++i) broken += conceptLines;
  const size_t badLine = headLines + 2 * concepts;
  broken += "abc|1\r\n";
  for (size_t i = badLine + 1; i < 100000; ++i) broken += "1010|500.00|002|Tasa|0.160000|80.00\r\n";
  ASSERT_EQ(static_cast<size_t>(std::count(broken.begin(), broken.end(), '\n')), 100000u);
  const std::string text = GeneraFormatoPDF(broken.c_str(), kTemplate.c_str(), dir.c_str(), "LONG");
  EXPECT_EQ(text, "Exception Mensaje del error: La linea " + std::to_string(badLine) +
                      " del del archivo no tiene un codigo valido. ");
  EXPECT_TRUE(fs::is_empty(dir));
}

// The process may not write files above a size: a full disk as the writer sees it (EFBIG), without
// mounting anything.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_F(Faults, FullDiskLeavesEarlierFilesIntact) {
  const std::string first = GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), "A");
  ASSERT_EQ(first.rfind("<?xml", 0), 0u) << first.substr(0, 300);
  const std::string xmlBefore = readFile(dir / "A.XML");
  const std::string pdfBefore = readFile(dir / "A.PDF");
  ASSERT_GT(pdfBefore.size(), xmlBefore.size() + 1024);
  // The same document again with a changed folio, so a successful rewrite would show.
  std::string changed = layout;
  const size_t folio = changed.find("|A|10234|");
  ASSERT_NE(folio, std::string::npos);
  changed.replace(folio, 9, "|A|99999|");

  // Room for nothing: the XML cannot be written.
  {
    std::string text;
    {
      FileSizeLimit limit(512);
      text = GeneraFormatoPDF(changed.c_str(), kTemplate.c_str(), dir.c_str(), "A");
    }
    EXPECT_TRUE(isGeneratorError(text)) << text.substr(0, 300);
    EXPECT_NE(text.find("No se puede escribir el archivo"), std::string::npos) << text.substr(0, 300);
    EXPECT_EQ(listing(dir), (std::set<std::string>{"A.PDF", "A.XML"}));
    EXPECT_EQ(readFile(dir / "A.XML"), xmlBefore);
    EXPECT_EQ(readFile(dir / "A.PDF"), pdfBefore);
  }
  // Room for the XML but not the PDF: the new XML is whole, the old PDF is untouched.
  {
    std::string text;
    {
      FileSizeLimit limit(xmlBefore.size() + 512);
      text = GeneraFormatoPDF(changed.c_str(), kTemplate.c_str(), dir.c_str(), "A");
    }
    EXPECT_TRUE(isGeneratorError(text)) << text.substr(0, 300);
    const size_t xmlAt = text.find(" <?xml");
    ASSERT_NE(xmlAt, std::string::npos) << text.substr(0, 300);
    EXPECT_NE(readFile(dir / "A.XML").find("</cfdi:Comprobante>"), std::string::npos);
    EXPECT_NE(readFile(dir / "A.XML").find("Folio=\"99999\""), std::string::npos);
    EXPECT_EQ(readFile(dir / "A.PDF"), pdfBefore);
    EXPECT_EQ(listing(dir), (std::set<std::string>{"A.PDF", "A.XML"}));
  }
  // The same through GeneraFormatoPDFdeXML.
  {
    const std::string xml = (dir / "A.XML").string();
    std::string text;
    {
      FileSizeLimit limit(1024);
      text = GeneraFormatoPDFdeXML(xml.c_str(), xml.c_str(), kTemplate.c_str());
    }
    EXPECT_EQ(text.rfind("Clase de error: ", 0), 0u) << text;
    EXPECT_EQ(readFile(dir / "A.PDF"), pdfBefore);
    EXPECT_EQ(listing(dir), (std::set<std::string>{"A.PDF", "A.XML"}));
  }
}

// Writes `text` to a /proc/self file (the maps of a new user namespace).
bool writeProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

// Gives this process the right to mount in namespaces of its own: as root it has it; anybody else
// gets it in a user namespace of their own (one thread only, as the test is when CTest runs it),
// where they are root over their own files and over nothing else.
std::string enterOwnMountNamespace() {
  if (::unshare(CLONE_NEWNS) == 0) return "";
  const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  if (!writeProcFile("/proc/self/setgroups", "deny") || !writeProcFile("/proc/self/uid_map", "0 " + uid + " 1") ||
      !writeProcFile("/proc/self/gid_map", "0 " + gid + " 1"))
    return std::string("user namespace maps: ") + std::strerror(errno);
  return "";
}

// A real file system filling up: a small tmpfs in a mount namespace of this process, so nothing
// is left mounted whatever happens. Where neither way to mount is open (a process with threads,
// a system without user namespaces), the file-size limit of FileSizeLimit stands in for it.
class PrivateTmpfs {
 public:
  explicit PrivateTmpfs(const fs::path& at) : at_(at) {
    fs::create_directories(at);
    if (error = enterOwnMountNamespace(); !error.empty()) return;
    // Keep the new mount from propagating to the rest of the machine.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("fe_faults", at.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0) {
      error = std::string("mount: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~PrivateTmpfs() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  std::string error;

 private:
  fs::path at_;
  bool mounted_ = false;
};

// Fills the file system that holds `path` with that file, then gives back `leave` bytes.
void fillLeaving(const fs::path& path, off_t leave) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  const std::string block(4096, 'f');
  off_t size = 0;
  while (true) {
    const ssize_t n = ::write(fd, block.data(), block.size());
    if (n <= 0) break;
    size += n;
  }
  ASSERT_EQ(errno, ENOSPC);
  ASSERT_EQ(::ftruncate(fd, std::max<off_t>(0, size - leave)), 0);
  ::close(fd);
}

TEST_F(Faults, FullTmpfsLeavesEarlierFilesIntact) {
  const fs::path small = dir / "tmpfs";
  PrivateTmpfs tmpfs(small);
  // Without a tmpfs the disk fills as far as the file-size limit says.
  const bool standIn = !tmpfs.error.empty();
  RecordProperty("full_disk", standIn ? "file-size limit (" + tmpfs.error + ")" : "tmpfs");
  std::optional<FileSizeLimit> limit;
  const auto fill = [&](off_t leave) {
    if (!standIn) return fillLeaving(small / "filler", leave);
    limit.reset();
    limit.emplace(static_cast<rlim_t>(leave) + 1);
    writeFile(small / "filler", "");
  };
  const std::string first = GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), small.c_str(), "A");
  ASSERT_EQ(first.rfind("<?xml", 0), 0u) << first.substr(0, 300);
  const std::string xmlBefore = readFile(small / "A.XML");
  const std::string pdfBefore = readFile(small / "A.PDF");
  ASSERT_GT(pdfBefore.size(), xmlBefore.size() + 16384) << "the PDF must need more room than the XML";
  std::string changed = layout;
  const size_t folio = changed.find("|A|10234|");
  ASSERT_NE(folio, std::string::npos);
  changed.replace(folio, 9, "|A|99999|");

  // No room at all: the XML cannot be written, both earlier files stay as they were.
  fill(0);
  std::string text = GeneraFormatoPDF(changed.c_str(), kTemplate.c_str(), small.c_str(), "A");
  EXPECT_TRUE(isGeneratorError(text)) << text.substr(0, 300);
  EXPECT_NE(text.find("No se puede escribir el archivo"), std::string::npos) << text.substr(0, 300);
  EXPECT_EQ(listing(small), (std::set<std::string>{"A.PDF", "A.XML", "filler"}));
  EXPECT_EQ(readFile(small / "A.XML"), xmlBefore);
  EXPECT_EQ(readFile(small / "A.PDF"), pdfBefore);

  // Room for the new XML but not for the PDF: the XML is the new one, whole; the PDF the old one.
  fill(static_cast<off_t>(xmlBefore.size()) + 8192);
  text = GeneraFormatoPDF(changed.c_str(), kTemplate.c_str(), small.c_str(), "A");
  limit.reset();
  EXPECT_TRUE(isGeneratorError(text)) << text.substr(0, 300);
  EXPECT_NE(readFile(small / "A.XML").find("Folio=\"99999\""), std::string::npos);
  EXPECT_NE(readFile(small / "A.XML").find("</cfdi:Comprobante>"), std::string::npos);
  EXPECT_EQ(readFile(small / "A.PDF"), pdfBefore);
  EXPECT_EQ(listing(small), (std::set<std::string>{"A.PDF", "A.XML", "filler"}));
}

// The engine reads its transformation files beside the host's executable. A host installed without
// them, or with a damaged one, gets an error naming the file; the XML is saved whole and an earlier
// PDF of the same name is left as it was.
TEST_F(Faults, MissingOrDamagedTransformationFileBesideTheHost) {
  const fs::path installed = fs::path(FE_HOST_ONE_CALL).parent_path();
  const std::string mainFile = readFile(installed / "CFDI33NimboInvoiceERP.xtr");
  ASSERT_GT(mainFile.size(), 100u);
  struct Case {
    const char* what;
    std::string file;                     // the damaged one; the others are the good copies
    std::optional<std::string> contents;  // none: the file is missing
  };
  const Case cases[] = {
      {"main file missing", "CFDI33NimboInvoiceERP.xtr", std::nullopt},
      {"addenda file missing", "AdendaNimbosys.xtr", std::nullopt},
      {"complement file missing", "CFDI33Complemento.xtr", std::nullopt},
      {"main file cut in half", "CFDI33NimboInvoiceERP.xtr", mainFile.substr(0, mainFile.size() / 2)},
      {"addenda file garbage", "AdendaNimbosys.xtr", std::string("\x01\x02 not xml <<<")},
      {"complement file empty", "CFDI33Complemento.xtr", std::string()},
  };
  writeFile(dir / "layout.txt", layout);
  for (const auto& c : cases) {
    const fs::path host = dir / "host";
    const fs::path out = dir / "out";
    fs::remove_all(host);
    fs::remove_all(out);
    fs::create_directories(host);
    fs::create_directories(out);
    fs::copy_file(FE_HOST_ONE_CALL, host / "host_one_call");
    for (const char* name : {"CFDI33NimboInvoiceERP.xtr", "AdendaNimbosys.xtr", "CFDI33Complemento.xtr"}) {
      if (name != c.file) fs::copy_file(installed / name, host / name);
    }
    if (c.contents) writeFile(host / c.file, *c.contents);
    writeFile(out / "A.PDF", "earlier PDF");
    const fe::test::CommandResult call = fe::test::runShell(
        "'" + (host / "host_one_call").string() + "' '" FE_ENGINE_LIBRARY "' '" + (dir / "layout.txt").string() +
            "' '" + kTemplate.string() + "' '" + out.string() + "' A",
        true);
    ASSERT_EQ(call.status, 0) << c.what;
    const std::string& text = call.out;
    EXPECT_TRUE(isGeneratorError(text)) << c.what << ": " << text.substr(0, 300);
    EXPECT_NE(text.find(c.file), std::string::npos) << c.what << ": " << text.substr(0, 300);
    EXPECT_NE(text.find(" <?xml"), std::string::npos) << c.what << ": the error text carries the XML";
    EXPECT_NE(readFile(out / "A.XML").find("</cfdi:Comprobante>"), std::string::npos) << c.what;
    EXPECT_EQ(readFile(out / "A.PDF"), "earlier PDF") << c.what;
    EXPECT_EQ(listing(out), (std::set<std::string>{"A.PDF", "A.XML"})) << c.what;
  }
}

}  // namespace
