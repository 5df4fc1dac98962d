#pragma once
// A small streaming XML writer for envelopes: exact control over prefixes and escaping (CR in
// text is written as a character reference so that it survives the reader's line-end
// normalisation). Elements that hold only text stay on one line; the others are indented.

#include <string>
#include <string_view>
#include <vector>

namespace fe::stamping {

// Empty when the UTF-8 text can be carried in XML 1.0 character data, otherwise the problem
// (malformed UTF-8, or a character outside XML's Char production such as U+0001 or U+FFFE).
std::string xmlTextProblem(std::string_view text);

class XmlWriter {
 public:
  // `<?xml version="1.0" encoding="..."?>`; call first.
  void declaration(std::string_view encoding);
  // Opens an element; attributes may follow until content is written.
  void start(std::string_view qualifiedName);
  void attribute(std::string_view qualifiedName, std::string_view value);
  // Character data, escaped. The text must satisfy xmlTextProblem().
  void text(std::string_view value);
  // Closes the innermost open element ("<x/>" when it got no content).
  void end();
  // The document; every element must be closed.
  std::string finish();

 private:
  struct Open {
    std::string name;
    bool hasContent = false;
    bool hasChildElements = false;
  };
  void closeStartTag();
  void newline(size_t depth);

  std::string out_;
  std::vector<Open> open_;
  bool startTagOpen_ = false;
};

}  // namespace fe::stamping
