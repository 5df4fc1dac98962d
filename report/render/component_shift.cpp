#include "report/render/component_shift.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <queue>

namespace fe::report::detail {
namespace {

constexpr double kEpsilon = 0.001;  // mm: edges closer than this count as touching

long long grid(double mm) { return std::llround(mm / kEpsilon); }

// The greatest value laid over any part of a horizontal span: each placed component lays its
// push-down (shift plus growth) over its span, and a component below takes the greatest push-down
// over its own span. A segment tree over the components' edges answers both in O(log n).
class SpanMaxima {
 public:
  SpanMaxima(std::vector<long long> edges, size_t* steps) : edges_(std::move(edges)), steps_(steps) {
    std::sort(edges_.begin(), edges_.end());
    edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());
    const size_t segments = std::max<size_t>(1, edges_.size());
    cover_.assign(4 * segments, 0);
    best_.assign(4 * segments, 0);
  }

  void raise(long long from, long long to, double value) {
    const size_t a = index(from), b = index(to);
    if (a < b) raise(1, 0, segments(), a, b, value);
  }

  double maximum(long long from, long long to) {
    const size_t a = index(from), b = index(to);
    return a < b ? maximum(1, 0, segments(), a, b) : 0;
  }

 private:
  size_t segments() const { return edges_.empty() ? 1 : edges_.size() - 1; }
  size_t index(long long edge) const {
    return static_cast<size_t>(std::lower_bound(edges_.begin(), edges_.end(), edge) - edges_.begin());
  }

  void raise(size_t node, size_t lo, size_t hi, size_t a, size_t b, double value) {
    if (steps_) ++*steps_;
    best_[node] = std::max(best_[node], value);
    if (a <= lo && hi <= b) {
      cover_[node] = std::max(cover_[node], value);
      return;
    }
    const size_t mid = (lo + hi) / 2;
    if (a < mid) raise(2 * node, lo, mid, a, b, value);
    if (mid < b) raise(2 * node + 1, mid, hi, a, b, value);
  }

  double maximum(size_t node, size_t lo, size_t hi, size_t a, size_t b) {
    if (steps_) ++*steps_;
    if (a <= lo && hi <= b) return best_[node];
    const size_t mid = (lo + hi) / 2;
    double result = cover_[node];  // laid over the whole node, so over the asked part too
    if (a < mid) result = std::max(result, maximum(2 * node, lo, mid, a, b));
    if (mid < b) result = std::max(result, maximum(2 * node + 1, mid, hi, a, b));
    return result;
  }

  std::vector<long long> edges_;
  size_t* steps_;
  std::vector<double> cover_, best_;
};

// A component's span on the grid; one without width still covers its own position.
std::pair<long long, long long> span(const ShiftBox& b) {
  const long long from = grid(b.x);
  return {from, std::max(grid(b.x + b.width), from + 1)};
}

}  // namespace

std::vector<ShiftedBox> shiftComponents(const std::vector<ShiftBox>& boxes, size_t* steps) {
  const size_t n = boxes.size();
  std::vector<ShiftedBox> out(n);
  std::vector<long long> edges;
  edges.reserve(2 * n);
  for (const ShiftBox& b : boxes) {
    auto [from, to] = span(b);
    edges.push_back(from), edges.push_back(to);
  }
  SpanMaxima pushDown(std::move(edges), steps);

  std::vector<size_t> byTop(n);
  std::iota(byTop.begin(), byTop.end(), size_t{0});
  std::stable_sort(byTop.begin(), byTop.end(), [&](size_t a, size_t b) { return boxes[a].y < boxes[b].y; });
  std::vector<std::vector<size_t>> rows;
  for (size_t i : byTop) {
    if (boxes[i].row < 0) continue;
    const size_t r = static_cast<size_t>(boxes[i].row);
    if (rows.size() <= r) rows.resize(r + 1);
    rows[r].push_back(i);
  }

  // Components already placed, by their design bottom: one lays its push-down over its span once
  // the sweep reaches a component whose top is at or below that bottom.
  using Pending = std::pair<double, size_t>;
  std::priority_queue<Pending, std::vector<Pending>, std::greater<>> placed;
  std::vector<bool> done(n, false);
  auto growth = [&](size_t i) { return out[i].shift + out[i].height - boxes[i].height; };
  auto shiftFor = [&](size_t i) {
    const ShiftBox& b = boxes[i];
    while (!placed.empty() && placed.top().first <= b.y + kEpsilon) {
      const size_t above = placed.top().second;
      placed.pop();
      auto [from, to] = span(boxes[above]);
      pushDown.raise(from, to, growth(above));
    }
    auto [from, to] = span(b);
    double shift = pushDown.maximum(from, to);
    if (b.relativeTo >= 0 && done[static_cast<size_t>(b.relativeTo)])
      shift = std::max(shift, growth(static_cast<size_t>(b.relativeTo)));
    return shift;
  };

  for (size_t i : byTop) {
    if (done[i]) continue;
    // A row is placed as one: it moves down as far as its most pushed member, and every member
    // grows by as much as the row's lowest printed bottom lies below its lowest design bottom.
    const std::vector<size_t> single{i};
    const std::vector<size_t>& members = boxes[i].row >= 0 ? rows[static_cast<size_t>(boxes[i].row)] : single;
    double shift = 0, designBottom = 0, printedBottom = 0;
    for (size_t m : members) {
      shift = std::max(shift, shiftFor(m));
      designBottom = std::max(designBottom, boxes[m].y + boxes[m].height);
      printedBottom = std::max(printedBottom, boxes[m].y + std::max(boxes[m].printedHeight, boxes[m].height));
    }
    for (size_t m : members) {
      out[m].shift = shift;
      out[m].height =
          std::max({boxes[m].printedHeight, boxes[m].height, boxes[m].height + (printedBottom - designBottom)});
      done[m] = true;
      placed.emplace(boxes[m].y + boxes[m].height, m);
      if (steps) ++*steps;
    }
  }
  return out;
}

}  // namespace fe::report::detail
