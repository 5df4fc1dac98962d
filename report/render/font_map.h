#pragma once
// The fonts the renderer shapes and draws with. The renderer carries a fontconfig configuration of
// its own (resources/fonts/fonts.conf, built in) that holds only the faces the bundled templates
// print with, so that it neither reads the system's configuration nor weighs every installed face
// each time it picks a font. Families that configuration has no rule for are printed with the
// system's fonts; FE_SYSTEM_FONTS=1 (any value but 0) prints everything with the system's fonts.
#include <string>

typedef struct _PangoFontMap PangoFontMap;

namespace fe::report {

// This thread's font map over our own configuration, or nullptr when the system's fonts are to be
// used (FE_SYSTEM_FONTS, or none of the configured faces is installed). Font maps are not shared
// between threads, as pango asks; the configuration behind them is.
PangoFontMap* ownFontMap();

// This thread's font map over the system's configuration.
PangoFontMap* systemFontMap();

// Makes our configuration fontconfig's current one for the whole process. pango starts fontconfig's
// own start-up (reading the system's configuration and every installed face) in the background as
// soon as any font map exists, unless a configuration is already current; this spares it. Only for
// processes of our own: a host's windows may need the system's fonts. The system's fonts still
// serve what ours cannot print, from a configuration loaded when first needed.
void useOwnFontsThroughoutProcess();

// Whether our configuration prints `family` (a name, or names separated by commas) with one of its
// own faces: Arial does, a family it has no rule for does not. False when ownFontMap() is nullptr.
bool ownFontsCover(const std::string& family);

}  // namespace fe::report
