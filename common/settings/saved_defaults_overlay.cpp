// Reading the saved defaults over a default record; see
// saved_defaults_overlay.h. One function per group of keys, called in the
// reading order.
#include "common/settings/saved_defaults_overlay.h"

#include <cstring>
#include <string>

#include "common/settings/defaults_number.h"
#include "common/settings/devmode_bounds.h"
#include "common/settings/file_list.h"
#include "common/settings/install_defaults.h"
#include "common/settings/model_defaults.h"
#include "common/settings/paper_lookup.h"
#include "common/settings/printer_data_values.h"
#include "common/settings/saved_values.h"
#include "kernel/strings.h"
#include "profile/profile.h"

namespace {

// The longest value read per key, terminator included; longer values come back cut.
constexpr DWORD kValueChars = 512;

// One section of one INI file, read key by key.
class Section {
 public:
  Section(LPCWSTR file, LPCWSTR section) : file_(file), section_(section) {}

  bool text(LPCWSTR key, std::u16string& out) const {
    WCHAR value[kValueChars];
    // kAbsentKey is passed as the default, so a result equal to it means the key is missing. An
    // empty value still counts as present.
    GetPrivateProfileStringW(section_, key, kAbsentKey, value, kValueChars, file_);
    if (lstrcmpW(value, kAbsentKey) == 0) return false;
    out = value;
    return true;
  }
  bool decimal(LPCWSTR key, LONG& out) const {
    std::u16string s;
    if (!text(key, s)) return false;
    // A present key always yields a number: its first list element, or 0 when the list has none.
    out = element_decimal(s, 0);
    return true;
  }
  bool hex(LPCWSTR key, DWORD& out) const {
    std::u16string s;
    if (!text(key, s)) return false;
    out = element_hex(s, 0);
    return true;
  }

  static LONG element_decimal(const std::u16string& s, int n, LONG fallback = 0) {
    LPCWSTR start = nullptr;
    size_t length = 0;
    return defaults_list_element(s.c_str(), n, &start, &length) ? read_saved_decimal(start, length) : fallback;
  }
  static DWORD element_hex(const std::u16string& s, int n, DWORD fallback = 0) {
    LPCWSTR start = nullptr;
    size_t length = 0;
    return defaults_list_element(s.c_str(), n, &start, &length) ? read_saved_hex(start, length) : fallback;
  }
  // Element n and everything after it (a last text element may hold commas).
  static std::u16string rest_from(const std::u16string& s, int n) {
    LPCWSTR start = nullptr;
    size_t length = 0;
    if (!defaults_list_element(s.c_str(), n, &start, &length)) return {};
    // The text runs from element n to the end of the string rather than just length characters, so
    // embedded commas survive.
    return std::u16string(start);
  }

 private:
  LPCWSTR file_;
  LPCWSTR section_;
};

// Shared by every reader: r is the record being overlaid, facts the model defaults collected once,
// s the setting section, and file is kept for opening other sections of the same file.
struct Context {
  DriverDevmode& r;
  const ModelData* model;
  const ModelDefaults facts;
  BOOL metric;
  HANDLE printer;
  const Section& s;
  LPCWSTR file;
};

// The locale's default paper: A4 when metric, Letter otherwise.
short metric_paper(BOOL metric) { return metric ? DMPAPER_A4 : DMPAPER_LETTER; }

template <size_t N>
void copy_text(WCHAR (&out)[N], const std::u16string& text, size_t maxChars = N - 1) {
  // The whole array is zeroed first, so the copy stays terminated whenever maxChars is below N.
  // Characters past maxChars are dropped.
  std::memset(out, 0, sizeof out);
  const size_t n = text.size() < maxChars ? text.size() : maxChars;
  for (size_t i = 0; i < n; ++i) out[i] = text[i];
}

// Sets the paper and its size; FALSE when the model has no such paper.
bool set_paper(Context& c, short code) {
  DEVMODEW& dm = c.r.dm;
  // The paper codes are written even if the lookup then fails; read_paper then overwrites them
  // with a second call.
  dm.dmPaperSize = code;
  c.r.priv.paper = static_cast<WORD>(code);
  if (code == DMPAPER_USER) {
    // A user paper succeeds whatever the lookup answers; read_paper takes its size from the custom
    // fields.
    lookup_paper(&c.r, c.model, nullptr);  // names the form after the model's user paper
    return true;
  }
  if (lookup_paper(&c.r, c.model, nullptr) == kPaperNotFound) return false;
  // Length and width come from the model only for a paper it has.
  model_paper_size_tenths(c.model, code, &dm.dmPaperLength, &dm.dmPaperWidth);
  return true;
}

void read_user_size(Context& c) {
  std::u16string name, line;
  if (!c.s.text(u"UserName", name)) return;
  // The name is stored (up to 16 characters) even when its size line is missing.
  copy_text(c.r.priv.customPaperName, name, 16);
  if (name.empty()) return;
  const Section papers(c.file, kDefaultPaperSection);
  // The size line is looked up under the name in the default paper section first, then in the
  // setting section.
  if (!papers.text(name.c_str(), line) && !c.s.text(name.c_str(), line)) return;
  PrivateSettings& p = c.r.priv;
  // Each element falls back to the field's current value, so a two-element line such as
  // "2100,2970" keeps the unit.
  p.customPaperWidth = static_cast<WORD>(Section::element_decimal(line, 0, p.customPaperWidth));
  p.customPaperHeight = static_cast<WORD>(Section::element_decimal(line, 1, p.customPaperHeight));
  p.customPaperUnit = static_cast<WORD>(Section::element_decimal(line, 2, p.customPaperUnit));
}

void read_paper(Context& c) {
  LONG v = 0;
  // A missing paper_NT gives the locale paper, and a paper the model lacks also falls back to it.
  const short code = c.s.decimal(u"paper_NT", v) ? static_cast<short>(v) : metric_paper(c.metric);
  if (!set_paper(c, code)) set_paper(c, metric_paper(c.metric));
  if (c.r.dm.dmPaperSize == DMPAPER_USER) {
    read_user_size(c);
    // For a user paper the public size comes from the custom height and width, which keep their
    // earlier values when no size line was found.
    c.r.dm.dmPaperLength = static_cast<short>(c.r.priv.customPaperHeight);
    c.r.dm.dmPaperWidth = static_cast<short>(c.r.priv.customPaperWidth);
  }
}

void read_layout_and_trays(Context& c) {
  DEVMODEW& dm = c.r.dm;
  PrivateSettings& p = c.r.priv;
  LONG v = 0;
  DWORD h = 0;
  dm.dmOrientation = c.s.hex(u"orient", h) ? static_cast<short>(h) : DMORIENT_PORTRAIT;
  // Collate is reduced to 0 or 1 and written to all three places, so the public, private and
  // processor fields agree.
  const BYTE collate = c.s.decimal(u"Collate", v) && v != 0 ? 1 : 0;
  p.Collate = collate;
  dm.dmCollate = collate;
  p.processor.processorCollate = collate;
  dm.dmCopies = c.s.decimal(u"copies", v) ? static_cast<short>(v) : 1;
  if (c.s.hex(u"MediaType", h)) p.MediaType = static_cast<WORD>(h);
  // The postcard media key is named by a string resource that no string
  // table holds, so the postcard rule of the model defaults stays.
  if (c.s.decimal(u"MultiPage", v)) {
    p.MultiPage = static_cast<SHORT>(v);
    p.processor.pagesPerSheet = v < 1 ? v : 1;
  } else {
    p.MultiPage = 1;
    p.processor.pagesPerSheet = 1;
  }
  p.processor.multiLine = c.s.decimal(u"MultiLine", v) ? static_cast<BYTE>(v) : 1;
  const short source = static_cast<short>(c.facts.defaultSource);
  // tray and AnotherTray both fall back to the model's default source.
  const short tray = c.s.decimal(u"tray", v) ? static_cast<short>(v) : source;
  p.tray = static_cast<WORD>(tray);
  dm.dmDefaultSource = tray;
  p.AnotherTray = static_cast<WORD>(c.s.decimal(u"AnotherTray", v) ? v : source);
  p.traySeparateMode = c.s.decimal(u"Tray Separate Mode", v) ? static_cast<BYTE>(v) : 0;
  // Large papers are fitted to the metric or inch default.
  const int paper = dm.dmPaperSize;
  // For example, paper 8 with Scaling 0 gets MultiPage 1, Scaling 1 and the locale paper as the
  // private paper, while dmPaperSize stays 8. read_scaling may undo this.
  if (p.Scaling != 1 && (paper == 3 || paper == 8 || paper == 12)) {
    p.MultiPage = 1;
    p.Scaling = 1;
    p.paper = static_cast<WORD>(metric_paper(c.metric));
  }
  // Any MultiPage other than 1 turns scaling off.
  if (p.MultiPage != 1) p.Scaling = 0;
}

void set_flag(DWORD& flags, DWORD bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

void read_quality(Context& c) {
  DEVMODEW& dm = c.r.dm;
  PrivateSettings& p = c.r.priv;
  LONG v = 0;
  DWORD h = 0;
  if (c.s.decimal(u"prtres", v)) dm.dmPrintQuality = static_cast<short>(v);
  // ResExt defaults to 600 at quality 1200 and to 0 otherwise. prtres is read first so that this
  // default sees the saved quality.
  p.ResExt = static_cast<WORD>(c.s.decimal(u"ResExt", v) ? v : (dm.dmPrintQuality == 1200 ? 600 : 0));
  if (c.s.decimal(u"Economy", v)) p.Economy = v != 0 ? 1 : 0;
  // DefaultSet is 1 only when the key is present and its bit 0 is clear; a missing key gives 0.
  p.DefaultSet = c.s.hex(u"DefaultSet", h) && (h & 1) == 0 ? 1 : 0;
  // Halftone and BrushPattern are cleared when absent, whereas ImproveGray and UseTTFonts keep
  // their earlier flags.
  set_flag(p.privFlags, PRIV_HALFTONE, c.s.decimal(u"Halftone", v) && v != 0);
  if (c.s.decimal(u"ImproveGray", v)) set_flag(p.privFlags, PRIV_IMPROVE_GRAY, v != 0);
  set_flag(p.privFlags, PRIV_BRUSH_PATTERN, c.s.decimal(u"BrushPattern", v) && v != 0);
  if (c.s.decimal(u"UseTTFonts", v)) set_flag(p.privFlags, PRIV_USE_DEVICE_FONTS, v != 0);
  if (c.s.decimal(u"ttraster", v)) {
    // A ttraster of 0 selects bitmap and 2 selects outline; any other value leaves both bits
    // clear.
    p.privFlags &= ~(PRIV_TT_OUTLINE | PRIV_TT_BITMAP);
    if (v == 0) p.privFlags |= PRIV_TT_BITMAP;
    else if (v == 2) p.privFlags |= PRIV_TT_OUTLINE;
  }
}

void read_two_sided(Context& c) {
  PrivateSettings& p = c.r.priv;
  // A duplex unit is known from deviceCaps or from accessory bit 0x1000. Without one, bit 0x200 is
  // removed even from a saved value.
  const bool unit = (p.deviceCaps & DCAPS_DUPLEX_UNIT) != 0 || (p.accessories & 0x1000) != 0;
  DWORD h = 0;
  LONG v = 0;
  if (c.s.hex(u"MDuplex", h)) p.MDuplex = binding_from_saved(static_cast<WORD>(h));
  else p.MDuplex = 0x200;
  if (!unit) p.MDuplex &= static_cast<WORD>(~0x200);
  // dmDuplex depends on the orientation and MultiPage that read_layout_and_trays has already set.
  c.r.dm.dmDuplex = duplex_from_mduplex(p.MDuplex, c.r.dm.dmOrientation, p.MultiPage);
  if (c.s.hex(u"MBind", h)) p.MBind = static_cast<BYTE>(h);
  else p.MBind &= static_cast<BYTE>(~0x2);
  p.MEdge = static_cast<WORD>(c.s.decimal(u"MEdge", v) ? v : 0);
  // Watermark selection itself belongs to the watermark definitions.
  apply_watermark_flags(p.processor, c.s.hex(u"WMark", h) ? h : 0x8);
}

void read_scaling(Context& c) {
  PrivateSettings& p = c.r.priv;
  LONG v = 0;
  DWORD h = 0;
  // The earlier Scaling and FitPaperSize are kept to detect when a saved Scaling undoes a fit.
  const BYTE scalingBefore = p.Scaling;
  const WORD fitBefore = p.FitPaperSize;
  p.FitPaperSize = static_cast<WORD>(c.s.decimal(u"FitPaperSize_NT", v) ? v : metric_paper(c.metric));
  // An absent key keeps what the large-paper rule chose (0 otherwise), so
  // that a large saved paper stays fitted to the locale's paper.
  if (c.s.hex(u"Scaling", h)) p.Scaling = static_cast<BYTE>(h);
  p.ScalingSize = static_cast<WORD>(c.s.decimal(u"ScalingSize", v) ? v : 100);
  c.r.dm.dmScale = static_cast<short>(p.ScalingSize);
  if (c.s.hex(u"bImageProcess", h)) p.bImageProcess = static_cast<BYTE>(h);
  else p.bImageProcess &= static_cast<BYTE>(~0x3);
  const int paper = c.r.dm.dmPaperSize;
  // If Scaling was 1 and a saved Scaling turns it off on paper 3, 8 or 12, the earlier
  // FitPaperSize becomes the paper. For example, a fit to 9 makes dmPaperSize and paper 9, with
  // its model size and form.
  if (scalingBefore == 1 && p.Scaling != 1 && (paper == 3 || paper == 8 || paper == 12)) {
    c.r.dm.dmPaperSize = static_cast<short>(fitBefore);
    p.paper = fitBefore;
    model_paper_size_tenths(c.model, c.r.dm.dmPaperSize, &c.r.dm.dmPaperLength, &c.r.dm.dmPaperWidth);
    lookup_paper(&c.r, c.model, nullptr);
  }
}

// A fallback from printer data, then from the installed defaults file.
bool installed_fallback(Context& c, LPCWSTR dataName, LPCWSTR key, LONG& out) {
  DWORD d = 0;
  // Printer data wins over the installed defaults file. A missing file or key reports no value,
  // which leaves the caller's field untouched.
  if (get_printer_dword(c.printer, dataName, &d)) {
    out = static_cast<LONG>(d);
    return true;
  }
  std::u16string installed;
  if (!installed_defaults_file_path(c.printer, installed)) return false;
  return Section(installed.c_str(), kDefaultSettingSection).decimal(key, out);
}

void read_job_and_device(Context& c) {
  PrivateSettings& p = c.r.priv;
  LONG v = 0;
  DWORD h = 0;
  std::u16string s;
  if (c.s.text(u"Mopy", s)) {
    p.mopyFlags = static_cast<WORD>(Section::element_hex(s, 0));
    // A missing second Mopy element gives a pin of -1.
    p.mopyPin = static_cast<SHORT>(Section::element_decimal(s, 1, -1));
  } else {
    // Without a saved Mopy, models with reprint start with 0x100, and locale variants 11 and 12
    // add 0x200.
    p.mopyFlags = (c.facts.defaultFlags & MODEL_USE_REPRINT) ? 0x100 : 0;
    if (p.localeVariant == 11 || p.localeVariant == 12) p.mopyFlags |= 0x200;
    p.mopyPin = -1;
  }
  copy_text(p.MopyUser, c.s.text(u"MopyUser", s) ? s : std::u16string());
  // MopyJob is cut at 80 characters; MopyUser is cut at its array's size less one.
  copy_text(p.MopyJob, c.s.text(u"MopyJob", s) ? s : std::u16string(), 80);
  if (c.s.decimal(u"QPS", v)) p.QPS = static_cast<BYTE>(v);
  else if (installed_fallback(c, u"DEFQPS", u"QPS", v))
    p.QPS = v == 2 ? ((c.facts.defaultFlags & MODEL_QUICK_PRINT_SETUP) ? 1 : 0) : static_cast<BYTE>(v);
  if (c.s.text(u"Sleep", s)) {
    p.sleepTime = static_cast<WORD>(Section::element_decimal(s, 0, p.sleepTime));
    // The sleep mode defaults to 1 when the second element is missing; the time keeps its current
    // value.
    p.sleepMode = static_cast<WORD>(Section::element_hex(s, 1, 1));
  } else {
    p.sleepTime = c.facts.sleepTime;
    p.sleepMode = 1;
  }
  if (c.s.decimal(u"VxDPrinterStatus", v)) p.VxDPrinterStatus = static_cast<BYTE>(v);
  else if (installed_fallback(c, u"DEFSTSMON", u"VxDPrinterStatus", v))
    p.VxDPrinterStatus = v == 1 ? ((c.facts.defaultFlags & MODEL_STATUS_MONITOR) ? 3 : 0) : static_cast<BYTE>(v);
  if (c.s.text(u"Macro", s)) {
    p.macroMode = static_cast<BYTE>(Section::element_hex(s, 0));
    p.macroId = static_cast<DWORD>(Section::element_decimal(s, 1));
    p.macroOption = static_cast<BYTE>(Section::element_decimal(s, 2, 1));
    // The macro name takes everything from element 3 on, so it may contain commas.
    copy_text(p.macroName, Section::rest_from(s, 3));
  } else {
    p.macroMode = 0;
    p.macroId = 0;
    p.macroOption = 1;
    std::memset(p.macroName, 0, sizeof p.macroName);
  }
  // A saved 255 is stored as 256.
  if (c.s.decimal(u"pgprotect", v)) p.pgprotect = static_cast<WORD>(v == 255 ? 256 : v);
  if (c.s.hex(u"DtWmarkFlag", h)) p.processor.stampFlags = h;
  else p.processor.stampFlags &= ~0x80u;
}

void read_stamp_font(Context& c) {
  std::u16string s;
  // Without the key the stamp font stays as it was, and each element below falls back to its
  // current field.
  if (!c.s.text(u"DtWmarkFont_NT", s)) return;
  ProcessorBlock& b = c.r.priv.processor;
  LOGFONTW& f = b.stampFont;
  f.lfHeight = Section::element_decimal(s, 0, f.lfHeight);
  f.lfWidth = Section::element_decimal(s, 1, f.lfWidth);
  f.lfEscapement = Section::element_decimal(s, 2, f.lfEscapement);
  f.lfOrientation = Section::element_decimal(s, 3, f.lfOrientation);
  f.lfWeight = Section::element_decimal(s, 4, f.lfWeight);
  f.lfItalic = static_cast<BYTE>(Section::element_decimal(s, 5, f.lfItalic));
  f.lfUnderline = static_cast<BYTE>(Section::element_decimal(s, 6, f.lfUnderline));
  f.lfStrikeOut = static_cast<BYTE>(Section::element_decimal(s, 7, f.lfStrikeOut));
  f.lfCharSet = static_cast<BYTE>(Section::element_decimal(s, 8, f.lfCharSet));
  f.lfOutPrecision = static_cast<BYTE>(Section::element_decimal(s, 9, f.lfOutPrecision));
  f.lfClipPrecision = static_cast<BYTE>(Section::element_decimal(s, 10, f.lfClipPrecision));
  f.lfQuality = static_cast<BYTE>(Section::element_decimal(s, 11, f.lfQuality));
  // Only the pitch-and-family element and the two colours are read as hex; the others are decimal.
  f.lfPitchAndFamily = static_cast<BYTE>(Section::element_hex(s, 12, f.lfPitchAndFamily));
  LPCWSTR start = nullptr;
  size_t length = 0;
  // The face name takes only the element's own characters, so unlike the macro name it stops at
  // the next comma.
  if (defaults_list_element(s.c_str(), 13, &start, &length)) copy_text(f.lfFaceName, std::u16string(start, length));
  b.stampTextColor = Section::element_hex(s, 14, b.stampTextColor);
  b.stampBackColor = Section::element_hex(s, 15, b.stampBackColor);
}

void read_output(Context& c) {
  PrivateSettings& p = c.r.priv;
  LONG v = 0;
  std::u16string s;
  if (c.s.text(u"Bias", s)) {
    // The bias mode is 1 only when the first element is exactly 1. A missing Bias key gives mode 1
    // and value 0.
    p.biasMode = Section::element_hex(s, 0) == 1 ? 1 : 0;
    p.biasValue = static_cast<WORD>(Section::element_decimal(s, 1));
  } else {
    p.biasMode = 1;
    p.biasValue = 0;
  }
  if (c.s.decimal(u"RET", v)) p.RET = static_cast<WORD>(v);
  // ErrorPrint defaults to 2, while RET keeps its value when absent.
  p.ErrorPrint = static_cast<WORD>(c.s.decimal(u"ErrorPrint", v) ? v : 2);
}

void read_accessories_and_trays(Context& c) {
  PrivateSettings& p = c.r.priv;
  LONG v = 0;
  DWORD d = 0;
  std::u16string s;
  // Accessories come from the file, then from the DEFACC printer data, and otherwise are none.
  if (c.s.text(u"Accessories", s)) {
    p.accessories = static_cast<WORD>(Section::element_hex(s, 0));
    p.accessories2 = static_cast<WORD>(Section::element_hex(s, 1));
  } else if (get_printer_dword(c.printer, u"DEFACC", &d)) {
    p.accessories = static_cast<WORD>(d & 0xFFFF);
    p.accessories2 = static_cast<WORD>(d >> 16);
  } else {
    p.accessories = 0;
    p.accessories2 = 0;
  }
  // The tray papers are reset to their defaults before the saved list is laid over them.
  default_trays_paper(&c.r, FALSE);
  if (c.s.text(u"TraysPaper_NT", s) && !s.empty()) {
    const bool ids = (p.trayCaps & 0x10000) != 0;
    // The saved list puts MPTray (entry 11) first, then trays 1 to 4, each as a paper and ID pair.
    // For example, elements 2 and 3 go to entry 0.
    const int entries[5] = {11, 0, 1, 2, 3};
    for (int k = 0; k < 5; ++k) {
      LONG* pair = p.traysPaper[entries[k]];
      pair[0] = Section::element_decimal(s, 2 * k, pair[0]);
      // Without tray IDs, the second value becomes kTrayAbsent whatever the file holds.
      pair[1] = ids ? Section::element_decimal(s, 2 * k + 1, pair[1]) : kTrayAbsent;
    }
    p.DefaultSource = static_cast<WORD>(c.s.decimal(u"DefaultSource_NT", v) ? v : DMBIN_AUTO);
  } else {
    p.DefaultSource = DMBIN_AUTO;
    if (c.s.decimal(u"DefaultSource_NT", v)) p.DefaultSource = static_cast<WORD>(v);
  }
  p.RAMDISK = static_cast<WORD>(c.s.decimal(u"RAMDISK", v) ? v : 0);
  p.RAMDISKSIZE = static_cast<SHORT>(c.s.decimal(u"RAMDISKSIZE", v) ? v : -1);
  // Copied after the accessories are settled; sync_processor_block derives this same field again,
  // adding its own bits.
  p.processor.accessories = p.accessories;
}

}  // namespace

void overlay_saved_defaults_from(DriverDevmode* record, const ModelData* model, BOOL metric,
                                 HANDLE printer, LPCWSTR file) {
  if (record == nullptr || file == nullptr) return;
  const Section section(file, kDefaultSettingSection);
  // The model defaults are collected once here and shared with every reader through the Context.
  Context c{*record, model, collect_model_defaults(model), metric, printer, section, file};
  // The order matters: read_layout_and_trays needs the paper for its large-paper rule,
  // read_two_sided needs orientation and MultiPage, and read_scaling tests the Scaling that rule
  // left.
  read_paper(c);
  read_layout_and_trays(c);
  read_quality(c);
  read_two_sided(c);
  read_scaling(c);
  read_job_and_device(c);
  read_stamp_font(c);
  read_output(c);
  read_accessories_and_trays(c);
  // The form name is forced to end within its array, whatever the lookups wrote there.
  record->dm.dmFormName[CCHFORMNAME - 1] = 0;
  // The file is outside input: what it holds is kept to the model's choices.
  bound_devmode(record, model);
}

void overlay_saved_defaults(DriverDevmode* record, const ModelData* model, BOOL metric,
                            HANDLE printer) {
  std::u16string file;
  // With no record, or no defaults file path, the record is left untouched.
  if (record == nullptr || !model_defaults_file_path(printer, file)) return;
  overlay_saved_defaults_from(record, model, metric, printer, file.c_str());
}
