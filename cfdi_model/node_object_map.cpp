#include "cfdi_model/node_object_map.h"

#include "cfdi_model/xml_node.h"

namespace cfdi {
namespace {

const pugi::xml_node_struct* const kTombstone = reinterpret_cast<const pugi::xml_node_struct*>(uintptr_t{1});
constexpr size_t npos = static_cast<size_t>(-1);

size_t hashOf(const pugi::xml_node_struct* key) {
  // Nodes are allocated one after another in pages, so their addresses, less the low bits they
  // share, already spread over the table; keeping that order keeps neighbours in the same cache
  // lines, which matters once the table outgrows the cache.
  return static_cast<size_t>(reinterpret_cast<uintptr_t>(key) >> 5);
}

}  // namespace

size_t NodeObjectMap::IndexOf(const pugi::xml_node_struct* key) const {
  if (slots_.empty()) return npos;
  const size_t mask = slots_.size() - 1;
  for (size_t i = hashOf(key) & mask;; i = (i + 1) & mask) {
    if (slots_[i].key == key) return i;
    if (slots_[i].key == nullptr) return npos;
  }
}

std::shared_ptr<TXMLNode> NodeObjectMap::Find(const pugi::xml_node_struct* key) const {
  size_t i = IndexOf(key);
  return i == npos ? nullptr : slots_[i].object;
}

void NodeObjectMap::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.resize(old.empty() ? 64 : (size_ * 2 >= old.size() / 2 ? old.size() * 2 : old.size()));
  size_ = used_ = 0;
  for (auto& slot : old)
    if (slot.key && slot.key != kTombstone) Put(slot.key, std::move(slot.object));
}

std::shared_ptr<TXMLNode> NodeObjectMap::Put(const pugi::xml_node_struct* key, std::shared_ptr<TXMLNode> object) {
  if ((used_ + 1) * 4 > slots_.size() * 3) Grow();  // keep the load below three quarters
  const size_t mask = slots_.size() - 1;
  size_t firstFree = npos;
  for (size_t i = hashOf(key) & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.key == key) {
      std::swap(slot.object, object);
      return object;
    }
    if (slot.key == kTombstone && firstFree == npos) firstFree = i;
    if (slot.key == nullptr) {
      if (firstFree == npos) {
        firstFree = i;
        ++used_;
      }
      break;
    }
  }
  slots_[firstFree].key = key;
  slots_[firstFree].object = std::move(object);
  ++size_;
  return nullptr;
}

std::shared_ptr<TXMLNode> NodeObjectMap::Take(const pugi::xml_node_struct* key) {
  size_t i = IndexOf(key);
  if (i == npos) return nullptr;
  slots_[i].key = kTombstone;
  --size_;
  return std::move(slots_[i].object);
}

void NodeObjectMap::ForEach(const std::function<void(TXMLNode&)>& fn) const {
  for (const auto& slot : slots_)
    if (slot.object) fn(*slot.object);
}

void NodeObjectMap::Clear() {
  slots_.clear();
  size_ = used_ = 0;
}

}  // namespace cfdi
