#include "cfdi_model/xml_document.h"

#include "cfdi_model/xml_node.h"
#include "cfdi_model/xml_serializer.h"
#include "common/error.h"
#include "common/atomic_file.h"
#include "common/xml_position.h"

#include <cstring>

namespace cfdi {

XMLDocument::XMLDocument() = default;

XMLDocument::~XMLDocument() { DetachAll(); }

void XMLDocument::Open() {
  DetachAll();
  doc_.reset();
  active_ = true;
}

void XMLDocument::Close() {
  DetachAll();
  doc_.reset();
  active_ = false;
}

void XMLDocument::DetachAll() {
  objects_.ForEach([](TXMLNode& object) { object.Detach(); });
  for (auto& object : retired_) object->Detach();
  objects_.Clear();
  retired_.clear();
  ++epoch_;
}

pugi::xml_node XMLDocument::DocumentElement() const { return doc_.document_element(); }

pugi::xml_node XMLDocument::EnsureDocumentElement(std::string_view tag, std::string_view namespaceUri) {
  if (!active_) Open();
  pugi::xml_node root = doc_.document_element();
  if (root) return root;
  root = doc_.append_child(std::string(tag).c_str());
  root.append_attribute("xmlns").set_value(std::string(namespaceUri).c_str());
  return root;
}

std::string XMLDocument::SaveToText() const {
  std::string out;
  out.reserve(4096);
  out += "<?xml version=\"";
  out += version_;
  out += "\" encoding=\"";
  out += encoding_;
  out += "\"?>\r\n";
  if (pugi::xml_node root = doc_.document_element()) {
    SerializeElement(root, out);
    out += "\r\n";
  }
  return out;
}

void XMLDocument::LoadFromText(std::string_view utf8) {
  DetachAll();
  doc_.reset();
  active_ = true;
  if (utf8.empty()) return;
  // Default parsing drops whitespace-only text between elements, as the original reload did.
  pugi::xml_parse_result result =
      doc_.load_buffer(utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
  if (!result) {
    doc_.reset();
    fe::raise(fe::kind::EDOMParseError, "El texto " + fe::notValidXmlAt(utf8, result.offset, fe::xmlLibrarySays("pugixml", result.description())));
  }
}

void XMLDocument::SaveToFile(const std::string& path) const { fe::writeFileAtomically(path, SaveToText()); }

pugi::xml_node XMLDocument::AppendElement(pugi::xml_node parent, std::string_view tag) {
  pugi::xml_node child = parent.append_child(pugi::node_element);
  child.set_name(std::string(tag).c_str());
  return child;
}

pugi::xml_node XMLDocument::InsertElement(pugi::xml_node parent, size_t childIndex, std::string_view tag) {
  pugi::xml_node before = parent.first_child();
  for (size_t i = 0; before && i < childIndex; ++i) before = before.next_sibling();
  pugi::xml_node child =
      before ? parent.insert_child_before(pugi::node_element, before) : parent.append_child(pugi::node_element);
  child.set_name(std::string(tag).c_str());
  ++epoch_;
  return child;
}

void XMLDocument::DetachSubtree(pugi::xml_node node) {
  // Every wrapper below the removed element loses its element before the memory is freed.
  pugi::xml_node current = node;
  for (;;) {
    if (auto object = objects_.Take(current.internal_object())) object->Detach();
    if (current.first_child()) {
      current = current.first_child();
      continue;
    }
    while (current != node && !current.next_sibling()) current = current.parent();
    if (current == node) return;
    current = current.next_sibling();
  }
}

void XMLDocument::RemoveChild(pugi::xml_node parent, pugi::xml_node child) {
  DetachSubtree(child);
  parent.remove_child(child);
  ++epoch_;
}

std::shared_ptr<TXMLNode> XMLDocument::FindObject(pugi::xml_node node) const {
  return objects_.Find(node.internal_object());
}

void XMLDocument::RegisterObject(pugi::xml_node node, std::shared_ptr<TXMLNode> object) {
  if (auto replaced = objects_.Put(node.internal_object(), std::move(object))) retired_.push_back(std::move(replaced));
}

}  // namespace cfdi
