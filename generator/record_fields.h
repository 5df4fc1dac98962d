#pragma once
// The three ways records write their fields, as small tables of (segment, typed setter):
//  - writeIfNotEmpty: into one element reached before the fields, only non-empty segments;
//  - writeAlways: into one element, every listed segment, an empty one as an empty attribute,
//    except the attributes marked optional: the schema rejects them empty, so an empty segment
//    leaves them out (a required one stays, empty, for the stamping service to name);
//  - writePerField: the path to the element is walked anew for each non-empty segment, so a
//    record whose fields are all empty creates nothing.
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

template <class Node, size_t N>
void writeIfNotEmpty(const RecordContext& r, Node& node, const Field<Node> (&fields)[N]) {
  for (const auto& f : fields)
    if (const std::string& value = r.seg(f.segment); !value.empty()) (node.*f.set)(value);
}

template <class Node, size_t N>
void writeAlways(const RecordContext& r, Node& node, const Field<Node> (&fields)[N]) {
  for (const auto& f : fields)
    if (const std::string& value = r.seg(f.segment); !f.optional || !value.empty()) (node.*f.set)(value);
}

// `reach` returns the element (a std::shared_ptr<Node>), creating the path on first use.
template <class Node, size_t N, class Reach>
void writePerField(const RecordContext& r, Reach reach, const Field<Node> (&fields)[N]) {
  for (const auto& f : fields)
    if (const std::string& value = r.seg(f.segment); !value.empty()) (reach().get()->*f.set)(value);
}

}  // namespace fe::generator
