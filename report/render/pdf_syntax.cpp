#include "report/render/pdf_syntax.h"

#include "common/encoding.h"
#include "common/error.h"

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace fe::report::pdf {

void appendNumber(std::string& out, double value) {
  // llround is undefined for what a long long cannot hold: a coordinate that is not a number, or
  // is beyond any page, is refused rather than written as whatever the processor makes of it.
  constexpr double kLargest = 1e15;
  if (!std::isfinite(value) || std::abs(value) > kLargest)
    raise(kind::EFileError, "No se puede escribir el PDF: una coordenada o medida no es un número finito (" +
                                std::to_string(value) + ")");
  long long thousandths = std::llround(value * 1000.0);
  if (thousandths < 0) {
    out += '-';
    thousandths = -thousandths;
  }
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, thousandths / 1000);
  out.append(digits, end);
  int fraction = static_cast<int>(thousandths % 1000);
  if (fraction == 0) return;
  char decimals[4] = {'.', static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                      static_cast<char>('0' + fraction % 10)};
  int length = 4;
  while (decimals[length - 1] == '0') --length;
  out.append(decimals, length);
}

void appendHex4(std::string& out, unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const char hex[4] = {kDigits[(value >> 12) & 15], kDigits[(value >> 8) & 15], kDigits[(value >> 4) & 15],
                       kDigits[value & 15]};
  out.append(hex, 4);
}

void appendUtf16Hex(std::string& out, std::string_view utf8) {
  for (char16_t unit : utf8ToUtf16(utf8)) appendHex4(out, unit);
}

std::string textString(std::string_view utf8) {
  bool plain = true;
  for (unsigned char c : utf8) plain = plain && c >= 0x20 && c < 0x7F;
  if (plain) {
    std::string literal = "(";
    for (char c : utf8) {
      if (c == '(' || c == ')' || c == '\\') literal += '\\';
      literal += c;
    }
    return literal + ")";
  }
  std::string hex = "<FEFF";
  appendUtf16Hex(hex, utf8);
  return hex + ">";
}

namespace {

// One deflate state per thread, reset between streams: setting one up allocates and clears about
// 270 KB, which for the four streams of a page cost more than compressing them.
class Deflater {
 public:
  Deflater() {
    if (deflateInit(&stream_, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::string pack(std::string_view data, int level) {
    deflateReset(&stream_);
    if (deflateParams(&stream_, level, Z_DEFAULT_STRATEGY) != Z_OK) raiseFailure();
    std::string packed(deflateBound(&stream_, static_cast<uLong>(data.size())), '\0');
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream_.avail_in = static_cast<uInt>(data.size());
    stream_.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream_.avail_out = static_cast<uInt>(packed.size());
    if (::deflate(&stream_, Z_FINISH) != Z_STREAM_END) raiseFailure();
    packed.resize(stream_.total_out);
    return packed;
  }

 private:
  [[noreturn]] static void raiseFailure() { raise(kind::EFileError, "No se pudo comprimir el contenido del PDF."); }
  z_stream stream_{};
};

}  // namespace

std::string deflate(std::string_view data, Packing packing) {
  thread_local Deflater deflater;
  return deflater.pack(data, packing == Packing::Kept ? Z_DEFAULT_COMPRESSION : 3);
}

PdfFile::PdfFile() {
  out_.reserve(64 * 1024);
  // The second line's high bytes tell transfer programs the file is binary.
  out_ += "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
}

int PdfFile::reserve() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size());
}

void PdfFile::begin(int number) {
  offsets_[static_cast<size_t>(number) - 1] = out_.size();
  out_ += std::to_string(number);
  out_ += " 0 obj\n";
}

void PdfFile::object(int number, std::string_view body) {
  begin(number);
  out_ += body;
  out_ += "\nendobj\n";
}

void PdfFile::stream(int number, std::string_view dictionary, std::string_view data) {
  begin(number);
  out_ += "<< ";
  out_ += dictionary;
  out_ += " /Length ";
  out_ += std::to_string(data.size());
  out_ += " >>\nstream\n";
  out_ += data;
  out_ += "\nendstream\nendobj\n";
}

std::string& PdfFile::finish(int catalog, int info) {
  // A reserved object never written would leave a reference to nothing and a cross-reference
  // entry pointing at the header: refuse to hand out such a file.
  for (size_t i = 0; i < offsets_.size(); ++i)
    if (offsets_[i] == 0)
      raise(kind::EFileError,
            "No se puede escribir el PDF: el objeto " + std::to_string(i + 1) + " se reservó y no se escribió");
  const size_t xref = out_.size();
  out_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
  char entry[24];
  for (size_t offset : offsets_) {
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    out_ += entry;
  }
  out_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(catalog) +
          " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out_;
}

}  // namespace fe::report::pdf
