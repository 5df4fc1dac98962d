#pragma once
#include <string>

namespace fe::report {

// Where the PDF of a CFDI XML file goes: the same folder and name, with the extension after the
// file name's last dot replaced by ".PDF" (upper case), or ".PDF" appended when the name has none.
// "A1.xml" -> "A1.PDF", "A.B.xml" -> "A.B.PDF", "A1" -> "A1.PDF".
std::string pdfPathFor(const std::string& xmlPath);

}  // namespace fe::report
