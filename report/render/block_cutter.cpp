#include "report/render/block_cutter.h"

#include <algorithm>

namespace fe::report::detail {
namespace {

constexpr double kEpsilon = 0.001;

bool uncuttable(const PageItem& item) { return item.kind == ItemKind::Text || item.kind == ItemKind::Image; }

}  // namespace

BlockCutter::BlockCutter(Block block) : items_(std::move(block.items)), height_(block.height) {}

void BlockCutter::orderByTop() {
  if (!byTop_.empty() || items_.empty()) return;
  byTop_.resize(items_.size());
  for (size_t i = 0; i < byTop_.size(); ++i) byTop_[i] = i;
  std::stable_sort(byTop_.begin(), byTop_.end(), [this](size_t a, size_t b) { return items_[a].y < items_[b].y; });
  for (const auto& item : items_)
    if (uncuttable(item)) tallest_ = std::max(tallest_, item.height);
}

size_t BlockCutter::firstAtOrBelow(double y) const {
  return static_cast<size_t>(std::partition_point(byTop_.begin() + static_cast<std::ptrdiff_t>(next_), byTop_.end(),
                                                  [&](size_t i) { return items_[i].y < y - kEpsilon; }) -
                             byTop_.begin());
}

double BlockCutter::cutPoint(double available) {
  orderByTop();
  double cut = origin_ + available;
  for (bool moved = true; moved;) {
    moved = false;
    // Only items starting above the cut, and no further above than the tallest, can cross it.
    for (size_t i = firstAtOrBelow(cut); i-- > next_;) {
      const PageItem& item = items_[byTop_[i]];
      if (item.y < cut - tallest_ - kEpsilon) break;
      if (uncuttable(item) && item.y + item.height > cut + kEpsilon) {
        cut = item.y;
        moved = true;
        break;
      }
    }
  }
  return cut - origin_;
}

std::vector<PageItem> BlockCutter::take(double cut) {
  orderByTop();
  const double at = origin_ + cut;
  std::vector<std::pair<size_t, PageItem>> head, continued;
  auto takeAbove = [&](size_t index, PageItem item) {
    const double bottom = item.y + item.height;
    if (bottom <= at + kEpsilon || uncuttable(item)) {
      head.emplace_back(index, std::move(item));
      return;
    }
    PageItem rest = item;
    item.height = at - item.y;
    rest.y = at;
    rest.height = bottom - at;
    head.emplace_back(index, std::move(item));
    continued.emplace_back(index, std::move(rest));
  };
  for (auto& [index, item] : continued_) takeAbove(index, std::move(item));
  const size_t end = firstAtOrBelow(at);
  for (size_t i = next_; i < end; ++i) takeAbove(byTop_[i], std::move(items_[byTop_[i]]));
  next_ = end;
  continued_ = std::move(continued);
  std::vector<PageItem> taken = inBlockOrder(std::move(head));
  origin_ = at;
  return taken;
}

std::vector<PageItem> BlockCutter::takeRest() {
  if (byTop_.empty()) return std::move(items_);  // never cut: the block as it came
  std::vector<std::pair<size_t, PageItem>> rest = std::move(continued_);
  for (size_t i = next_; i < byTop_.size(); ++i) rest.emplace_back(byTop_[i], std::move(items_[byTop_[i]]));
  next_ = byTop_.size();
  return inBlockOrder(std::move(rest));
}

// Items are drawn in the block's order (a filled frame before the texts on it), and positioned
// from the top of what remained.
std::vector<PageItem> BlockCutter::inBlockOrder(std::vector<std::pair<size_t, PageItem>> parts) const {
  std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PageItem> items;
  items.reserve(parts.size());
  for (auto& [index, item] : parts) {
    item.y -= origin_;
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace fe::report::detail
