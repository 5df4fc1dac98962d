#pragma once
// The attributes of a component element in our template format (docs/templates.md): name, type,
// the kinds that take it and its default. The loader reads components through this table and the
// designer writes them through it, so an attribute the loader knows is also saved.

#include "report/render/report_model.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fe::report {

enum class AttributeType {
  Measure,  // millimetres or points: "12.5"
  Flag,     // "true" or "false"
  Colour,   // "#RRGGBB"
  Text,     // anything; an empty text is never written
  Choice,   // one of a few words ("left", "center", "right")
};

using KindSet = unsigned;
constexpr KindSet kindBit(ComponentKind kind) { return 1u << static_cast<unsigned>(kind); }

struct ComponentAttribute {
  const char* name;
  AttributeType type;
  KindSet kinds;              // the kinds that accept it
  KindSet required = 0;       // the kinds that must have it
  KindSet alwaysWritten = 0;  // the kinds that get it written even at its default
  // The value as the template writes it. Null for the few the loader and the writer handle
  // themselves (texts that may be element text, picture files, subreport conditions).
  std::string (*get)(const Component&) = nullptr;
  // Takes a value the loader has checked for its type; false when a Choice does not know it.
  bool (*set)(Component&, std::string_view) = nullptr;
  // The value when absent: it may depend on the kind and on attributes earlier in the table.
  std::string (*fallback)(const Component&) = nullptr;
  const char* sample = "";  // a value other than the default, for tests (flags: the other one)
};

// The element of each kind: "label", "dbtext"..., and the kind of an element (nullopt: none).
const char* componentTag(ComponentKind kind);
std::optional<ComponentKind> componentKindOf(std::string_view tag);

// In the order the designer writes them.
std::span<const ComponentAttribute> componentAttributes();

inline bool appliesTo(const ComponentAttribute& a, ComponentKind kind) { return a.kinds & kindBit(kind); }

// How measures and colours are written: "12.5" (at most three decimals), "#FF0000".
std::string measureText(double value);
std::string colourText(uint32_t argb);

}  // namespace fe::report
