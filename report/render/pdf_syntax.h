#pragma once
// The bytes of a PDF file: numbers, names and strings as the format writes them, numbered objects
// with their cross-reference table, and deflated streams. Painting (pdf_writer.cpp) builds the
// whole file in memory and saves it in one write.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fe::report::pdf {

// A number as a PDF operand: at most three decimals (a thousandth of a point), without trailing
// zeros or a negative zero. printf-style formatting cost more than the rest of a page's content.
void appendNumber(std::string& out, double value);
// appendNumber followed by a blank.
inline void appendOperand(std::string& out, double value) {
  appendNumber(out, value);
  out += ' ';
}

// Four hex digits (a glyph id, a UTF-16 unit).
void appendHex4(std::string& out, unsigned value);
// UTF-8 as UTF-16BE hex digits, as text strings and ToUnicode maps hold text.
void appendUtf16Hex(std::string& out, std::string_view utf8);

// A text string (titles, outline entries): a literal for plain ASCII, UTF-16BE with its byte order
// mark otherwise, as readers expect for accented text.
std::string textString(std::string_view utf8);

// How hard to deflate: what is made for one document is compressed fast (level 6 took as long as
// painting the page, for a file 4 % smaller); what the process keeps for every document (font
// subsets) at zlib's default level (its best level saved a dozen bytes a font, for twice the time).
enum class Packing { PerDocument, Kept };

// Deflates `data` (zlib format, the FlateDecode filter).
std::string deflate(std::string_view data, Packing packing);

class PdfFile {
 public:
  PdfFile();

  // Numbers an object to be written later (for references made before the object exists).
  int reserve();
  // Writes object `number` whose body (a dictionary, an array...) is `body`.
  void object(int number, std::string_view body);
  // Writes a stream object: `dictionary` holds the entries besides /Length, which is added.
  void stream(int number, std::string_view dictionary, std::string_view data);

  // Ends the file: cross-reference table and trailer naming the catalog and the document info.
  // Returns the whole file.
  std::string& finish(int catalog, int info);

 private:
  void begin(int number);

  std::string out_;
  std::vector<size_t> offsets_;  // by object number - 1; 0 until written
};

}  // namespace fe::report::pdf
