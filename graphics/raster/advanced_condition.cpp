// The advanced-transfer condition.
#include "raster/advanced_condition.h"

namespace {

constexpr BYTE kMacroSaving = 0x80;
constexpr BYTE kMacroEveryPage = 0x20;
constexpr DWORD kCapsMacroLimit = 0x80000;
constexpr DWORD kCapsMixesText = 0x40000;
constexpr DWORD kPrivTrueTypeOutline = 0x8000;
constexpr DWORD kPrivTrueTypeBitmap = 0x10000;
constexpr DWORD kFieldDuplex = 0x1000;  // DM_DUPLEX
constexpr WORD kDuplexUnit = 0x200;

}  // namespace

BOOL advanced_transfer_allowed(const AdvancedInputs& in) {
  if (in.macroMode & kMacroSaving) return FALSE;
  if ((in.printerCaps & kCapsMacroLimit) && (in.macroMode & kMacroEveryPage)) return FALSE;
  if (!(in.printerCaps & kCapsMixesText) &&
      (in.deviceFontCount != 0 || (in.privFlags & (kPrivTrueTypeOutline | kPrivTrueTypeBitmap)))) {
    return FALSE;
  }
  // Refused only when all seven tests hold: duplex field and duplex unit set, multiPage exactly 1,
  // dmDuplex 2 or 3, bind bit 0x2, a non-zero edge and a resolution other than 1200. So 600 dpi
  // refuses, while 1200 dpi with the same layout passes on.
  if ((in.dmFields & kFieldDuplex) && (in.mDuplex & kDuplexUnit) && in.multiPage == 1 &&
      (in.dmDuplex == 2 || in.dmDuplex == 3) && (in.mBind & 0x2) && in.mEdge != 0 &&
      in.resolution != 1200) {
    return FALSE;
  }
  // At 150 or 75 dpi this returns FALSE.
  return in.resolution >= 300 ? TRUE : FALSE;
}
