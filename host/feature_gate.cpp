// What a job's settings ask of the driver, against what is built.
//
// The raster method is chosen as the driver chooses it per band: HBP has
// one method; PCL at 1200 dpi uses the advanced block transfer when the
// advanced-transfer condition holds, else the 1200-dpi row method; below
// 1200 dpi the compression-1028 method (when the model declares it) or the
// advanced block transfer when the condition holds, else the row method.
#include "host/feature_gate.h"

#include <strings.h>

namespace {

enum class Method { Row, Advanced, Comp1028, Row1200, Hbp };

struct MethodInfo {
  Method method;
  const char* name;
  bool built;
};

// Raster methods and whether the driver has them.
constexpr MethodInfo kMethods[] = {
    {Method::Row, "the PCL row method", true},
    {Method::Advanced, "the advanced block transfer (PCL compression 1030)", true},
    {Method::Comp1028, "the compression-1028 method", true},
    {Method::Row1200, "the 1200-dpi row method", true},
    {Method::Hbp, "the HBP raster method", true},
};

constexpr DWORD kCapsPcl = 0x8000;
constexpr DWORD kCapsMacroEveryPage = 0x80000;
constexpr DWORD kCapsRasterOverText = 0x40000;

bool is_pcl(const DriverDevmode& s) { return (s.priv.printerCaps & kCapsPcl) != 0; }

// With automatic settings (DefaultSet 0) the driver turns device fonts and
// TrueType download off itself.
bool text_features_on(const DriverDevmode& s) {
  return s.priv.DefaultSet != 0 && (s.priv.privFlags & (PRIV_USE_DEVICE_FONTS | PRIV_TT_OUTLINE | PRIV_TT_BITMAP));
}

bool advanced_condition(const DriverDevmode& s) {
  const int r = s.dm.dmPrintQuality;
  if (s.priv.macroMode & 0x80) return false;
  if ((s.priv.printerCaps & kCapsMacroEveryPage) && (s.priv.macroMode & 0x20)) return false;
  if (!(s.priv.printerCaps & kCapsRasterOverText) && text_features_on(s)) return false;
  if ((s.dm.dmFields & DM_DUPLEX) && (s.priv.MDuplex & 0x200) && s.priv.MultiPage == 1 &&
      (s.dm.dmDuplex == 2 || s.dm.dmDuplex == 3) && (s.priv.MBind & 0x2) && s.priv.MEdge != 0 && r != 1200)
    return false;
  return r >= 300;
}

Method method_of(const DriverDevmode& s) {
  if (!is_pcl(s)) return Method::Hbp;
  const bool advanced = advanced_condition(s);
  if (s.dm.dmPrintQuality == 1200) return advanced ? Method::Advanced : Method::Row1200;
  if (advanced && s.priv.compMode1028 != 0) return Method::Comp1028;
  return advanced ? Method::Advanced : Method::Row;
}

const MethodInfo& info_of(Method m) {
  for (const MethodInfo& i : kMethods)
    if (i.method == m) return i;
  return kMethods[0];
}

// Features the driver has not built yet (true: built).
constexpr bool kHpgl2Built = false;

bool named(const std::vector<std::string>& settings, const char* alias, const char* field) {
  for (const std::string& s : settings) {
    const std::string name = s.substr(0, s.find('='));
    if (strcasecmp(name.c_str(), alias) == 0 || strcasecmp(name.c_str(), field) == 0) return true;
  }
  return false;
}

struct Feature {
  const char* what;  // how the message names it
  const char* how;   // the setting that turns it off
  bool (*asked)(const DriverDevmode&);
};

const Feature kUnbuilt[] = {
    {"N-up (several pages per sheet)", "nup=1", [](const DriverDevmode& s) { return s.priv.MultiPage >= 2; }},
    {"poster printing", "poster=1", [](const DriverDevmode& s) { return s.priv.MultiPage < 0; }},
    {"manual duplex (two-sided printing without a duplex unit)", "duplex=simplex",
     [](const DriverDevmode& s) { return s.dm.dmDuplex >= 2 && !(s.priv.MDuplex & 0x200); }},
    {"HP-GL/2 graphics", "graphics=raster", [](const DriverDevmode& s) { return !kHpgl2Built && s.priv.gmode != 0; }},
    {"the printer's device fonts", "devicefonts=off", [](const DriverDevmode& s) {
       return s.priv.DefaultSet != 0 && (s.priv.privFlags & PRIV_USE_DEVICE_FONTS) != 0;
     }},
};

}  // namespace

std::vector<std::string> avoid_unbuilt_defaults(DriverDevmode* s, const std::vector<std::string>& settings) {
  std::vector<std::string> notes;
  if (!kHpgl2Built && s->priv.gmode != 0 && !named(settings, "graphics", "gmode")) {
    s->priv.gmode = 0;
    notes.push_back("printing in raster graphics mode (the printer's default, HP-GL/2, is not built yet in the driver)");
  }
  return notes;
}

const char* raster_method_name(const DriverDevmode& settings) { return info_of(method_of(settings)).name; }

std::vector<std::string> unbuilt_features(const DriverDevmode& settings) {
  std::vector<std::string> out;
  for (const Feature& f : kUnbuilt)
    if (f.asked(settings))
      out.push_back(std::string("the settings ask for ") + f.what + ", which is not built yet in the driver; set " +
                    f.how + " to print without it");
  const MethodInfo& m = info_of(method_of(settings));
  if (!m.built)
    out.push_back(std::string("pages with these settings need ") + m.name +
                  ", which is not built yet in the driver; choose another resolution");
  return out;
}
