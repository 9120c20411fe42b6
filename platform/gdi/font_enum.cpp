// EnumFontFamiliesExW over a printer's device faces: each described at
// 12 points on the DC's device, as its driver reports it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/dc_font.h"
#include "gdi/device_font_map.h"
#include "gdi/gdi_draw.h"
#include "kernel/errors.h"
#include "kernel/strings.h"

namespace {

constexpr int kListedPoints = 12;

// Only ASCII A to Z fold to lower case; every other unit must match exactly.
bool same_name(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    WCHAR x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<WCHAR>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<WCHAR>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Truncates to `size` - 1 units and always terminates, so `size` must be at least 1.
void copy_name(const std::u16string& s, WCHAR* out, size_t size) {
  const size_t n = std::min(s.size(), size - 1);
  std::copy(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), out);
  out[n] = 0;
}

std::u16string style_of(const IFIMETRICS& ifi) {
  // A weight of 600 or more counts as bold, and bit 0 of fsSelection as italic. The same tests set
  // lfItalic and ntmFlags in describe().
  const bool bold = ifi.usWinWeight >= 600, italic = (ifi.fsSelection & 0x1) != 0;
  if (bold && italic) return u"Bold Italic";
  if (bold) return u"Bold";
  if (italic) return u"Italic";
  return u"Regular";
}

void describe(const DeviceFaceInfo& face, LONG dpi, ENUMLOGFONTEXW* elf, NEWTEXTMETRICEXW* ntm) {
  const IFIMETRICS& ifi = face.ifi;
  // This gives 12 points in device pixels, with +36 to round. At 600 dpi, (7200 + 36) / 72 gives
  // 100; at 300 dpi, 3636 / 72 gives 50. The result is never below 1.
  const LONG em = std::max<LONG>(1, (kListedPoints * dpi + 36) / 72);
  // Maps design units to pixels. For example, 2048 units per em at an em of 100 pixels scales by
  // about 0.049; a face without units per em keeps a scale of 1.
  const double scale = ifi.fwdUnitsPerEm > 0 ? static_cast<double>(em) / ifi.fwdUnitsPerEm : 1;
  LOGFONTW lf{};
  lf.lfWeight = ifi.usWinWeight;
  lf.lfItalic = (ifi.fsSelection & 0x1) ? 1 : 0;
  lf.lfCharSet = ifi.jWinCharSet;
  // The metrics see only the weight, italic and charset; the height and width are then filled in
  // from their result.
  const KlTextMetrics m = device_face_metrics(ifi, scale, em, lf);
  lf.lfHeight = m.tmHeight;
  lf.lfWidth = m.tmAveCharWidth;
  lf.lfPitchAndFamily = ifi.jWinPitchAndFamily;
  copy_name(face.name, lf.lfFaceName, LF_FACESIZE);
  *elf = ENUMLOGFONTEXW{};
  elf->elfLogFont = lf;
  const std::u16string style = style_of(ifi);
  // A regular face keeps its bare name, and any other style appends to it, as in "Name Bold
  // Italic".
  copy_name(style == u"Regular" ? face.name : face.name + u" " + style, elf->elfFullName, 64);
  copy_name(style, elf->elfStyle, 32);
  copy_name(ifi.jWinCharSet == 2 ? u"Symbol" : u"Western", elf->elfScript, 32);
  *ntm = NEWTEXTMETRICEXW{};
  const TEXTMETRICW tm{m.tmHeight, m.tmAscent, m.tmDescent, m.tmInternalLeading, m.tmExternalLeading,
                   m.tmAveCharWidth, m.tmMaxCharWidth, m.tmWeight, m.tmOverhang, m.tmDigitizedAspectX,
                   m.tmDigitizedAspectY, m.tmFirstChar, m.tmLastChar, m.tmDefaultChar, m.tmBreakChar,
                   m.tmItalic, m.tmUnderlined, m.tmStruckOut, m.tmPitchAndFamily, m.tmCharSet};
  std::memcpy(&ntm->ntmTm, &tm, sizeof tm);  // the same fields in the same places
  // A face with neither italic nor bold gets NTM_REGULAR, and otherwise one or both of the other
  // flags.
  ntm->ntmTm.ntmFlags = (lf.lfItalic ? NTM_ITALIC : 0) | (ifi.usWinWeight >= 600 ? NTM_BOLD : 0) |
                        (!lf.lfItalic && ifi.usWinWeight < 600 ? NTM_REGULAR : 0);
  ntm->ntmTm.ntmSizeEM = static_cast<UINT>(ifi.fwdUnitsPerEm);
  // Ascender plus descender, left in design units rather than scaled.
  ntm->ntmTm.ntmCellHeight = static_cast<UINT>(ifi.fwdWinAscender + ifi.fwdWinDescender);
  ntm->ntmTm.ntmAvgWidth = static_cast<UINT>(ifi.fwdAveCharWidth);
}

}  // namespace

extern "C" int EnumFontFamiliesExW(HDC hdc, LOGFONTW* lf, FONTENUMPROCW proc, LPARAM param, DWORD) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return 0;
  if (!lf || !proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int result = 1;
  // A DC that is not a printer with device fonts lists nothing and returns 1 without calling
  // `proc`.
  if (!dc->printer || !dc->printer->pdev || dc->printer->devinfo.cFonts == 0) return result;
  const std::shared_ptr<const DeviceFaceList> list = device_face_list(dc->printer.get());
  const std::u16string wanted(lf->lfFaceName, kl_wcsnlen(lf->lfFaceName, LF_FACESIZE));
  std::vector<std::u16string> listed;
  for (const DeviceFaceInfo& face : list->faces) {
    // DEFAULT_CHARSET matches every face.
    if (lf->lfCharSet != DEFAULT_CHARSET && lf->lfCharSet != face.ifi.jWinCharSet) continue;
    // With a name given, every matching face is listed, duplicates included. Without one, only the
    // first face of each name is listed.
    if (!wanted.empty() && !same_name(wanted, face.name)) continue;
    if (wanted.empty() &&
        std::any_of(listed.begin(), listed.end(), [&](const std::u16string& n) { return same_name(n, face.name); }))
      continue;
    listed.push_back(face.name);
    ENUMLOGFONTEXW elf;
    NEWTEXTMETRICEXW ntm;
    describe(face, dc_dpi_y(*dc), &elf, &ntm);
    // Returns the callback's last value; a return of 0 stops the listing and is passed back.
    result = proc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&ntm.ntmTm), DEVICE_FONTTYPE, param);
    if (result == 0) break;
  }
  return result;
}
