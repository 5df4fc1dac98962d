#pragma once
// Saving a template that someone wrote by hand or keeps under version control: the freshly
// written text is laid over the file's previous text, so that comments stay, elements that were
// not edited keep their place and their attributes their order and spelling, and a diff shows
// only what was changed.

#include <string>

namespace fe::studio {

// `fresh` laid over `previous`: elements are matched by tag and "name" (in order among equals);
// what `fresh` lacks goes, what it adds is placed after its predecessor in `fresh`, values come
// from `fresh` except numbers that only differ in spelling. With `keepOmitted`, attributes that
// `previous` spells out and `fresh` leaves to their defaults are kept; with `keepOrder`, elements
// of `previous` stay where they are (the page footer before the body, say) instead of taking
// `fresh`'s order. The caller checks that the result means what `fresh` means, and asks for less
// where it does not (a component brought to the front needs the new order); an unreadable
// `previous` gives `fresh` unchanged.
std::string mergeTemplateText(const std::string& previous, const std::string& fresh, bool keepOmitted, bool keepOrder);

}  // namespace fe::studio
