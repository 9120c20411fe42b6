// Writing the saved defaults; see saved_defaults_save.h. The keys are
// written in the order the settings pages present them.
#include "common/settings/saved_defaults_save.h"

#include <string>
#include <vector>

#include "common/settings/defaults_number.h"
#include "common/settings/file_list.h"
#include "common/settings/install_defaults.h"
#include "common/settings/saved_values.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "common/settings/profile_lists.h"
#include "profile/profile.h"
#include "spooler/winspool.h"

namespace {

// Converts through std::to_string and widens each char; the result holds only ASCII digits and a
// minus sign, so the widening is exact (-12 gives u"-12").
std::u16string dec(long v) {
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// "x" and at least `digits` lower-case hexadecimal digits.
std::u16string hex(unsigned long v, int digits) {
  // Digits are taken from the lowest nibble up and inserted at the front; the do-while gives "0"
  // for zero. Zeros then pad to `digits`, and longer values are never cut: 0x1A with 4 digits
  // gives "1a", then "001a", returned as "x001a".
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string s;
  do {
    s.insert(s.begin(), kDigits[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), u'0');
  return u"x" + s;
}

// Each put writes one key at once; any failed write clears ok_ for good, but later puts are still
// attempted, so one failure does not stop the rest of the keys.
class Writer {
 public:
  explicit Writer(LPCWSTR file) : file_(file) {}
  void put(LPCWSTR key, const std::u16string& value, LPCWSTR section = kDefaultSettingSection) {
    if (!WritePrivateProfileStringW(section, key, value.c_str(), file_)) ok_ = false;
  }
  bool ok() const { return ok_; }

 private:
  LPCWSTR file_;
  bool ok_ = true;
};

// "1" when any bit of `bit` is set in `flags`.
std::u16string flag(DWORD flags, DWORD bit) { return (flags & bit) ? u"1" : u"0"; }

void write_paper_and_layout(Writer& w, const DriverDevmode& r) {
  const PrivateSettings& p = r.priv;
  w.put(u"paper_NT", dec(r.dm.dmPaperSize));
  const std::u16string name = ini_safe_text(p.customPaperName, 16);
  w.put(u"UserName", name);
  // The size line is keyed by the paper's name in "Default Paper", so it is written only for a
  // non-empty name; an empty name would make an empty key.
  if (!name.empty())
    w.put(name.c_str(),
          dec(p.customPaperWidth) + u"," + dec(p.customPaperHeight) + u"," + dec(p.customPaperUnit),
          kDefaultPaperSection);
  // The cast to WORD keeps a negative orientation within four digits (-1 becomes xffff) instead of
  // widening it to eight.
  w.put(u"orient", hex(static_cast<WORD>(r.dm.dmOrientation), 4));
  w.put(u"Collate", dec(p.Collate));
  w.put(u"copies", dec(r.dm.dmCopies));
  w.put(u"MediaType", hex(p.MediaType, 4));
  w.put(u"MultiPage", dec(p.MultiPage));
  w.put(u"MultiLine", dec(p.processor.multiLine));
  w.put(u"tray", dec(p.tray));
  w.put(u"AnotherTray", dec(p.AnotherTray));
  w.put(u"Tray Separate Mode", dec(p.traySeparateMode));
}

void write_quality(Writer& w, const DriverDevmode& r) {
  const PrivateSettings& p = r.priv;
  w.put(u"prtres", dec(r.dm.dmPrintQuality));
  w.put(u"ResExt", dec(p.ResExt));
  w.put(u"Economy", p.Economy != 0 ? u"1" : u"0");
  // Stored inverted: a non-zero DefaultSet is written x0000, zero is written x0001.
  w.put(u"DefaultSet", hex(p.DefaultSet != 0 ? 0 : 1, 4));
  w.put(u"Halftone", flag(p.privFlags, PRIV_HALFTONE));
  w.put(u"ImproveGray", flag(p.privFlags, PRIV_IMPROVE_GRAY));
  w.put(u"BrushPattern", flag(p.privFlags, PRIV_BRUSH_PATTERN));
  w.put(u"UseTTFonts", flag(p.privFlags, PRIV_USE_DEVICE_FONTS));
  // The bitmap flag wins over the outline flag: bitmap gives 0, outline alone gives 2, neither
  // gives 1.
  const int tt = (p.privFlags & PRIV_TT_BITMAP) ? 0 : (p.privFlags & PRIV_TT_OUTLINE) ? 2 : 1;
  w.put(u"ttraster", dec(tt));
  // Only the low byte is recoded to the saved numbering; the high byte, such as 0x100, is kept.
  w.put(u"MDuplex", hex(binding_to_saved(p.MDuplex), 4));
  w.put(u"MBind", hex(p.MBind, 4));
  w.put(u"MEdge", dec(p.MEdge));
  w.put(u"WMark", hex(watermark_flags_of(p.processor), 4));
  w.put(u"FitPaperSize_NT", dec(p.FitPaperSize));
  w.put(u"Scaling", hex(p.Scaling, 4));
  w.put(u"ScalingSize", dec(p.ScalingSize));
  w.put(u"bImageProcess", hex(p.bImageProcess, 4));
}

// Builds sixteen comma-separated fields: twelve decimal LOGFONT numbers, the pitch and family as
// two hex digits, the face name (at most LF_FACESIZE-1 chars), then the text and back colours as
// eight hex digits each.
std::u16string stamp_font(const ProcessorBlock& b) {
  const LOGFONTW& f = b.stampFont;
  std::u16string s;
  for (long v : {static_cast<long>(f.lfHeight), static_cast<long>(f.lfWidth), static_cast<long>(f.lfEscapement),
                 static_cast<long>(f.lfOrientation), static_cast<long>(f.lfWeight), static_cast<long>(f.lfItalic),
                 static_cast<long>(f.lfUnderline), static_cast<long>(f.lfStrikeOut), static_cast<long>(f.lfCharSet),
                 static_cast<long>(f.lfOutPrecision), static_cast<long>(f.lfClipPrecision),
                 static_cast<long>(f.lfQuality)})
    s += dec(v) + u",";
  s += hex(f.lfPitchAndFamily, 2) + u",";
  std::u16string face = ini_safe_text(f.lfFaceName, LF_FACESIZE - 1);
  for (auto& ch : face)
    if (ch == u',') ch = u' ';  // a comma would shift the colours that follow
  s += face + u"," + hex(b.stampTextColor, 8) + u"," + hex(b.stampBackColor, 8);
  return s;
}

void write_job_and_device(Writer& w, const DriverDevmode& r) {
  const PrivateSettings& p = r.priv;
  // The PIN stays with the document; the profile keeps "no PIN".
  w.put(u"Mopy", hex(p.mopyFlags, 4) + u",-1");
  w.put(u"MopyUser", ini_safe_text(p.MopyUser, 127));
  w.put(u"MopyJob", ini_safe_text(p.MopyJob, 80));
  w.put(u"QPS", dec(p.QPS));
  w.put(u"Sleep", dec(p.sleepTime) + u"," + hex(p.sleepMode, 4));
  w.put(u"VxDPrinterStatus", dec(p.VxDPrinterStatus));
  // The id is masked to its low 15 bits, so it is always written as a non-negative number; the
  // name is clipped to 23 chars.
  w.put(u"Macro", hex(p.macroMode, 2) + u"," + dec(static_cast<long>(p.macroId & 0x7FFF)) + u"," +
                      dec(p.macroOption) + u"," + ini_safe_text(p.macroName, 23));
  // A protection value of 256 is saved as 255; every other value is saved as it is.
  w.put(u"pgprotect", dec(p.pgprotect == 256 ? 255 : p.pgprotect));
  w.put(u"DtWmarkFlag", hex(p.processor.stampFlags, 4));
  w.put(u"DtWmarkFont_NT", stamp_font(p.processor));
  // Mode 1 is saved as x0001; any other mode is saved as x0002.
  w.put(u"Bias", (p.biasMode == 1 ? std::u16string(u"x0001,") : std::u16string(u"x0002,")) + dec(p.biasValue));
  w.put(u"RET", dec(p.RET));
  w.put(u"ErrorPrint", dec(p.ErrorPrint));
}

void write_accessories_and_trays(Writer& w, const DriverDevmode& r) {
  const PrivateSettings& p = r.priv;
  w.put(u"Accessories", hex(p.accessories, 4) + u"," + hex(p.accessories2, 4));
  std::u16string trays;
  // Saves the entries in the order 11, 0, 1, 2, 3, each as two numbers, giving ten comma-separated
  // values.
  for (int entry : {11, 0, 1, 2, 3}) {
    if (!trays.empty()) trays += u",";
    trays += dec(p.traysPaper[entry][0]) + u"," + dec(p.traysPaper[entry][1]);
  }
  w.put(u"TraysPaper_NT", trays);
  w.put(u"DefaultSource_NT", dec(p.DefaultSource));
  w.put(u"RAMDISK", dec(p.RAMDISK));
  w.put(u"RAMDISKSIZE", dec(p.RAMDISKSIZE));
}

bool copy_section(LPCWSTR from, LPCWSTR section, LPCWSTR to, LPCWSTR asSection) {
  const std::vector<WCHAR> lines = profile_section_lines(section, from);
  // An empty section (first char zero) counts as copied and writes nothing, so it does not make
  // the caller's result fail.
  if (lines[0] == 0) return true;
  return WritePrivateProfileSectionW(asSection, lines.data(), to) != FALSE;
}

// The printer's name, as its printer information gives it.
std::u16string printer_name(HANDLE printer) {
  DWORD needed = 0;
  // The first call only learns the needed size; a size below the structure or a failed second call
  // gives an empty name.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  return info->pPrinterName != nullptr ? std::u16string(info->pPrinterName) : std::u16string();
}

}  // namespace

BOOL copy_watermark_definitions(LPCWSTR file, LPCWSTR printerName) {
  constexpr WCHAR kList[] = u":kvwatermark:";
  WCHAR windows[MAX_PATH];
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  // Zero means failure and n >= MAX_PATH means the directory did not fit the buffer; either way
  // nothing is copied.
  if (n == 0 || n >= MAX_PATH) return FALSE;
  const std::u16string source = std::u16string(windows) + u"\\" + kWatermarkIniName;
  bool ok = copy_section(source.c_str(), kList, file, kList);
  for (const auto& entry : profile_section_entries(kList, source.c_str())) {
    // Entries with empty values name no section and are skipped; titles are clipped to 259 chars.
    if (entry.second.empty()) continue;
    const std::u16string title = entry.second.substr(0, 259);
    // The call comes before `&& ok`, so every section is still copied after a failure, and ok ends
    // false if any copy failed.
    ok = copy_section(source.c_str(), title.c_str(), file, title.c_str()) && ok;
  }
  // The printer's own section is stored under "Default WMark"; an empty name skips it, which is
  // what an empty name from printer_name leads to.
  if (printerName != nullptr && *printerName != 0)
    ok = copy_section(source.c_str(), printerName, file, kDefaultWatermarkSection) && ok;
  return ok ? TRUE : FALSE;
}

BOOL write_saved_defaults(LPCWSTR file, const DriverDevmode& record) {
  Writer w(file);
  // The four groups are written in this order; the result is FALSE if any key failed, though all
  // keys are attempted.
  write_paper_and_layout(w, record);
  write_quality(w, record);
  write_job_and_device(w, record);
  write_accessories_and_trays(w, record);
  return w.ok() ? TRUE : FALSE;
}

int save_settings_profile_to(LPCWSTR file, const DriverDevmode& record, LPCWSTR printerName) {
  WCHAR request[32];
  GetPrivateProfileStringW(kDefaultSettingSection, kSaveSettingKey, kAbsentKey, request, 32, file);
  // A missing key reads as the absent marker and leaves the file untouched (0); a value of 0 means
  // no save is pending (1).
  if (lstrcmpW(request, kAbsentKey) == 0) return 0;
  if (read_saved_decimal(request, kl_wcslen(request)) == 0) return 1;
  // The watermark copy's result is ignored; the key is reset to "0" whatever the writes return, so
  // a request saves once.
  if (printerName != nullptr) copy_watermark_definitions(file, printerName);
  write_saved_defaults(file, record);
  WritePrivateProfileStringW(kDefaultSettingSection, kSaveSettingKey, u"0", file);
  return 1;
}

int save_settings_profile(HANDLE printer, const DriverDevmode& record) {
  std::u16string file;
  // -1 when the defaults file path cannot be had; otherwise the result of
  // save_settings_profile_to.
  if (!model_defaults_file_path(printer, file)) return -1;
  return save_settings_profile_to(file.c_str(), record, printer_name(printer).c_str());
}
