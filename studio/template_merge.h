#pragma once
// Saving a template that someone wrote by hand or keeps under version control: the freshly
// written text is laid over the file's previous text, so that comments stay, elements that were
// not edited keep their place and their attributes their order and spelling, and a diff shows
// only what was changed.

#include <string>

namespace fe::studio {

// `fresh` laid over `previous`: elements are matched by tag and "name" (in order among equals);
// what `fresh` lacks goes, what it adds is placed after its predecessor in `fresh`, values come
// from `fresh` except numbers that only differ in spelling.
// `base` is the writer's text of the template as `previous` was read, before the edits: with it,
// only what differs between `base` and `fresh` is carried over (an attribute the edit removed
// goes, one `previous` spells out at its default stays, a band's order changes only when the edit
// reordered it). Where `base` is empty or has no counterpart of an element, `keepOmitted` keeps
// attributes that `previous` spells out and `fresh` leaves to their defaults, and `keepOrder`
// keeps `previous`'s order of elements (the page footer before the body, say). The caller checks
// that the result means what `fresh` means, and asks for less where it does not; an unreadable
// `previous` gives `fresh` unchanged.
std::string mergeTemplateText(const std::string& previous, const std::string& base, const std::string& fresh,
                              bool keepOmitted, bool keepOrder);

}  // namespace fe::studio
