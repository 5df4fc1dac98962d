#include "report/render/font_map.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

namespace fe::report {
namespace {

// resources/fonts/fonts.conf, as the build wrote it into a raw string.
constexpr const char kOwnFontsConf[] =
#include "report/render/own_fonts_conf.inc"
    ;

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool systemFontsAsked() {
  const char* value = std::getenv("FE_SYSTEM_FONTS");
  return value && *value && std::strcmp(value, "0") != 0;
}

struct OwnFonts {
  FcConfig* config = nullptr;      // never freed: fonts made from it live as long as the process
  std::set<std::string> families;  // of the faces it holds, in lower case
};

const OwnFonts& ownFonts() {
  static const OwnFonts own = [] {
    OwnFonts fonts;
    if (systemFontsAsked()) return fonts;
    FcConfig* config = FcConfigCreate();
    if (!config) return fonts;
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kOwnFontsConf), FcTrue) ||
        !FcConfigBuildFonts(config)) {
      FcConfigDestroy(config);
      return fonts;
    }
    if (FcFontSet* set = FcConfigGetFonts(config, FcSetSystem)) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
          fonts.families.insert(lowerCase(reinterpret_cast<const char*>(family)));
      }
    }
    if (fonts.families.empty()) {  // the faces are not installed: the system's fonts it is
      FcConfigDestroy(config);
      return fonts;
    }
    fonts.config = config;
    return fonts;
  }();
  return own;
}

// Whether the configuration's rules lead `name` to one of its own families.
bool covers(const OwnFonts& own, const std::string& name) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcConfigSubstitute(own.config, pattern, FcMatchPattern);
  bool found = false;
  FcChar8* family = nullptr;
  for (int n = 0; !found && FcPatternGetString(pattern, FC_FAMILY, n, &family) == FcResultMatch; ++n)
    found = own.families.count(lowerCase(reinterpret_cast<const char*>(family))) > 0;
  FcPatternDestroy(pattern);
  return found;
}

std::atomic<bool> ownFontsAreCurrent{false};  // set once, before any font map exists

// A font map over one configuration for the running thread, released when the thread ends.
struct ThreadFontMap {
  PangoFontMap* map = nullptr;
  ~ThreadFontMap() {
    if (map) g_object_unref(map);
  }
  PangoFontMap* over(FcConfig* config) {
    if (!map) {
      map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
      pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    }
    return map;
  }
};

}  // namespace

PangoFontMap* ownFontMap() {
  const OwnFonts& own = ownFonts();
  if (!own.config) return nullptr;
  thread_local ThreadFontMap threadMap;
  return threadMap.over(own.config);
}

PangoFontMap* systemFontMap() {
  if (!ownFontsAreCurrent) return pango_cairo_font_map_get_default();
  static FcConfig* const system = FcInitLoadConfigAndFonts();  // never freed, as the current one
  thread_local ThreadFontMap threadMap;
  return threadMap.over(system);
}

void useOwnFontsThroughoutProcess() {
  const OwnFonts& own = ownFonts();
  if (!own.config || ownFontsAreCurrent) return;
  FcConfigReference(own.config);  // our font maps keep using it should another become current
  ownFontsAreCurrent = FcConfigSetCurrent(own.config);
}

bool ownFontsCover(const std::string& family) {
  const OwnFonts& own = ownFonts();
  if (!own.config) return false;
  static std::mutex mutex;
  static std::map<std::string, bool> known;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = known.find(family);
  if (it != known.end()) return it->second;
  bool all = true;
  std::istringstream names(family);
  for (std::string name; all && std::getline(names, name, ',');) {
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (!name.empty()) all = covers(own, name);
  }
  return known.emplace(family, all).first->second;
}

}  // namespace fe::report
