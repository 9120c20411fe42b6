// DEVINFO of a device context and its default palette.
#include <cstring>

#include "engine/ddi_types.h"
#include "engine/eng_palette.h"
#include "pdev/device_caps.h"
#include "pdev/settings_derivation.h"

namespace {

// One of the first three sets is chosen by graphics_caps, and the last two are added to it.
constexpr FLONG kCapsHpgl = 0x11F;
constexpr FLONG kCapsGrey = 0x420;
constexpr FLONG kCapsRaster = 0x10808430;
constexpr FLONG kCapsBrushPattern = 0xF;
constexpr FLONG kCapsDontJournal = 0x2000;
constexpr WORD kJapaneseVariant = 11;

// Dither cell by halftone pattern size index.
constexpr USHORT kDitherWidth[19] = {2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 16, 16, 16, 16, 32};
constexpr USHORT kDitherHeight[19] = {2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 16, 16, 16, 16, 16};

// The 16 standard VGA colours, red in the low byte.
constexpr ULONG kVgaColours[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

void set_face(LOGFONTW* f, const char16_t* face) {
  // Zero-filling first keeps the name terminated; faces longer than LF_FACESIZE - 1 are cut.
  std::memset(f->lfFaceName, 0, sizeof f->lfFaceName);
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) f->lfFaceName[i] = face[i];
}

FLONG graphics_caps(const DriverPdev* pdev) {
  const PrivateSettings& p = pdev->settings.priv;
  FLONG caps = p.gmode ? kCapsHpgl : (p.privFlags & PRIV_IMPROVE_GRAY) ? kCapsGrey : kCapsRaster;
  if (p.privFlags & PRIV_BRUSH_PATTERN) caps |= kCapsBrushPattern;
  bool stamp = p.processor.stampFlags & 0x80;
  bool watermark = p.processor.watermarkFlags & 0x1;
  // Journaling is refused when PRIV_ALWAYS is clear, or when manual duplex is asked and neither
  // stamp nor watermark is on.
  if (!(p.privFlags & PRIV_ALWAYS) || (pdev_manual_duplex_asked(pdev) && !stamp && !watermark))
    caps |= kCapsDontJournal;
  return caps;
}

void default_fonts(const DriverPdev* pdev, DEVINFO* di) {
  const PrivateSettings& p = pdev->settings.priv;
  const LONG r = pdev->settings.dm.dmPrintQuality;
  const bool japanese = p.localeVariant == kJapaneseVariant;
  LOGFONTW base{};
  if (pdev->deviceFontCount) {
    // A negative LOGFONT height asks for character height. It is 10 points in pixels, rounded: at
    // 300 dpi (3000 + 36) / 72 = 42, giving -42.
    base.lfHeight = -((10 * r + 36) / 72);
    base.lfWeight = FW_NORMAL;
    base.lfPitchAndFamily = 0x31;
    set_face(&base, u"Brougham");
  } else if (japanese) {
    base.lfWeight = FW_NORMAL;
    base.lfCharSet = SHIFTJIS_CHARSET;
    bool proportional = p.extraFlags & 0x8;
    base.lfPitchAndFamily = proportional ? 0x22 : 0x31;
    set_face(&base, proportional ? u"ＭＳ Ｐゴシック" : u"ＭＳ ゴシック");
  } else {
    return;  // all three stay zero
  }
  di->lfDefaultFont = base;
  di->lfAnsiVarFont = base;
  // The variable and fixed fonts copy the default and change only pitch and face.
  di->lfAnsiVarFont.lfPitchAndFamily = 0x22;
  set_face(&di->lfAnsiVarFont, japanese ? u"System" : u"Arial");
  di->lfAnsiFixFont = base;
  di->lfAnsiFixFont.lfPitchAndFamily = 0x31;
  set_face(&di->lfAnsiFixFont, japanese ? u"System" : u"Brougham");
}

HPALETTE create_palette(ULONG bitsPerPixel) {
  ULONG colours[256];
  ULONG count;
  if (bitsPerPixel == 1) {
    colours[0] = 0x000000;
    colours[1] = 0xFFFFFF;
    count = 2;
  } else if (bitsPerPixel == 8) {
    // Grey ramp: index i repeated in all three colour bytes, so 128 gives 0x808080.
    for (ULONG i = 0; i < 256; ++i) colours[i] = i | (i << 8) | (i << 16);
    count = 256;
  } else {
    std::memcpy(colours, kVgaColours, sizeof kVgaColours);
    count = 16;
  }
  return EngCreatePalette(PAL_INDEXED, count, colours, 0, 0, 0);
}

}  // namespace

BOOL build_devinfo(DriverPdev* pdev, DEVINFO* out) {
  const bool grey = pdev->settings.priv.privFlags & PRIV_IMPROVE_GRAY;
  const ULONG bits = grey ? 8 : 1;
  DEVINFO di{};
  di.flGraphicsCaps = graphics_caps(pdev);
  default_fonts(pdev, &di);
  di.cFonts = pdev->deviceFontCount;
  di.iDitherFormat = bits == 1 ? BMF_1BPP : bits == 8 ? BMF_8BPP : BMF_4BPP;
  ULONG pattern = HT_PATSIZE_USER;
  if (pdev->settings.priv.privFlags & PRIV_HALFTONE) {
    pattern = pdev->settings.priv.halftoneInfo.HTPatternSize;
    // Out-of-range sizes fall back to HT_PATSIZE_8x8_M. Without PRIV_HALFTONE the cell is the
    // HT_PATSIZE_USER entry, 32 x 16.
    if (pattern > HT_PATSIZE_USER) pattern = HT_PATSIZE_8x8_M;
  }
  di.cxDither = kDitherWidth[pattern];
  di.cyDither = kDitherHeight[pattern];
  // The old palette is deleted before the new one is created. On failure pdev->palette is null and
  // the dither fields keep their old values.
  if (pdev->palette) EngDeletePalette(pdev->palette);
  pdev->palette = create_palette(bits);
  if (!pdev->palette) return FALSE;
  di.hpalDefault = pdev->palette;
  pdev->ditherFormat = di.iDitherFormat;
  pdev->ditherWidth = di.cxDither;
  pdev->ditherHeight = di.cyDither;
  *out = di;
  return TRUE;
}
