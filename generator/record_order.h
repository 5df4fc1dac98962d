#pragma once
// The order in which the records of a complement described as a tree may arrive. Each record names
// the record of the element it goes under and whether its element may stand more than once there;
// codes are allocated in the document order of the elements. As the elements appear in the
// document in the order records first reach them, a record is admitted only where its element can
// stand: under an element still open (the last record's or one of its ancestors'), behind the
// elements already written there, and a second time only where the schema repeats it.
#include <span>
#include <string>
#include <vector>

namespace fe::generator {

struct OrderedRecord {
  int code;
  int parent;    // the record of the enclosing element; 0 for the complement's own record
  bool repeats;  // the element may stand more than once under one enclosing element
  // The element's path under the parent's element: a wrapper without a record of its own comes
  // first ("Ubicaciones/Ubicacion"). Errors name the elements with it.
  const char* element;
  // The parent's record is optional: without it, this record makes the parent's element.
  bool makesParent = false;
};

// The tree of the Carta Porte 3.1 records (3600 to 3662).
std::span<const OrderedRecord> cartaPorteOrder();
// The tree of the foreign trade 2.0 records (3701 to 3710).
std::span<const OrderedRecord> comercioExteriorOrder();

class RecordOrder {
 public:
  // Refuses record `code` of line `lineIndex` (whose code segment reads `codeText`) when its
  // element cannot stand where the records so far leave off; otherwise remembers it. Records of no
  // ordered complement pass untouched.
  void admit(int lineIndex, int code, const std::string& codeText);
  void reset();

 private:
  void admit(int lineIndex, const OrderedRecord& record, size_t complement, const std::string& codeText);

  std::vector<int> last_;  // per ordered complement, the last record admitted (0: none yet)
  std::vector<int> seen_;  // every ordered record admitted
};

}  // namespace fe::generator
