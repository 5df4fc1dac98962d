#include "generator/buyer_addenda.h"

#include "common/encoding.h"
#include "common/error.h"
#include "common/xml_position.h"
#include "common/xml_text_check.h"
#include "generator/cfdi_version.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace fe::generator {
namespace {

constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

// The piece is parsed inside an element that binds "xsi" as the CFDI's root does, so that a buyer's
// xsi:schemaLocation written for its place in the document parses. The wrapper stands on the
// piece's first line, so that libxml2's line numbers are the piece's own.
const std::string kWrapperOpen = std::string("<buyer-addenda xmlns:xsi=\"") + kSchemaInstance + "\">";
constexpr const char* kWrapperClose = "\n</buyer-addenda>";

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The length of a byte-order mark and an XML declaration at the very start ("<?xml-stylesheet" is
// a processing instruction, not a declaration), 0 when there is neither.
size_t prologLength(std::string_view text) {
  const size_t at = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  if (text.compare(at, 5, "<?xml") != 0 || at + 5 >= text.size() || !blank(text[at + 5])) return at;
  const size_t end = text.find("?>", at);
  return end == std::string_view::npos ? at : end + 2;
}

// The byte offset in `body` of a 1-based line and column that libxml2 reported in the wrapped text.
size_t offsetOf(std::string_view body, long line, long column) {
  if (line == 1) column -= static_cast<long>(kWrapperOpen.size());
  size_t at = 0;
  for (long l = 1; l < line && at < body.size(); ++l) {
    const size_t next = body.find('\n', at);
    if (next == std::string_view::npos) return body.size();
    at = next + 1;
  }
  return std::min(body.size(), at + static_cast<size_t>(std::max(column - 1, 0L)));
}

// The first fault libxml2 reports: after it the parser goes on and reports what follows from it
// (the wrapper left open), which would only confuse the host.
struct FirstFault {
  bool seen = false;
  std::string message;
  long line = 0;
  long column = 0;
};

void keepFirstFault(void* parser, xmlErrorPtr error) {
  auto* fault = static_cast<FirstFault*>(static_cast<xmlParserCtxt*>(parser)->_private);
  if (!fault || fault->seen || !error || error->level < XML_ERR_ERROR) return;
  fault->seen = true;
  fault->message = error->message ? error->message : "el texto no se puede leer";
  while (!fault->message.empty() && blank(fault->message.back())) fault->message.pop_back();
  fault->line = error->line;
  fault->column = error->int2;
}

struct ParserFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
struct DocFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

// The one element among the wrapper's children; anything else but blanks is refused.
const xmlNode* onlyElement(const xmlNode* wrapper) {
  const xmlNode* found = nullptr;
  int elements = 0;
  for (const xmlNode* child = wrapper->children; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) {
      found = child;
      ++elements;
      continue;
    }
    const char* content = reinterpret_cast<const char*>(child->content);
    const bool blankText = child->type == XML_TEXT_NODE && content &&
                           std::string_view(content).find_first_not_of(" \t\r\n") == std::string_view::npos;
    if (!blankText) raise(kind::Exception, "trae contenido fuera de su elemento, y debe ser un solo elemento");
  }
  if (elements == 0) raise(kind::Exception, "no trae ningún elemento XML");
  if (elements > 1)
    raise(kind::Exception, format("trae %d elementos en su primer nivel, y debe ser un solo elemento", elements));
  return found;
}

}  // namespace

std::string checkedBuyerAddenda(std::string_view text) {
  if (text.size() > kMaxBuyerAddendaBytes)
    raise(kind::Exception, format("pasa de %zu bytes", kMaxBuyerAddendaBytes));
  // A DOCTYPE could declare entities that change what the buyer's portal reads; refused before any
  // parser sees the text, in the words every XML reader of the product uses.
  if (const auto fault = firstXmlTextFault(text))
    raise(kind::Exception, notValidXmlAt(text, static_cast<std::ptrdiff_t>(fault->offset), fault->what));
  const size_t prolog = prologLength(text);
  std::string_view body = text.substr(prolog);
  const std::string wrapped = kWrapperOpen + std::string(body) + kWrapperClose;
  // libxml2's globals are set up once, before threads that generate at the same time parse.
  static const bool initialised = (xmlInitParser(), true);
  (void)initialised;
  std::unique_ptr<xmlParserCtxt, ParserFree> context(xmlNewParserCtxt());
  if (!context) raise(kind::EOutOfMemory, "Memoria insuficiente");
  FirstFault fault;
  context->_private = &fault;
  context->sax->serror = keepFirstFault;  // per parser: no process-wide handler is touched
  std::unique_ptr<xmlDoc, DocFree> document(
      xmlCtxtReadMemory(context.get(), wrapped.data(), static_cast<int>(wrapped.size()), nullptr, "UTF-8",
                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!document || !context->wellFormed || !context->nsWellFormed || fault.seen) {
    // A fault reported on the wrapper's closing line (an element left open) is at the piece's end.
    const size_t at = fault.seen ? offsetOf(body, fault.line, fault.column) : body.size();
    raise(kind::Exception, notValidXmlAt(text, static_cast<std::ptrdiff_t>(prolog + at),
                                         fault.seen ? fault.message : "el texto no se puede leer"));
  }
  const xmlNode* element = onlyElement(xmlDocGetRootElement(document.get()));
  // Without a namespace of its own the element would fall into the CFDI's default namespace.
  const char* ns = element->ns && element->ns->href ? reinterpret_cast<const char*>(element->ns->href) : "";
  if (!*ns || std::strcmp(ns, kSchemaInstance) == 0)
    raise(kind::Exception, format("su elemento \"%s\" no declara su espacio de nombres (xmlns)",
                                  reinterpret_cast<const char*>(element->name)));
  // In the CFDI's own namespace it would pass for the document's elements with whoever reads it.
  for (const char* cfdi : {kCfdi33.cfdiNamespace, kCfdi40.cfdiNamespace})
    if (std::strcmp(ns, cfdi) == 0)
      raise(kind::Exception, format("su elemento \"%s\" está en el espacio de nombres del CFDI (%s); la addenda "
                                    "del comprador lleva el suyo",
                                    reinterpret_cast<const char*>(element->name), ns));
  const size_t first = body.find_first_not_of(" \t\r\n");
  const size_t last = body.find_last_not_of(" \t\r\n");
  const std::string_view piece = body.substr(first, last - first + 1);
  size_t bad = std::string::npos;
  std::string singleByte = utf8ToCp1252(piece, &bad);
  if (bad != std::string::npos)
    raise(kind::Exception,
          notValidXmlAt(text, static_cast<std::ptrdiff_t>(prolog + first + bad),
                        "el carácter no existe en Windows-1252, la codificación del texto que el generador entrega"));
  return singleByte;
}

std::string readBuyerAddendaFile(const std::string& folder, std::string_view name) {
  const std::string shown(name);
  if (name.empty()) raise(kind::Exception, "no nombra ningún archivo");
  // Only names below the folder: an absolute name or a ".." step could reach any file of the host.
  bool climbs = name.front() == '/';
  for (size_t start = 0; start <= name.size() && !climbs;) {
    const size_t end = std::min(name.find('/', start), name.size());
    climbs = name.substr(start, end - start) == "..";
    start = end + 1;
  }
  if (climbs)
    raise(kind::Exception, "el archivo \"" + shown + "\" no está dentro de la carpeta de addendas del comprador");
  char resolved[PATH_MAX];
  if (!::realpath(folder.c_str(), resolved))
    raise(kind::Exception,
          "la carpeta de addendas del comprador \"" + folder + "\" no se puede abrir: " + std::strerror(errno));
  const std::string root = std::string(resolved) + "/";
  const std::string path = root + shown;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ELOOP)
      raise(kind::Exception, "el archivo \"" + shown + "\" es un enlace simbólico, y no se sigue ninguno");
    raise(kind::Exception, "el archivo \"" + shown + "\" no se puede abrir: " + std::strerror(errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // A folder on the way may be a link elsewhere: what was opened is judged by where it really is.
  char opened[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), opened, sizeof opened - 1);
  if (length <= 0 || std::string_view(opened, static_cast<size_t>(length)).rfind(root, 0) != 0)
    raise(kind::Exception, "el archivo \"" + shown + "\" no está dentro de la carpeta de addendas del comprador");
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    raise(kind::Exception, "\"" + shown + "\" no es un archivo regular");
  if (static_cast<size_t>(info.st_size) > kMaxBuyerAddendaBytes)
    raise(kind::Exception, format("el archivo \"%s\" pasa de %zu bytes", shown.c_str(), kMaxBuyerAddendaBytes));
  std::string bytes;
  char buffer[65536];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      raise(kind::Exception, "el archivo \"" + shown + "\" no se puede leer: " + std::strerror(errno));
    }
    bytes.append(buffer, static_cast<size_t>(got));
    // A file that grew after fstat is held to the same limit.
    if (bytes.size() > kMaxBuyerAddendaBytes)
      raise(kind::Exception, format("el archivo \"%s\" pasa de %zu bytes", shown.c_str(), kMaxBuyerAddendaBytes));
  }
  return bytes;
}

void insertBuyerAddenda(std::string& text, const std::vector<std::string>& pieces) {
  if (pieces.empty()) return;
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  size_t at = text.rfind("</cfdi:Comprobante>");
  if (at == std::string::npos) raise(kind::Exception, "El documento no tiene el cierre de cfdi:Comprobante");
  while (at > 0 && text[at - 1] == ' ') --at;  // the blanks the series may leave stay at the end
  constexpr std::string_view kClose = "</cfdi:Addenda>";
  if (at >= kClose.size() && text.compare(at - kClose.size(), kClose.size(), kClose) == 0)
    text.insert(at - kClose.size(), joined);
  else text.insert(at, "<cfdi:Addenda>" + joined + std::string(kClose));
}

}  // namespace fe::generator
