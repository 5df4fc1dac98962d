#pragma once
// The XML document component under the typed model: an empty document to fill, the document element
// bound to "Comprobante", serialisation in the exact byte form the generator's text series relies
// on, reload from text and save to a file. Text in the DOM is UTF-8.

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi_model/node_object_map.h"

namespace cfdi {

class TXMLNode;

class XMLDocument {
 public:
  XMLDocument();
  ~XMLDocument();
  XMLDocument(const XMLDocument&) = delete;
  XMLDocument& operator=(const XMLDocument&) = delete;

  // Activates the component on an empty document (any earlier content and typed node is dropped).
  void Open();
  // Drops the content; every typed node of this document stops working.
  void Close();
  bool Active() const { return active_; }

  pugi::xml_node DocumentElement() const;
  // Creates the document element `tag` with a default-namespace declaration when there is none.
  pugi::xml_node EnsureDocumentElement(std::string_view tag, std::string_view namespaceUri);

  void SetVersion(std::string version) { version_ = std::move(version); }
  void SetEncoding(std::string encoding) { encoding_ = std::move(encoding); }

  // The serialised form: declaration, CR LF, the root element on one line, CR LF (UTF-8 bytes).
  std::string SaveToText() const;
  // Replaces the content with the parsed text (UTF-8). Throws EDOMParseError naming line and
  // column when the text is not well-formed. An empty text leaves an empty document.
  void LoadFromText(std::string_view utf8);
  // Writes SaveToText() to `path` through a temporary file in the same folder and a rename, so a
  // failure never leaves a half-written file. Throws EFileError.
  void SaveToFile(const std::string& path) const;

  // Structural edits made through the model. Appends keep every item index valid (an index picks
  // up items appended behind its last one); inserts and removals change the epoch, after which
  // indexes rescan once.
  pugi::xml_node AppendElement(pugi::xml_node parent, std::string_view tag);
  // Inserts before the parent's `childIndex`-th child node, or appends when there are fewer.
  pugi::xml_node InsertElement(pugi::xml_node parent, size_t childIndex, std::string_view tag);
  void RemoveChild(pugi::xml_node parent, pugi::xml_node child);
  uint64_t StructureEpoch() const { return epoch_; }

  // Typed-object registry: the same element yields the same object while the document lives.
  std::shared_ptr<TXMLNode> FindObject(pugi::xml_node node) const;
  void RegisterObject(pugi::xml_node node, std::shared_ptr<TXMLNode> object);

 private:
  void DetachAll();
  void DetachSubtree(pugi::xml_node node);

  pugi::xml_document doc_;
  bool active_ = false;
  std::string version_ = "1.0";
  std::string encoding_ = "UTF-8";
  NodeObjectMap objects_;
  std::vector<std::shared_ptr<TXMLNode>> retired_;  // replaced wrappers, detached at close
  uint64_t epoch_ = 1;
};

}  // namespace cfdi
