#pragma once
// The buyer's addenda: a piece of XML in the buyer's own format (purchase order, store, supplier
// number ...) that goes under cfdi:Addenda exactly as the buyer defined it. It is checked when its
// record is read, and put into the text only after the text series, which would otherwise give
// its elements the "cfdi:" prefix and rename those that begin with "Addenda".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fe::generator {

// A file of the buyer's addenda is read only up to this size: longer is not an addenda.
inline constexpr size_t kMaxBuyerAddendaBytes = 1 << 20;

// Checks that `utf8` is well-formed XML holding one element whose namespace it declares (an
// optional XML declaration and surrounding blanks aside; no DOCTYPE) and returns that element's
// text in Windows-1252, the encoding of the generated text. Raises an "Exception" error whose
// message is what is wrong, in Spanish, for the caller to put behind the line it came from.
std::string checkedBuyerAddenda(std::string_view utf8);

// The bytes of the file `name` inside `folder`: a relative name that stays inside the folder
// (no "..", no symbolic link at its end, nothing outside after resolving the folders on the way),
// a regular file of at most kMaxBuyerAddendaBytes. Raises an "Exception" error saying what is
// wrong.
std::string readBuyerAddendaFile(const std::string& folder, std::string_view name);

// Puts the checked pieces, in their order, under the document's cfdi:Addenda: behind our own
// addenda when the document has it, else in a new cfdi:Addenda as the root's last child.
void insertBuyerAddenda(std::string& text, const std::vector<std::string>& pieces);

}  // namespace fe::generator
