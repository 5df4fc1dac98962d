#pragma once
// The three ways records write their fields, as small tables of (segment, typed setter):
//  - writeIfNotEmpty: into one element reached before the fields, only non-empty segments;
//  - writeAlways: into one element, every listed segment, an empty one as an empty attribute,
//    except the attributes marked optional: the schema rejects them empty, so an empty segment
//    leaves them out (a required one stays, empty, for the stamping service to name);
//  - writePerField: the path to the element is walked anew for each non-empty segment, so a
//    record whose fields are all empty creates nothing.
// A segment beyond the line's end is skipped by all three: the trailing segments a record gained
// for CFDI 4.0 are absent when a 4.0 document still writes the record's 3.3 count (the dispatcher
// has checked the count, so nothing else can be missing).
#include "generator/record_context.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace fe::generator {

template <class Node>
struct Field {
  size_t segment;
  void (Node::*set)(std::string_view);
  bool optional = false;  // read by writeAlways only
};

inline bool present(const RecordContext& r, size_t segment) { return segment < r.segments.size(); }

template <class Node, size_t N>
void writeIfNotEmpty(const RecordContext& r, Node& node, const Field<Node> (&fields)[N]) {
  for (const auto& f : fields)
    if (present(r, f.segment) && !r.seg(f.segment).empty()) (node.*f.set)(r.seg(f.segment));
}

template <class Node, size_t N>
void writeAlways(const RecordContext& r, Node& node, const Field<Node> (&fields)[N]) {
  for (const auto& f : fields)
    if (present(r, f.segment) && (!f.optional || !r.seg(f.segment).empty())) (node.*f.set)(r.seg(f.segment));
}

// `reach` returns the element (a std::shared_ptr<Node>), creating the path on first use.
template <class Node, size_t N, class Reach>
void writePerField(const RecordContext& r, Reach reach, const Field<Node> (&fields)[N]) {
  for (const auto& f : fields)
    if (present(r, f.segment) && !r.seg(f.segment).empty()) (reach().get()->*f.set)(r.seg(f.segment));
}

}  // namespace fe::generator
