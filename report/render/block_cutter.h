#pragma once
// Cuts a block taller than what is left of a page into page-sized parts. A 50 MB description makes
// one block of a million lines over thousands of pages, so a cut only touches the items near it:
// the items are ordered by their top once, and what lies below a cut is never moved.
#include "report/render/layout_internal.h"

#include <utility>
#include <vector>

namespace fe::report::detail {

class BlockCutter {
 public:
  explicit BlockCutter(Block block);

  // Height of what has not been taken yet.
  double remainingHeight() const { return height_ - origin_; }
  // The highest cut at or above `available` (mm from the top of what remains) that crosses no text
  // line or picture: those are never cut in two. Frames and lines may be cut.
  double cutPoint(double available);
  // Takes what lies above `cut`, in the block's own order, positioned from the top of what
  // remained. Frames and lines crossing the cut continue below it.
  std::vector<PageItem> take(double cut);
  // Takes all that remains.
  std::vector<PageItem> takeRest();

 private:
  void orderByTop();
  // Index into byTop_ of the first item not yet taken whose top is at or below `y`.
  size_t firstAtOrBelow(double y) const;
  std::vector<PageItem> inBlockOrder(std::vector<std::pair<size_t, PageItem>> parts) const;

  std::vector<PageItem> items_;                         // the block's items, in its order
  std::vector<size_t> byTop_;                           // their indices by top; empty until the first cut
  size_t next_ = 0;                                     // byTop_[next_...] are not taken yet
  std::vector<std::pair<size_t, PageItem>> continued_;  // frames and lines cut before, by item index
  double height_ = 0;
  double origin_ = 0;   // the block's coordinate where what remains starts
  double tallest_ = 0;  // the tallest text line or picture: how far above a cut one may start
};

}  // namespace fe::report::detail
