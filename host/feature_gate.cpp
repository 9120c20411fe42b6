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

}  // namespace

std::vector<std::string> avoid_unbuilt_defaults(DriverDevmode*, const std::vector<std::string>&) { return {}; }

const char* raster_method_name(const DriverDevmode& settings) { return info_of(method_of(settings)).name; }

std::vector<std::string> unbuilt_features(const DriverDevmode& settings) {
  std::vector<std::string> out;
  const MethodInfo& m = info_of(method_of(settings));
  if (!m.built)
    out.push_back(std::string("pages with these settings need ") + m.name +
                  ", which is not built yet in the driver; choose another resolution");
  return out;
}
