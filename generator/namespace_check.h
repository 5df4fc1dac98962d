#pragma once
// pugixml reads "nomina:Percepciones" without asking whether "nomina" is bound to a namespace; a
// file with an unbound prefix is still not namespace-well-formed, and every stamping service
// rejects it. The assembly checks the reloaded document before it saves it.
#include <pugixml.hpp>

namespace fe::generator {

// Raises an "Exception" error naming the first element or attribute whose prefix no declaration
// on it or above it binds ("xml" and "xmlns" are bound by definition).
void requireDeclaredPrefixes(pugi::xml_node root);

}  // namespace fe::generator
