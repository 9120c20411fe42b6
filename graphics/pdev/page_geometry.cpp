// PageGeometry loading and the orientation rule.
#include "pdev/page_geometry.h"

#include <cstring>

#include "common/model/model_data.h"
#include "common/settings/paper_lookup.h"
#include "common/settings/printer_settings.h"
#include "kernel/codepage.h"

namespace {

const FeatureRecord* page_sizes(const DriverPdev* pdev) {
  return model_feature(pdev->modelData, kFeaturePageSize);
}

// The PageSize option whose translation or name is `name`, with its position.
const PaperOption* page_size_named(const DriverPdev* pdev, const char* name, int* position) {
  const FeatureRecord* sizes = page_sizes(pdev);
  int i = 0;
  // Walks the linked option list, counting positions as it goes. A model without a PageSize
  // feature yields null; the first option in list order that matches wins.
  for (const OptionRecord* o = sizes ? sizes->options.get() : nullptr; o; o = o->next.get(), ++i) {
    bool match = (o->translation && std::strcmp(o->translation.get(), name) == 0) ||
                 std::strcmp(text_or_empty(o->name), name) == 0;
    if (match) {
      *position = i;
      return as_paper(sizes, o);
    }
  }
  return nullptr;
}

// Copies at most 31 characters and always terminates, so longer names are cut short.
void copy_ansi(char (&out)[32], const char* name) {
  std::strncpy(out, name, sizeof out - 1);
  out[sizeof out - 1] = 0;
}

void fill_from_option(const DriverPdev* pdev, const PaperOption* p, int position, PageGeometry* g) {
  copy_ansi(g->paperNameAnsi, text_or_empty(p->base.name));
  // The wide name is only rebuilt from the ANSI one when the caller left it empty. A failed
  // conversion leaves it empty.
  if (g->paperName[0] == 0) {
    if (MultiByteToWideChar(CP_ACP, 0, g->paperNameAnsi, -1, g->paperName, 32) <= 0)
      g->paperName[0] = 0;
    g->paperName[31] = 0;
  }
  g->width = p->width;
  g->height = p->height;
  // The list position is stored so that geometry_paper can find the model record again later.
  g->paperIndex = static_cast<WORD>(position);
  reload_imageable(pdev, g);
}

// The default paper: "A4" or "Letter" by the metric flag, else the list's default.
BOOL load_default_paper(const DriverPdev* pdev, PageGeometry* g) {
  // Without printer settings the flag is false, so Letter is tried.
  bool metric = pdev->printerSettings && (pdev->printerSettings->settingsFlags & PSET_METRIC);
  int position = -1;
  const PaperOption* p = page_size_named(pdev, metric ? "A4" : "Letter", &position);
  if (!p) {
    const FeatureRecord* sizes = page_sizes(pdev);
    position = model_default_option(pdev->modelData, kFeaturePageSize);
    p = position >= 0 ? as_paper(sizes, feature_option_at(sizes, position)) : nullptr;
  }
  if (!p) return FALSE;
  *g = PageGeometry{};
  fill_from_option(pdev, p, position, g);
  return TRUE;
}

}  // namespace

bool has_landscape_area(const PaperOption* p) {
  // A landscape area counts as given when its upper-right corner is not at the origin; the
  // lower-left corner is not checked.
  return p && (p->areaL.urx != 0 || p->areaL.ury != 0);
}

const PaperOption* geometry_paper(const DriverPdev* pdev, const PageGeometry& g) {
  if (g.paperIndex == kCustomPaperIndex) return nullptr;
  const FeatureRecord* sizes = page_sizes(pdev);
  return as_paper(sizes, feature_option_at(sizes, g.paperIndex));
}

void reload_imageable(const DriverPdev* pdev, PageGeometry* g) {
  const PaperOption* p = geometry_paper(pdev, *g);
  if (!p) {
    // Custom size: the whole sheet is imageable, and the printer offsets are left as they were.
    g->imageable[0] = g->imageable[1] = 0;
    g->imageable[2] = g->width;
    g->imageable[3] = g->height;
    return;
  }
  const ImageableBox& portrait = p->area;
  const ImageableBox& landscape = p->areaL;
  // The landscape box is used only when the swap is on and the model supplies one.
  bool useLandscape = pdev->landscapeSwap && has_landscape_area(p);
  const ImageableBox& box = useLandscape ? landscape : portrait;
  const std::int32_t* extra = useLandscape ? p->areaLExtra : p->areaExtra;
  g->imageable[0] = box.llx;
  g->imageable[1] = box.lly;
  g->imageable[2] = box.urx;
  g->imageable[3] = box.ury;
  g->printerOffsets[0] = extra[0];
  g->printerOffsets[1] = extra[1];
}

BOOL load_page_geometry(DriverPdev* pdev, SHORT code, PageGeometry* out) {
  DriverDevmode& s = pdev->settings;
  // lookup_paper reads the paper from the settings, so the code is put in temporarily. The code
  // and the form name are put back afterwards, whatever the lookup did to them.
  SHORT savedCode = s.dm.dmPaperSize;
  WCHAR savedForm[CCHFORMNAME];
  std::memcpy(savedForm, s.dm.dmFormName, sizeof savedForm);
  s.dm.dmPaperSize = code;
  PaperInfo info{};
  int found = lookup_paper(&s, pdev->modelData, &info);
  s.dm.dmPaperSize = savedCode;
  std::memcpy(s.dm.dmFormName, savedForm, sizeof savedForm);

  PageGeometry g{};
  // The looked-up wide name is kept, truncated to 31 characters, even before it is known to match
  // a model option.
  std::memcpy(g.paperName, info.name, sizeof g.paperName);
  g.paperName[31] = 0;
  if (found == kPaperUserSize) {
    if (WideCharToMultiByte(CP_ACP, 0, g.paperName, -1, g.paperNameAnsi, 32, nullptr, nullptr) <= 0)
      g.paperNameAnsi[0] = 0;
    g.paperNameAnsi[31] = 0;
    g.width = info.width;
    g.height = info.height;
    g.paperIndex = kCustomPaperIndex;
    reload_imageable(pdev, &g);
    *out = g;
    return TRUE;
  }
  char ansi[64] = {};
  int position = -1;
  const PaperOption* p = nullptr;
  // Only a found paper whose name converts to ANSI is matched against the model options. Anything
  // else takes the default paper, which overwrites *out whole and drops the looked-up name.
  if (found == kPaperFound &&
      WideCharToMultiByte(CP_ACP, 0, info.name, -1, ansi, sizeof ansi, nullptr, nullptr) > 0)
    p = page_size_named(pdev, ansi, &position);
  if (!p) return load_default_paper(pdev, out);
  fill_from_option(pdev, p, position, &g);
  *out = g;
  return TRUE;
}

void apply_orientation_rule(const DriverPdev* pdev, PageGeometry* g) {
  const DEVMODEW& dm = pdev->settings.dm;
  // Turns the geometry only when the orientation field is present and set to landscape.
  if (!(dm.dmFields & DM_ORIENTATION) || dm.dmOrientation != DMORIENT_LANDSCAPE) return;
  LONG w = g->width, h = g->height;
  g->width = h;
  g->height = w;
  g->rotated = 1;
  // The model's landscape area is already given in the turned layout.
  if (pdev->landscapeSwap && has_landscape_area(geometry_paper(pdev, *g))) {
    reload_imageable(pdev, g);
    return;
  }
  LONG l = g->imageable[0], b = g->imageable[1], r = g->imageable[2], t = g->imageable[3];
  // Portrait w=100, h=200 with area (10,20,90,190): clockwise gives (20,10,190,90), and
  // counter-clockwise gives (10,10,180,90). Both fit the turned 200×100 sheet.
  if (pdev->settings.priv.privFlags & PRIV_LANDSCAPE_MINUS90) {
    // Clockwise: (x, y) -> (y, w - x).
    g->imageable[0] = b;
    g->imageable[1] = w - r;
    g->imageable[2] = t;
    g->imageable[3] = w - l;
  } else {
    // Counter-clockwise: (x, y) -> (h - y, x).
    g->imageable[0] = h - t;
    g->imageable[1] = l;
    g->imageable[2] = h - b;
    g->imageable[3] = r;
  }
}
