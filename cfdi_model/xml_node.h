#pragma once
// Base classes of the typed CFDI model. Typed objects keep no data: every value lives in the DOM
// element they wrap. They are reference-counted views; the document owns the elements.
//
//  TXMLNode            one element: attributes, typed children, text-valued children
//  TXMLNodeCollection  an element whose content is a run of items of one tag
//  TXMLNodeListView    a typed view over the children of one tag beside other children

#include "cfdi_model/xml_document.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cfdi {

// Text of an element's own content.
std::string NodeText(pugi::xml_node node);
void SetNodeText(pugi::xml_node node, std::string_view text);

// A typed object knows its document and its element; both are cleared when the document closes,
// reloads or removes the element, so a stale object fails cleanly instead of touching freed memory.
// List views reach their owner through a weak reference and fail the same way once it is gone.
class TXMLNode : public std::enable_shared_from_this<TXMLNode> {
 public:
  TXMLNode(XMLDocument& doc, pugi::xml_node node);
  virtual ~TXMLNode() = default;
  TXMLNode(const TXMLNode&) = delete;
  TXMLNode& operator=(const TXMLNode&) = delete;

  // The wrapped element (throws when the document that held it is gone).
  pugi::xml_node DOMNode() const;
  std::string LocalName() const;
  bool IsLive() const { return doc_ != nullptr; }

  // Attribute read: absent attributes are added with an empty value (the model's reading rule).
  std::string GetAttribute(std::string_view name);
  // Attribute write: replaced in place, or added after the existing attributes.
  void SetAttribute(std::string_view name, std::string_view value);
  bool HasAttribute(std::string_view name) const;

  // The element's own text content (elements that carry both attributes and a value).
  std::string Text() const { return NodeText(DOMNode()); }
  void SetText(std::string_view text) { SetNodeText(DOMNode(), text); }

  // The first child element with `tag`, created and appended when there is none.
  pugi::xml_node ChildElement(std::string_view tag);
  // Text of the child `tag` (created when absent); and writing it.
  std::string GetChildText(std::string_view tag);
  void SetChildText(std::string_view tag, std::string_view text);

  // Child nodes of any kind, in document order; a child whose tag this class does not register is
  // reached only this way, as a plain node.
  size_t ChildNodeCount() const;
  std::shared_ptr<TXMLNode> ChildNode(size_t index);

  void Detach();  // used by the document when the element goes away
  XMLDocument& Doc() const;

 protected:
  // A list view, made on first use (most owners never use most of their views).
  template <class View>
  std::shared_ptr<View> ViewOf(std::shared_ptr<View>& slot) {
    if (!slot) slot = std::make_shared<View>(weak_from_this());
    return slot;
  }

 private:
  XMLDocument* doc_;
  pugi::xml_node node_;
};

// Returns the typed object of `node`, creating it on first reach.
template <class T>
std::shared_ptr<T> WrapNode(XMLDocument& doc, pugi::xml_node node) {
  if (auto existing = doc.FindObject(node)) {
    if (auto typed = std::dynamic_pointer_cast<T>(existing)) return typed;
  }
  auto object = std::make_shared<T>(doc, node);
  doc.RegisterObject(node, object);
  return object;
}

// Keeps the item elements of one tag under one parent. Appends (from anywhere) are picked up by
// looking behind the last known item; only an insert or a removal in the document forces a rescan.
// So item(Count-1) costs no scan on a growing run.
class ItemIndex {
 public:
  explicit ItemIndex(std::string tag) : tag_(std::move(tag)) {}
  const std::string& Tag() const { return tag_; }
  size_t Count(const XMLDocument& doc, pugi::xml_node parent) const;
  // Throws EListError when index is outside 0..Count-1.
  pugi::xml_node At(const XMLDocument& doc, pugi::xml_node parent, long index) const;
  pugi::xml_node Append(XMLDocument& doc, pugi::xml_node parent) const;
  pugi::xml_node InsertAtChild(XMLDocument& doc, pugi::xml_node parent, long childIndex) const;

 private:
  void Refresh(const XMLDocument& doc, pugi::xml_node parent) const;
  std::string tag_;
  mutable std::vector<pugi::xml_node> items_;
  mutable uint64_t epoch_ = 0;
  mutable pugi::xml_node_struct* parent_ = nullptr;
};

class TXMLNodeCollection : public TXMLNode {
 public:
  TXMLNodeCollection(XMLDocument& doc, pugi::xml_node node, std::string itemTag);

  long Count() const;
  void Clear();
  void Delete(long index);
  // Removes `item` when it is one of this collection's items; returns its former index or -1.
  long Remove(const std::shared_ptr<TXMLNode>& item);

 protected:
  pugi::xml_node ItemNode(long index) const;
  pugi::xml_node AddItemNode();
  pugi::xml_node InsertItemNode(long index);

 private:
  ItemIndex index_;
};

class TXMLNodeListView {
 public:
  TXMLNodeListView(std::weak_ptr<TXMLNode> owner, std::string itemTag);
  virtual ~TXMLNodeListView() = default;

  long Count() const;

 protected:
  XMLDocument& Doc() const;
  pugi::xml_node Owner() const;
  pugi::xml_node ItemNode(long index) const;
  pugi::xml_node AddItemNode();
  pugi::xml_node InsertItemNode(long index);

 private:
  std::shared_ptr<TXMLNode> LiveOwner() const;
  std::weak_ptr<TXMLNode> owner_;
  ItemIndex index_;
};

}  // namespace cfdi
