// Font matching: which installed TrueType or OpenType face a LOGFONTW gets,
// found through fontconfig. The order follows GDI's mapper: the named
// family when installed; else the faces this file lists as substitutes for
// common Windows names (metric-compatible ones first); else a face of the
// requested pitch and family. Within the family the style nearest to the
// requested weight and slant is taken, and what the style lacks (bold,
// italic) is simulated. When fontconfig finds nothing, a fixed list of
// Debian font files is tried. Realising the face is left to
// font_realize.cpp.
#include "engine/font_match.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <string_view>
#include <vector>

#include "kernel/errors.h"
#include "kernel/strings.h"

namespace {

struct Substitute {
  std::string_view name;  // lower case
  std::string_view families[3];
};

// Windows face names and the installed families that stand in for them.
constexpr Substitute kSubstitutes[] = {
    {"arial", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"helvetica", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"helv", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"ms sans serif", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"microsoft sans serif", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"ms shell dlg", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"ms shell dlg 2", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"arial narrow", {"Liberation Sans Narrow", "Liberation Sans", "DejaVu Sans"}},
    {"tahoma", {"DejaVu Sans", "Liberation Sans", "Arimo"}},
    {"verdana", {"DejaVu Sans", "Liberation Sans", "Arimo"}},
    {"segoe ui", {"DejaVu Sans", "Liberation Sans", "Arimo"}},
    {"lucida sans unicode", {"DejaVu Sans", "Liberation Sans", "Arimo"}},
    {"calibri", {"Carlito", "Liberation Sans", "DejaVu Sans"}},
    {"times new roman", {"Liberation Serif", "Tinos", "DejaVu Serif"}},
    {"times", {"Liberation Serif", "Tinos", "DejaVu Serif"}},
    {"tms rmn", {"Liberation Serif", "Tinos", "DejaVu Serif"}},
    {"ms serif", {"Liberation Serif", "Tinos", "DejaVu Serif"}},
    {"georgia", {"Liberation Serif", "DejaVu Serif", "Tinos"}},
    {"cambria", {"Caladea", "Liberation Serif", "DejaVu Serif"}},
    {"courier new", {"Liberation Mono", "Cousine", "DejaVu Sans Mono"}},
    {"courier", {"Liberation Mono", "Cousine", "DejaVu Sans Mono"}},
    {"consolas", {"Liberation Mono", "DejaVu Sans Mono", "Cousine"}},
    {"lucida console", {"Liberation Mono", "DejaVu Sans Mono", "Cousine"}},
};

// The stand-ins drawn to the metrics of the faces they replace.
constexpr std::string_view kMetricCompatible[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono",
                                                  "Liberation Sans Narrow", "Arimo", "Tinos", "Cousine",
                                                  "Carlito", "Caladea"};

bool metric_compatible(const std::string& family) {
  for (std::string_view f : kMetricCompatible)
    if (f == family) return true;
  return false;
}

// Families by the LOGFONTW's pitch and family, the generic name last.
constexpr std::string_view kMonoFamilies[] = {"Liberation Mono", "DejaVu Sans Mono", "monospace"};
constexpr std::string_view kSerifFamilies[] = {"Liberation Serif", "DejaVu Serif", "serif"};
constexpr std::string_view kSansFamilies[] = {"Liberation Sans", "DejaVu Sans", "sans-serif"};

// When fontconfig finds nothing: Debian's files, by the same three kinds.
constexpr std::string_view kMonoFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"};
constexpr std::string_view kSerifFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"};
constexpr std::string_view kSansFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

constexpr BYTE kFixedPitch = 1;
constexpr BYTE kFamilyMask = 0xF0;
constexpr BYTE kRoman = 0x10;
constexpr BYTE kModern = 0x30;
constexpr LONG kBoldFrom = 600;

enum class Kind { Sans, Serif, Mono };

Kind kind_of(const LOGFONTW& lf) {
  if ((lf.lfPitchAndFamily & 3) == kFixedPitch || (lf.lfPitchAndFamily & kFamilyMask) == kModern)
    return Kind::Mono;
  if ((lf.lfPitchAndFamily & kFamilyMask) == kRoman) return Kind::Serif;
  return Kind::Sans;
}

struct Candidate {
  std::string path, family;
  int index = 0;
  int weight = 400;  // OpenType scale
  bool italic = false;
  int width = FC_WIDTH_NORMAL;
};

std::mutex g_match_mutex;
FcConfig* g_config = nullptr;
bool g_config_tried = false;
std::map<std::string, KlFaceChoice> g_cache;

// Gives our configuration back when the process ends, so that leak
// checkers see it freed. It is our own, not fontconfig's default one,
// which other libraries in the process may still be using.
struct ConfigRelease {
  ~ConfigRelease() {
    if (g_config) FcConfigDestroy(g_config);
    g_config = nullptr;
  }
} g_config_release;

// The process's fontconfig configuration, loaded once; null when
// fontconfig cannot start. Called with g_match_mutex held.
FcConfig* config() {
  if (!g_config_tried) {
    g_config_tried = true;
    g_config = FcInitLoadConfigAndFonts();
  }
  return g_config;
}

double number(FcPattern* p, const char* object, double fallback) {
  int i = 0;
  double d = 0;
  if (FcPatternGetInteger(p, object, 0, &i) == FcResultMatch) return i;
  if (FcPatternGetDouble(p, object, 0, &d) == FcResultMatch) return d;
  return fallback;
}

std::string text(FcPattern* p, const char* object) {
  FcChar8* s = nullptr;
  if (FcPatternGetString(p, object, 0, &s) != FcResultMatch || !s) return {};
  return reinterpret_cast<const char*>(s);
}

// Scalable TrueType or CFF faces, not instances of a variable font.
bool usable(FcPattern* p) {
  std::string format = text(p, FC_FONTFORMAT);
  FcBool scalable = FcFalse;
  if (FcPatternGetBool(p, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) return false;
  if (format != "TrueType" && format != "CFF") return false;
  return (static_cast<int>(number(p, FC_INDEX, 0)) >> 16) == 0;
}

// The installed faces of `family` (compared as fontconfig compares).
std::vector<Candidate> list_family(FcConfig* cfg, std::string_view family) {
  std::vector<Candidate> out;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_WEIGHT, FC_SLANT,
                                          FC_WIDTH, FC_FONTFORMAT, FC_SCALABLE, nullptr);
  if (pattern && objects) {
    std::string name(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    if (FcFontSet* set = FcFontList(cfg, pattern, objects)) {
      for (int i = 0; i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        if (!usable(p)) continue;
        Candidate c;
        c.path = text(p, FC_FILE);
        c.family = text(p, FC_FAMILY);
        c.index = static_cast<int>(number(p, FC_INDEX, 0));
        c.weight = FcWeightToOpenType(static_cast<int>(number(p, FC_WEIGHT, FC_WEIGHT_REGULAR)));
        c.italic = number(p, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
        c.width = static_cast<int>(number(p, FC_WIDTH, FC_WIDTH_NORMAL));
        if (!c.path.empty()) out.push_back(std::move(c));
      }
      FcFontSetDestroy(set);
    }
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return out;
}

// The family fontconfig's own rules give a generic name ("monospace").
std::string resolve_generic(FcConfig* cfg, std::string_view generic) {
  std::string name(generic), family;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  if (!pattern) return family;
  FcConfigSubstitute(cfg, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(cfg, pattern, &result)) {
    family = text(match, FC_FAMILY);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return family;
}

// The style nearest the request: slant first, then normal width, then
// weight.
const Candidate* nearest(const std::vector<Candidate>& faces, LONG weight, bool italic) {
  const Candidate* best = nullptr;
  long best_score = 0;
  for (const Candidate& c : faces) {
    long score = (c.italic != italic ? 100000L : 0L) + std::labs(c.width - FC_WIDTH_NORMAL) * 100L +
                 std::labs(c.weight - weight);
    if (!best || score < best_score) {
      best = &c;
      best_score = score;
    }
  }
  return best;
}

KlFaceChoice choose(const Candidate& c, LONG weight, bool italic) {
  KlFaceChoice out;
  out.path = c.path;
  out.index = c.index;
  out.family = c.family;
  out.sim_bold = weight >= kBoldFrom && c.weight < kBoldFrom;
  out.sim_italic = italic && !c.italic;
  return out;
}

std::string lower_ascii(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

// The families to try for `lf`, in order.
std::vector<std::string> families_for(const LOGFONTW& lf, const std::string& name) {
  std::vector<std::string> out;
  if (!name.empty()) {
    out.push_back(name);
    std::string key = lower_ascii(name);
    for (const Substitute& s : kSubstitutes)
      if (s.name == key)
        for (std::string_view f : s.families) out.emplace_back(f);
  }
  Kind kind = kind_of(lf);
  const auto& generic = kind == Kind::Mono ? kMonoFamilies : kind == Kind::Serif ? kSerifFamilies : kSansFamilies;
  for (std::string_view f : generic) out.emplace_back(f);
  return out;
}

bool match_with_fontconfig(const LOGFONTW& lf, const std::string& name, LONG weight, bool italic,
                           KlFaceChoice* out) {
  FcConfig* cfg = config();
  if (!cfg) return false;
  std::vector<std::string> families = families_for(lf, name);
  const std::string key = lower_ascii(name);
  std::size_t listed = 0;  // the named face and its listed substitutes
  if (!name.empty()) {
    listed = 1;
    for (const Substitute& s : kSubstitutes)
      if (s.name == key)
        listed += std::size(s.families);
  }
  for (size_t i = 0; i < families.size(); ++i) {
    bool generic = i + 1 == families.size();
    std::string family = generic ? resolve_generic(cfg, families[i]) : families[i];
    if (family.empty()) continue;
    std::vector<Candidate> faces = list_family(cfg, family);
    if (const Candidate* c = nearest(faces, weight, italic)) {
      *out = choose(*c, weight, italic);
      if (i > 0 && i < listed && metric_compatible(families[i]) && lower_ascii(c->family) != key)
        out->stand_in = true;
      return true;
    }
  }
  return false;
}

bool match_fixed_files(const LOGFONTW& lf, LONG weight, bool italic, KlFaceChoice* out) {
  Kind kind = kind_of(lf);
  const auto& files = kind == Kind::Mono ? kMonoFiles : kind == Kind::Serif ? kSerifFiles : kSansFiles;
  for (std::string_view f : files) {
    std::string path(f);
    if (access(path.c_str(), R_OK) != 0) continue;
    Candidate c;
    c.path = path;
    *out = choose(c, weight, italic);
    return true;
  }
  return false;
}

std::string face_name(const LOGFONTW& lf) {
  size_t n = kl_wcsnlen(lf.lfFaceName, LF_FACESIZE);
  std::u16string name(lf.lfFaceName, n);
  // A leading '@' asks for the vertical form of the face.
  if (!name.empty() && name[0] == u'@') name.erase(0, 1);
  return kl_utf16_to_utf8(name);
}

}  // namespace

bool kl_font_match(const LOGFONTW& lf, KlFaceChoice* out) {
  std::string name = face_name(lf);
  LONG weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 1, 1000);
  bool italic = lf.lfItalic != 0;
  std::string key = lower_ascii(name) + '\n' + std::to_string(weight) + '\n' +
                    std::to_string(italic) + '\n' + std::to_string(kind_of(lf) == Kind::Mono) +
                    std::to_string(kind_of(lf) == Kind::Serif);
  std::lock_guard<std::mutex> lock(g_match_mutex);
  try {
    auto hit = g_cache.find(key);
    if (hit != g_cache.end()) {
      *out = hit->second;
      // The name as this request spells it, not as the cached one did.
      out->stands_for = out->stand_in ? name : std::string();
      return true;
    }
    if (!match_with_fontconfig(lf, name, weight, italic, out) &&
        !match_fixed_files(lf, weight, italic, out)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return false;
    }
    out->stands_for = out->stand_in ? name : std::string();
    if (g_cache.size() > 512) g_cache.clear();
    g_cache.emplace(key, *out);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}
