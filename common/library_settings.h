#pragma once
// The settings file beside the library: `formatengine.conf`, in sections ([sealing], [stamping],
// [delivery], ...), one file for everything a host that knows only the exports cannot say in a
// call. The older `formatengine-seal.conf` (sealing keys without a header) is still read when
// `formatengine.conf` is absent, as its [sealing] section; both present is refused, naming both,
// since either one silently losing would seal with the wrong certificate.
#include "common/settings_file.h"

#include <optional>
#include <string>

namespace fe {

inline constexpr const char* kLibrarySettingsName = "formatengine.conf";
inline constexpr const char* kOlderSealSettingsName = "formatengine-seal.conf";

// Whether something (a file, a link, even a dangling one) is at `path`: a name that is there but
// cannot be read is an error to report, never the same as "no settings".
bool settingsFilePresent(const std::string& path);

// The settings file in `folder`, or nothing when neither name is there. Errors (both present, a
// file that cannot be trusted or read, a malformed line) are raised with `errorKind`.
std::optional<SettingsFile> settingsFileIn(const std::string& folder, const char* errorKind);

// settingsFileIn the folder of this library (or program).
std::optional<SettingsFile> librarySettings(const char* errorKind);

// The settings a command reads: the file `chosen` names (its --settings option), which must then be
// there, or librarySettings when `chosen` is empty.
std::optional<SettingsFile> chosenOrLibrarySettings(const std::string& chosen, const char* errorKind);

}  // namespace fe
