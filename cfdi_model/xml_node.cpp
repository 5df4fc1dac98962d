#include "cfdi_model/xml_node.h"

#include "common/error.h"

#include <cstring>

namespace cfdi {
namespace {

[[noreturn]] void raiseDetached() { fe::raise(fe::kind::Exception, "El nodo ya no pertenece a un documento abierto."); }

[[noreturn]] void raiseIndex(long index) {
  fe::raise(fe::kind::EListError, fe::format("List index out of bounds (%ld)", index));
}

}  // namespace

// --- TXMLNode ---------------------------------------------------------------------------------

TXMLNode::TXMLNode(XMLDocument& doc, pugi::xml_node node) : doc_(&doc), node_(node) {}

void TXMLNode::Detach() {
  doc_ = nullptr;
  node_ = pugi::xml_node();
}

XMLDocument& TXMLNode::Doc() const {
  if (!doc_) raiseDetached();
  return *doc_;
}

pugi::xml_node TXMLNode::DOMNode() const {
  if (!doc_) raiseDetached();
  return node_;
}

std::string TXMLNode::LocalName() const { return DOMNode().name(); }

std::string TXMLNode::GetAttribute(std::string_view name) {
  pugi::xml_node node = DOMNode();
  std::string key(name);
  if (pugi::xml_attribute a = node.attribute(key.c_str())) return a.value();
  node.append_attribute(key.c_str());
  return std::string();
}

void TXMLNode::SetAttribute(std::string_view name, std::string_view value) {
  pugi::xml_node node = DOMNode();
  std::string key(name);
  pugi::xml_attribute a = node.attribute(key.c_str());
  if (!a) a = node.append_attribute(key.c_str());
  a.set_value(value.data(), value.size());
}

bool TXMLNode::HasAttribute(std::string_view name) const {
  return static_cast<bool>(DOMNode().attribute(std::string(name).c_str()));
}

pugi::xml_node TXMLNode::ChildElement(std::string_view tag) {
  pugi::xml_node node = DOMNode();
  std::string key(tag);
  if (pugi::xml_node child = node.child(key.c_str())) return child;
  return Doc().AppendElement(node, key);
}

std::string TXMLNode::GetChildText(std::string_view tag) { return NodeText(ChildElement(tag)); }

void TXMLNode::SetChildText(std::string_view tag, std::string_view text) { SetNodeText(ChildElement(tag), text); }

size_t TXMLNode::ChildNodeCount() const {
  size_t n = 0;
  for (pugi::xml_node c = DOMNode().first_child(); c; c = c.next_sibling()) ++n;
  return n;
}

std::shared_ptr<TXMLNode> TXMLNode::ChildNode(size_t index) {
  pugi::xml_node c = DOMNode().first_child();
  for (size_t i = 0; c && i < index; ++i) c = c.next_sibling();
  if (!c) raiseIndex(static_cast<long>(index));
  return WrapNode<TXMLNode>(Doc(), c);
}

std::string NodeText(pugi::xml_node node) { return node.text().get(); }

void SetNodeText(pugi::xml_node node, std::string_view text) { node.text().set(std::string(text).c_str()); }

// --- ItemIndex ----------------------------------------------------------------------------------

void ItemIndex::Refresh(const XMLDocument& doc, pugi::xml_node parent) const {
  const char* tag = tag_.c_str();
  if (parent_ != parent.internal_object() || epoch_ != doc.StructureEpoch()) {
    items_.clear();
    parent_ = parent.internal_object();
    epoch_ = doc.StructureEpoch();
  }
  pugi::xml_node next = items_.empty() ? parent.child(tag) : items_.back().next_sibling(tag);
  for (; next; next = next.next_sibling(tag)) items_.push_back(next);
}

size_t ItemIndex::Count(const XMLDocument& doc, pugi::xml_node parent) const {
  Refresh(doc, parent);
  return items_.size();
}

pugi::xml_node ItemIndex::At(const XMLDocument& doc, pugi::xml_node parent, long index) const {
  Refresh(doc, parent);
  if (index < 0 || static_cast<size_t>(index) >= items_.size()) raiseIndex(index);
  return items_[static_cast<size_t>(index)];
}

pugi::xml_node ItemIndex::Append(XMLDocument& doc, pugi::xml_node parent) const {
  Refresh(doc, parent);
  pugi::xml_node item = doc.AppendElement(parent, tag_);
  items_.push_back(item);
  return item;
}

pugi::xml_node ItemIndex::InsertAtChild(XMLDocument& doc, pugi::xml_node parent, long childIndex) const {
  return doc.InsertElement(parent, childIndex < 0 ? 0 : static_cast<size_t>(childIndex), tag_);
}

// --- TXMLNodeCollection -------------------------------------------------------------------------

TXMLNodeCollection::TXMLNodeCollection(XMLDocument& doc, pugi::xml_node node, std::string itemTag)
    : TXMLNode(doc, node), index_(std::move(itemTag)) {}

long TXMLNodeCollection::Count() const { return static_cast<long>(index_.Count(Doc(), DOMNode())); }

pugi::xml_node TXMLNodeCollection::ItemNode(long index) const { return index_.At(Doc(), DOMNode(), index); }

pugi::xml_node TXMLNodeCollection::AddItemNode() { return index_.Append(Doc(), DOMNode()); }

pugi::xml_node TXMLNodeCollection::InsertItemNode(long index) { return index_.InsertAtChild(Doc(), DOMNode(), index); }

void TXMLNodeCollection::Delete(long index) {
  pugi::xml_node item = ItemNode(index);
  Doc().RemoveChild(DOMNode(), item);
}

void TXMLNodeCollection::Clear() {
  while (Count() > 0) Delete(Count() - 1);
}

long TXMLNodeCollection::Remove(const std::shared_ptr<TXMLNode>& item) {
  if (!item || !item->IsLive()) return -1;
  pugi::xml_node target = item->DOMNode();
  for (long i = 0, n = Count(); i < n; ++i) {
    if (ItemNode(i) == target) {
      Delete(i);
      return i;
    }
  }
  return -1;
}

// --- TXMLNodeListView ---------------------------------------------------------------------------

TXMLNodeListView::TXMLNodeListView(std::weak_ptr<TXMLNode> owner, std::string itemTag)
    : owner_(std::move(owner)), index_(std::move(itemTag)) {}

std::shared_ptr<TXMLNode> TXMLNodeListView::LiveOwner() const {
  std::shared_ptr<TXMLNode> owner = owner_.lock();
  if (!owner || !owner->IsLive()) raiseDetached();
  return owner;
}

XMLDocument& TXMLNodeListView::Doc() const { return LiveOwner()->Doc(); }

pugi::xml_node TXMLNodeListView::Owner() const { return LiveOwner()->DOMNode(); }

long TXMLNodeListView::Count() const { return static_cast<long>(index_.Count(Doc(), Owner())); }

pugi::xml_node TXMLNodeListView::ItemNode(long index) const { return index_.At(Doc(), Owner(), index); }

pugi::xml_node TXMLNodeListView::AddItemNode() { return index_.Append(Doc(), Owner()); }

pugi::xml_node TXMLNodeListView::InsertItemNode(long index) { return index_.InsertAtChild(Doc(), Owner(), index); }

}  // namespace cfdi
