#pragma once
// Where the components of a band end up once some of them have grown: a component moves down by
// the growth of every component that ends above its top and shares some of its width, members of
// a row print as tall as the tallest of them, and a component may also follow one named component.
// Runs in O(n log n) for n components, so bands with tens of thousands of components stay cheap.
#include <cstddef>
#include <vector>

namespace fe::report::detail {

struct ShiftBox {
  double x = 0, y = 0, width = 0, height = 0;  // design box, mm
  double printedHeight = 0;                    // after the component's own stretch (>= height)
  int row = -1;                                // components with the same row index grow to the row's tallest member
  int relativeTo = -1;                         // index of a component this one also moves down with
};

struct ShiftedBox {
  double shift = 0;   // how far it moves down
  double height = 0;  // printed height, after row stretching
};

// `steps` (optional) counts the elementary steps taken, for tests of the cost's growth.
std::vector<ShiftedBox> shiftComponents(const std::vector<ShiftBox>& boxes, size_t* steps = nullptr);

}  // namespace fe::report::detail
