#pragma once
// The tax authority's published rules as a step of generation: a CFDI 4.0 is checked after it is
// built and before it is sealed, so that a document a stamping service would refuse is caught
// while the host can still fix its layout, and before anything is saved or a stamp is spent.
// A CFDI 3.3 is left alone: it can no longer be stamped, and its output stays as it always was.
#include <string>
#include <string_view>

namespace fe::kind {
inline constexpr const char* ERuleError = "ERuleError";
}  // namespace fe::kind

namespace fe::engine {

enum class RulesMode {
  Refuse,  // a broken rule refuses the document (the default)
  Warn,    // the document is saved; each broken rule becomes a warning
};

// `option` ("refuse", "warn"), or when empty the `rules` key of the [validation] section of the
// settings file beside the library, or Refuse. Raises ERuleError for any other value, naming
// where it came from.
RulesMode rulesMode(const std::string& option);

// Checks the generated XML text (UTF-8) of a CFDI 4.0 against the published rules and the
// arithmetic they include. Each broken rule is named by its official code, the line and segment of
// `layoutText` (Windows-1252) that carried the value, and its message. Refuse: raises ERuleError
// with all of them. Warn: one fe::warn() each. The mode is rulesMode(rulesOption), read only for a
// CFDI 4.0: any other text passes untouched, whatever the settings say.
void checkRulesBeforeSealing(const std::string& xmlUtf8, std::string_view layoutText, const std::string& rulesOption);

}  // namespace fe::engine
