#pragma once
// Element -> typed object, for "the same element yields the same object". An open-addressing table:
// a document of 100,000 concepts holds over half a million wrappers, and a node-based hash map
// spends most of the build time in allocation and cache misses.
#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace cfdi {

class TXMLNode;

class NodeObjectMap {
 public:
  std::shared_ptr<TXMLNode> Find(const pugi::xml_node_struct* key) const;
  // Stores `object` for `key`; returns the object it replaced, if any.
  std::shared_ptr<TXMLNode> Put(const pugi::xml_node_struct* key, std::shared_ptr<TXMLNode> object);
  // Removes and returns the object of `key`, if any.
  std::shared_ptr<TXMLNode> Take(const pugi::xml_node_struct* key);
  void ForEach(const std::function<void(TXMLNode&)>& fn) const;
  void Clear();
  size_t Size() const { return size_; }

 private:
  struct Slot {
    const pugi::xml_node_struct* key = nullptr;  // nullptr: empty; kTombstone: erased
    std::shared_ptr<TXMLNode> object;
  };
  size_t IndexOf(const pugi::xml_node_struct* key) const;  // slot holding key, or npos
  void Grow();

  std::vector<Slot> slots_;
  size_t size_ = 0;
  size_t used_ = 0;  // live entries plus tombstones
};

}  // namespace cfdi
