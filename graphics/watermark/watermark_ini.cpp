// Reading KLWMARK.INI for the graphics module (watermark_ini.h). Missing
// keys take the defaults of the file's format: Size 72, Style 0 (weight
// 400), Angle 0, Color 0 (white; also for negative or above 100),
// AutoCenter 0, x and y 0, Scale 100, Font "Arial".
#include "watermark/watermark_ini.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "kernel/codepage.h"
#include "kernel/paths.h"
#include "profile/profile.h"

namespace {

// Buffer size in characters for titles, paths and the Strings text.
constexpr DWORD kPathChars = 260;

std::u16string read_string(LPCWSTR ini, LPCWSTR section, LPCWSTR key, DWORD chars) {
  std::u16string buf(chars, u'\0');
  const DWORD n = GetPrivateProfileStringW(section, key, u"", buf.data(), chars, ini);
  // A count that is not below chars is taken as no value, and the result is empty.
  buf.resize(n < chars ? n : 0);
  return buf;
}

LONG read_int(LPCWSTR ini, LPCWSTR section, LPCWSTR key, INT def) {
  // The UINT result is read back as INT so that a value such as "-5" stays -5.
  return static_cast<LONG>(static_cast<INT>(GetPrivateProfileIntW(section, key, def, ini)));
}

std::u16string decimal(long n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// A whole decimal number (sign allowed), as the page keys' values are.
bool as_number(const std::u16string& text, LONG* out) {
  // Eleven characters fit "-2147483648". Only ASCII input, parsed whole, within -1..0x7FFFFFFF
  // passes, so "5x" and "3000000000" fail.
  if (text.empty() || text.size() > 11) return false;
  std::string narrow;
  for (char16_t c : text) {
    if (c > 0x7F) return false;
    narrow.push_back(static_cast<char>(c));
  }
  char* end = nullptr;
  const long v = std::strtol(narrow.c_str(), &end, 10);
  if (end == narrow.c_str() || *end != 0 || v < -1 || v > 0x7FFFFFFFL) return false;
  *out = static_cast<LONG>(v);
  return true;
}

LONG clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

bool read_text_definition(LPCWSTR ini, LPCWSTR t, const std::u16string& strings, WatermarkLook* look) {
  char ansi[kPathChars * 2] = {};
  // The Strings text goes to the ANSI code page and is cut to 31 bytes. The face name is cut to
  // LF_FACESIZE - 1 after the zero fill, so it stays terminated.
  const int n = WideCharToMultiByte(CP_ACP, 0, strings.c_str(), static_cast<int>(strings.size()), ansi,
                                    static_cast<int>(sizeof ansi - 1), nullptr, nullptr);
  if (n <= 0) return false;
  const size_t len = static_cast<size_t>(n) < sizeof look->text - 1 ? static_cast<size_t>(n) : sizeof look->text - 1;
  std::copy(ansi, ansi + len, look->text);
  look->text[len] = 0;
  std::u16string face = read_string(ini, t, u"Font", LF_FACESIZE);
  if (face.empty()) face = u"Arial";
  std::fill(std::begin(look->font.lfFaceName), std::end(look->font.lfFaceName), u'\0');
  face.copy(look->font.lfFaceName, LF_FACESIZE - 1);
  look->font.lfHeight = clamp(read_int(ini, t, u"Size", 72), 1, 999);
  const LONG style = read_int(ini, t, u"Style", 0);
  // Style bit 1 sets italic and bit 2 sets weight 700; a negative Style counts as 0.
  look->font.lfItalic = style > 0 && (style & 1) ? 1 : 0;
  look->font.lfWeight = style > 0 && (style & 2) ? 700 : 400;
  // Angle is clamped to -3600..3600 and then scaled by ten: Angle 45 gives 450.
  look->font.lfEscapement = clamp(read_int(ini, t, u"Angle", 0), -3600, 3600) * 10;
  const LONG color = read_int(ini, t, u"Color", 0);
  look->darkness = color < 0 || color > 100 ? 0 : color;
  return true;
}

}  // namespace

std::u16string watermark_ini_path() {
  WCHAR windows[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  // GetWindowsDirectoryW returns the size it needs when the buffer is too small, so n >= MAX_PATH
  // means no path.
  if (n == 0 || n >= MAX_PATH) return {};
  return std::u16string(windows) + u"\\" + kWatermarkIniName;
}

bool definition_title(LPCWSTR ini, LONG number, std::u16string* title) {
  if (number < 0) return false;
  *title = read_string(ini, kWatermarkListSection, decimal(number).c_str(), kPathChars);
  return !title->empty();
}

bool load_definition_bitmap(LPCWSTR ini, const std::u16string& title, LoadedBitmap* out) {
  // TmpFile is tried first; a missing key or a file that fails to load falls through to File.
  for (LPCWSTR key : {u"TmpFile", u"File"}) {
    const std::u16string path = read_string(ini, title.c_str(), key, kPathChars);
    if (!path.empty() && bmp_load_file(path.c_str(), out) == BmpStatus::Ok) return true;
  }
  return false;
}

bool custom_page_definition(LPCWSTR ini, LPCWSTR printerName, DWORD page, LONG* number) {
  // Page 0 is refused because page - 1 below would wrap.
  if (printerName == nullptr || page == 0) return false;
  const LONG repeat = read_int(ini, printerName, u"Repeat", 0);
  // With Repeat 3, page 5 reads key "2", as (5 - 1) % 3 + 1.
  if (repeat > 0) page = (page - 1) % static_cast<DWORD>(repeat) + 1;
  std::u16string value = read_string(ini, printerName, decimal(static_cast<long>(page)).c_str(), 32);
  if (value.empty()) value = read_string(ini, printerName, u"Other", 32);
  LONG n = -1;
  // An unparsable value or "-1" means the page has no watermark.
  if (!as_number(value, &n) || n < 0) return false;
  *number = n;
  return true;
}

bool read_definition(LPCWSTR ini, LONG number, WatermarkLook* look) {
  std::u16string title;
  if (!definition_title(ini, number, &title)) return false;
  const LPCWSTR t = title.c_str();
  // A nonzero AutoCenter centres the mark and ignores x and y.
  if (read_int(ini, t, u"AutoCenter", 0) != 0) {
    look->x = look->y = 0;
  } else {
    look->x = clamp(read_int(ini, t, u"x", 0), -100, 100);
    look->y = clamp(read_int(ini, t, u"y", 0), -100, 100);
  }
  const std::u16string strings = read_string(ini, t, u"Strings", kPathChars);
  // A nonempty Strings makes a text watermark. Otherwise the text is cleared so draw_watermark
  // treats it as a bitmap, scaled by Scale.
  if (!strings.empty()) return read_text_definition(ini, t, strings, look);
  look->text[0] = 0;
  look->zoom = read_int(ini, t, u"Scale", 100);
  return load_definition_bitmap(ini, title, &look->bitmap);
}
