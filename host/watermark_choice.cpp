// choose_named_watermark (watermark_choice.h). Values read back are held
// to the editor's ranges: Size 1..400 (72 outside, 24 when absent), Style
// 0..3, Color 0..100, x and y -100..100 (0 outside), Scale 25..999 (100
// outside), Angle in degrees kept in tenths; an empty Font is "Arial".
#include "host/watermark_choice.h"

#include <algorithm>
#include <cstring>

#include "kernel/codepage.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "profile/profile.h"

namespace {

constexpr WCHAR kList[] = u":kvwatermark:";
constexpr int kMaxDefinitions = 1000;

// Empty when the Windows folder cannot be found or its path fills MAX_PATH; the caller then
// reports no definition.
std::u16string ini_path() {
  WCHAR windows[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  return n == 0 || n >= MAX_PATH ? std::u16string() : std::u16string(windows) + u"\\KLWMARK.INI";
}

// A missing key reads as empty, and longer values come back cut to fit the 260-character buffer.
std::u16string read(const std::u16string& ini, const std::u16string& section, const char16_t* key) {
  WCHAR buf[260] = {};
  GetPrivateProfileStringW(section.c_str(), key, u"", buf, 260, ini.c_str());
  return buf;
}

LONG read_int(const std::u16string& ini, const std::u16string& section, const char16_t* key, INT def) {
  // The UINT result goes through INT so negative entries such as x=-20 stay negative.
  return static_cast<LONG>(static_cast<INT>(GetPrivateProfileIntW(section.c_str(), key, def, ini.c_str())));
}

// Values out of range are replaced, not clamped: Size=500 gives 72.
LONG within(LONG v, LONG lo, LONG hi, LONG otherwise) { return v < lo || v > hi ? otherwise : v; }

// The definition number of `title` (case-insensitive), or -1.
int find_title(const std::u16string& ini, const std::u16string& title, std::u16string* exact) {
  // Titles are listed under keys 0, 1, 2 and so on, and the first missing key ends the search.
  // exact receives the stored spelling, which names the definition's own section.
  for (int i = 0; i < kMaxDefinitions; ++i) {
    const std::string key = std::to_string(i);
    const std::u16string k(key.begin(), key.end());
    const std::u16string t = read(ini, kList, k.c_str());
    if (t.empty()) return -1;
    if (kl_wcsicmp(t.c_str(), title.c_str()) == 0) {
      *exact = t;
      return i;
    }
  }
  return -1;
}

void read_text(const std::u16string& ini, const std::u16string& t, const std::u16string& text, ProcessorBlock& b) {
  std::memset(b.watermarkText, 0, sizeof b.watermarkText);
  // At most 31 UTF-16 units are converted to the ANSI code page, and byte 31 is zeroed so the text
  // stays terminated even when the conversion fills the field.
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(std::min<size_t>(text.size(), 31)), b.watermarkText,
                      31, nullptr, nullptr);
  b.watermarkText[31] = 0;
  LOGFONTW& f = b.watermarkFont;
  std::u16string face = read(ini, t, u"Font");
  if (face.empty()) face = u"Arial";
  // The face buffer is zeroed and at most LF_FACESIZE - 1 characters are copied, so the name is
  // always terminated.
  std::fill(std::begin(f.lfFaceName), std::end(f.lfFaceName), u'\0');
  face.copy(f.lfFaceName, LF_FACESIZE - 1);
  f.lfHeight = within(read_int(ini, t, u"Size", 24), 1, 400, 72);
  const LONG style = within(read_int(ini, t, u"Style", 0), 0, 3, 0);
  // Style bit 1 selects italic and bit 2 bold (weight 700).
  f.lfItalic = (style & 1) ? 1 : 0;
  f.lfWeight = (style & 2) ? 700 : 400;
  const LONG angle = read_int(ini, t, u"Angle", 0);
  // The angle is reduced to 0..359 and then given in tenths: -45 becomes 315, stored as 3150.
  f.lfEscapement = ((angle % 360) + 360) % 360 * 10;
  f.lfOrientation = f.lfEscapement;
  // A zero character set in the record is replaced by 1; any other value is kept.
  if (f.lfCharSet == 0) f.lfCharSet = 1;
  b.watermarkDarkness = static_cast<DWORD>(within(read_int(ini, t, u"Color", 0), 0, 100, 0));
}

}  // namespace

bool choose_named_watermark(DriverDevmode* record, const std::string& title, std::string* error) {
  const std::u16string ini = ini_path();
  const std::u16string wanted = kl_utf8_to_utf16(title.c_str());
  std::u16string t;
  const int number = ini.empty() ? -1 : find_title(ini, wanted, &t);
  if (number < 0) {
    *error = "no watermark titled '" + title + "' in the watermark file (see klprint watermark list)";
    return false;
  }
  ProcessorBlock& b = record->priv.processor;
  // AutoCenter sets both offsets to 0 whatever x and y say.
  if (read_int(ini, t, u"AutoCenter", 0) != 0) {
    b.watermarkX = b.watermarkY = 0;
  } else {
    b.watermarkX = within(read_int(ini, t, u"x", 0), -100, 100, 0);
    b.watermarkY = within(read_int(ini, t, u"y", 0), -100, 100, 0);
  }
  b.watermarkZoom = static_cast<WORD>(within(read_int(ini, t, u"Scale", 100), 25, 999, 100));
  const std::u16string text = read(ini, t, u"Strings");
  // A File entry or missing text makes this a bitmap watermark: the text is cleared, and only the
  // definition number set below picks the watermark.
  if (!read(ini, t, u"File").empty() || text.empty()) {
    std::memset(b.watermarkText, 0, sizeof b.watermarkText);
  } else {
    read_text(ini, t, text, b);
  }
  // The definition's position in the list becomes the record's index, and bit 1 of the flags is
  // set.
  record->priv.watermarkIndex = static_cast<SHORT>(number);
  b.watermarkFlags |= 1;
  return true;
}
