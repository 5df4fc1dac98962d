#include "studio/template_merge.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace fe::studio {

namespace {

bool sameNumber(const char* a, const char* b) {
  double x = 0, y = 0;
  const char* endA = a + std::strlen(a);
  const char* endB = b + std::strlen(b);
  auto [pa, ea] = std::from_chars(a, endA, x);
  auto [pb, eb] = std::from_chars(b, endB, y);
  return ea == std::errc() && eb == std::errc() && pa == endA && pb == endB && x == y;
}

bool isBlank(pugi::xml_node n) {
  if (n.type() != pugi::node_pcdata) return false;
  for (const char* c = n.value(); *c; ++c)
    if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return false;
  return true;
}

bool isText(pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

std::vector<pugi::xml_node> elementsOf(pugi::xml_node parent) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node n : parent.children())
    if (n.type() == pugi::node_element) out.push_back(n);
  return out;
}

// Tag, name and the occurrence among siblings with the same tag and name.
std::vector<std::string> keysOf(const std::vector<pugi::xml_node>& elements) {
  std::map<std::string, int> seen;
  std::vector<std::string> keys;
  for (pugi::xml_node n : elements) {
    std::string key = std::string(n.name()) + '\x1f' + n.attribute("name").value();
    key += '\x1f' + std::to_string(seen[key]++);
    keys.push_back(key);
  }
  return keys;
}

// An element's own text (memo lines, an embedded picture): its character data when it holds no
// elements; layout blanks between elements are not text.
std::string ownText(pugi::xml_node n) {
  if (!elementsOf(n).empty()) return {};
  std::string text;
  for (pugi::xml_node c : n.children())
    if (isText(c)) text += c.value();
  return text;
}

// The nodes that go with an element when it moves or goes: the comments right before it and the
// layout blanks before those.
pugi::xml_node groupStart(pugi::xml_node element) {
  pugi::xml_node start = element;
  for (pugi::xml_node p = element.previous_sibling(); p && (p.type() == pugi::node_comment || isBlank(p));
       p = p.previous_sibling()) {
    start = p;
    if (p.type() != pugi::node_comment && (!p.previous_sibling() || p.previous_sibling().type() != pugi::node_comment))
      break;
  }
  return start;
}

// The blank that indents `element` in its parent, as the file spells it ("\n    "), or empty.
std::string indentBefore(pugi::xml_node element) {
  pugi::xml_node p = element.previous_sibling();
  return p && isBlank(p) ? p.value() : std::string();
}

// Lays out a copied element as its new siblings are laid out: each child on its own line, one
// step deeper; `indent` is the blank before the element itself.
void indentCopy(pugi::xml_node element, const std::string& indent, const std::string& step) {
  const std::vector<pugi::xml_node> children = elementsOf(element);
  if (children.empty()) return;
  const std::string inner = indent + step;
  for (pugi::xml_node child : children) {
    element.insert_child_before(pugi::node_pcdata, child).set_value(inner.c_str());
    indentCopy(child, inner, step);
  }
  element.append_child(pugi::node_pcdata).set_value(indent.c_str());
}

class Merger {
 public:
  Merger(bool keepOmitted, bool keepOrder) : keepOmitted_(keepOmitted), keepOrder_(keepOrder) {}

  // `base` is what the writer made of `kept` before the edits (empty when unknown): what differs
  // between `base` and `fresh` is what was edited, and only that touches `kept`.
  void merge(pugi::xml_node kept, pugi::xml_node base, pugi::xml_node fresh, const std::string& indent) {
    mergeAttributes(kept, base, fresh);
    const std::string freshText = fresh.text().get();
    const bool textEdited = base ? std::string(base.text().get()) != freshText : ownText(kept) != freshText;
    if (textEdited && ownText(kept) != freshText) {
      std::vector<pugi::xml_node> texts;
      for (pugi::xml_node n : kept.children())
        if (isText(n)) texts.push_back(n);
      for (pugi::xml_node n : texts) kept.remove_child(n);
      if (!freshText.empty()) kept.prepend_child(pugi::node_pcdata).set_value(freshText.c_str());
    }
    mergeChildren(kept, base, fresh, indent);
  }

 private:
  // The previous order and spelling, the edited values. An attribute the edit left to its default
  // goes; one the file spells out at its default stays.
  void mergeAttributes(pugi::xml_node kept, pugi::xml_node base, pugi::xml_node fresh) {
    std::vector<pugi::xml_attribute> gone;
    for (pugi::xml_attribute a : kept.attributes()) {
      pugi::xml_attribute f = fresh.attribute(a.name());
      pugi::xml_attribute b = base.attribute(a.name());
      if (!f) {
        const bool keep = base ? !b : keepOmitted_;
        if (!keep) gone.push_back(a);
      } else if (std::strcmp(a.value(), f.value()) != 0 && !sameNumber(a.value(), f.value()) &&
                 (!b || std::strcmp(b.value(), f.value()) != 0)) {
        a.set_value(f.value());
      }
    }
    for (pugi::xml_attribute a : gone) kept.remove_attribute(a);
    for (pugi::xml_attribute f : fresh.attributes()) {
      if (kept.attribute(f.name())) continue;
      // The writer spells out what the file leaves to a default of its own context: unless edited,
      // the file's way stays.
      pugi::xml_attribute b = base.attribute(f.name());
      if (b && std::strcmp(b.value(), f.value()) == 0) continue;
      kept.append_attribute(f.name()) = f.value();
    }
  }

  void mergeChildren(pugi::xml_node kept, pugi::xml_node base, pugi::xml_node fresh, const std::string& indent) {
    const std::vector<pugi::xml_node> keptElements = elementsOf(kept);
    const std::vector<pugi::xml_node> freshElements = elementsOf(fresh);
    const std::vector<pugi::xml_node> baseElements = elementsOf(base);
    const auto keptKeys = keysOf(keptElements);
    const auto freshKeys = keysOf(freshElements);
    const auto baseKeys = keysOf(baseElements);
    const std::set<std::string> wanted(freshKeys.begin(), freshKeys.end());
    std::map<std::string, pugi::xml_node> byKey, baseByKey;
    for (size_t i = 0; i < baseKeys.size(); ++i) baseByKey[baseKeys[i]] = baseElements[i];
    // The file's order stays unless the edit changed the order (a component brought to the front).
    const bool keepOrder = base ? freshKeys == baseKeys || sameOrder(baseKeys, freshKeys) : keepOrder_;
    // How this parent indents its children; a parent that had none gets one step more than itself.
    std::string childIndent = keptElements.empty() ? std::string() : indentBefore(keptElements.front());
    if (childIndent.empty() && hasLayout_) childIndent = indent + step_;
    for (size_t i = 0; i < keptKeys.size(); ++i) {
      if (wanted.count(keptKeys[i])) {
        byKey[keptKeys[i]] = keptElements[i];
        continue;
      }
      // Gone: with the blank that indented it (its comments stay, they may speak of more).
      pugi::xml_node before = keptElements[i].previous_sibling();
      if (before && isBlank(before)) kept.remove_child(before);
      kept.remove_child(keptElements[i]);
    }
    const bool hadElements = !byKey.empty();

    pugi::xml_node previous;
    for (size_t i = 0; i < freshKeys.size(); ++i) {
      pugi::xml_node node;
      auto it = byKey.find(freshKeys[i]);
      if (it != byKey.end()) {
        node = it->second;
        auto b = baseByKey.find(freshKeys[i]);
        merge(node, b == baseByKey.end() ? pugi::xml_node() : b->second, freshElements[i], childIndent);
        if (!keepOrder && nextElement(previous, kept) != node) moveGroup(kept, node, previous);
      } else {
        node = insertCopy(kept, freshElements[i], previous, childIndent);
      }
      previous = node;
    }
    // A parent that gets its first children closes on a line of its own.
    if (!hadElements && previous && hasLayout_) kept.append_child(pugi::node_pcdata).set_value(indent.c_str());
  }

  // Whether the elements both have keep their order relative to each other (only additions and
  // removals between them).
  static bool sameOrder(const std::vector<std::string>& base, const std::vector<std::string>& fresh) {
    const std::set<std::string> inBase(base.begin(), base.end()), inFresh(fresh.begin(), fresh.end());
    std::vector<std::string> a, b;
    for (const auto& k : base)
      if (inFresh.count(k)) a.push_back(k);
    for (const auto& k : fresh)
      if (inBase.count(k)) b.push_back(k);
    return a == b;
  }

  // The element that follows `after` (the first one when `after` is empty).
  static pugi::xml_node nextElement(pugi::xml_node after, pugi::xml_node parent) {
    pugi::xml_node n = after ? after.next_sibling() : parent.first_child();
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n;
  }

  // Moves `node` with its comments and blanks to just after `after` (or before the first element's
  // own comments and blanks when `after` is empty).
  static void moveGroup(pugi::xml_node parent, pugi::xml_node node, pugi::xml_node after) {
    std::vector<pugi::xml_node> group;
    for (pugi::xml_node n = groupStart(node); n != node; n = n.next_sibling()) group.push_back(n);
    group.push_back(node);
    pugi::xml_node anchor = after;
    pugi::xml_node first = after ? pugi::xml_node() : groupStart(nextElement({}, parent));
    for (pugi::xml_node n : group) {
      if (anchor) anchor = parent.insert_move_after(n, anchor);
      else anchor = first ? parent.insert_move_before(n, first) : parent.append_move(n);
    }
  }

  pugi::xml_node insertCopy(pugi::xml_node parent, pugi::xml_node fresh, pugi::xml_node after,
                            const std::string& indent) {
    pugi::xml_node node;
    if (after) {
      node = parent.insert_copy_after(fresh, after);
    } else {
      const pugi::xml_node first = nextElement({}, parent);
      node = first ? parent.insert_copy_before(fresh, groupStart(first)) : parent.append_copy(fresh);
    }
    if (hasLayout_) {
      parent.insert_child_before(pugi::node_pcdata, node).set_value(indent.c_str());
      indentCopy(node, indent, step_);
    }
    return node;
  }

 public:
  bool hasLayout_ = false;  // whether the previous text was laid out with line breaks
  std::string step_ = "  ";

 private:
  bool keepOmitted_;
  bool keepOrder_;
};

}  // namespace

std::string mergeTemplateText(const std::string& previous, const std::string& base, const std::string& fresh,
                              bool keepOmitted, bool keepOrder) {
  pugi::xml_document kept, written, unedited;
  const unsigned keepAll = pugi::parse_default | pugi::parse_comments | pugi::parse_declaration | pugi::parse_ws_pcdata;
  if (!kept.load_buffer(previous.data(), previous.size(), keepAll) || !kept.document_element() ||
      !written.load_buffer(fresh.data(), fresh.size(), pugi::parse_default) ||
      std::strcmp(kept.document_element().name(), written.document_element().name()) != 0)
    return fresh;
  if (!base.empty() && !unedited.load_buffer(base.data(), base.size(), pugi::parse_default)) return fresh;
  Merger merger(keepOmitted, keepOrder);
  // The indentation step of the file: the blank before the root's first child, less its newline.
  const pugi::xml_node root = kept.document_element();
  if (const std::vector<pugi::xml_node> top = elementsOf(root); !top.empty()) {
    const std::string blank = indentBefore(top.front());
    const size_t newline = blank.rfind('\n');
    if (newline != std::string::npos) {
      merger.hasLayout_ = true;
      if (blank.size() > newline + 1) merger.step_ = blank.substr(newline + 1);
    }
  }
  merger.merge(root, unedited.document_element(), written.document_element(), "\n");
  // Written as read: every node between the elements as it was; the nodes around the root (the
  // declaration, a leading comment) each on a line of its own.
  std::ostringstream out;
  for (pugi::xml_node n : kept.children()) {
    n.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    out << '\n';
  }
  return out.str();
}

}  // namespace fe::studio
