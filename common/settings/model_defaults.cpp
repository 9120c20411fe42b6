// The model-dependent part of the settings defaults: every default that
// depends on the printer model is written here, from the facts gathered by
// collect_model_defaults. The fixed defaults (devmode_defaults.cpp) are in
// place before this runs; the saved-defaults overlay runs after it.
#include "common/settings/model_defaults.h"

#include <cstring>

namespace {

// privFlags TrueType bits: from the TTMODE default option when the model
// has that feature, else from printerCaps; never with 0x10000.
DWORD truetype_mode_flags(const ModelDefaults& m) {
  DWORD flags = 0;
  if (m.ttModeDefault != kNoTTMode) {
    if (m.ttModeDefault == 0) flags = PRIV_TT_OUTLINE;
    else if (m.ttModeDefault == 2) flags = PRIV_TT_BITMAP;
  } else if ((m.printerCaps & (PCAPS_0002 | PCAPS_0004)) == 0 &&
             (m.printerCaps & PCAPS_8000) != 0) {
    flags = PRIV_TT_OUTLINE;
  }
  if (m.printerCaps & PCAPS_10000) flags = 0;
  return flags;
}

DWORD private_flags(const ModelDefaults& m) {
  DWORD flags = PRIV_ALWAYS | truetype_mode_flags(m);
  if (m.languageLevel > 1) flags |= PRIV_LANGUAGE_LEVEL2;
  if ((m.defaultFlags & MODEL_USE_PRINTER_FONTS) && !(m.printerCaps & PCAPS_10000))
    flags |= PRIV_USE_DEVICE_FONTS;
  if (m.landscapeOrientation == 2) flags |= PRIV_LANDSCAPE_MINUS90;
  if (m.defaultFlags & MODEL_GRAY_TEXT) flags |= PRIV_IMPROVE_GRAY;
  return flags;
}

void apply_public(DEVMODEW& dm, const ModelDefaults& m) {
  dm.dmDefaultSource = m.defaultSource;
  dm.dmPrintQuality = m.defaultResolution;
  dm.dmYResolution = m.defaultResolution;
  if (m.colorDevice) {
    dm.dmColor = DMCOLOR_COLOR;
    dm.dmFields |= DM_COLOR;
  }
  if (m.hasDuplexFeature || (m.printerCaps & PCAPS_0800)) dm.dmFields |= DM_DUPLEX;
  // A model with 1200 dpi keeps its resolution in dmPrintQuality but does
  // not announce it as a field.
  if (m.offers1200) dm.dmFields &= ~DM_PRINTQUALITY;
}

void apply_private(DriverDevmode& r, const ModelDefaults& m) {
  PrivateSettings& p = r.priv;
  p.printerCaps = m.printerCaps;
  p.deviceCaps = m.deviceCaps;
  p.trayCaps = m.trayCaps;
  p.privFlags = private_flags(m);
  p.optionCount = m.optionCount > kOptionSelectionCount ? kOptionSelectionCount : m.optionCount;
  std::memcpy(p.optionSelections, m.optionSelections, sizeof p.optionSelections);
  p.modelStamp = m.textCrc;
  p.sleepTime = m.sleepTime;
  p.autoSleepTime = m.sleepTime;
  p.MultiPage = m.multiPage;
  p.Economy = m.economy;
  p.MediaType = m.mediaType;
  p.postcardMedia = m.postcardMedia;
  p.RET = m.ret;
  p.pgprotect = m.pgprotect;
  p.ResExt = r.dm.dmPrintQuality == 1200 ? 600 : 0;
  p.MDuplex = (m.deviceCaps & DCAPS_DUPLEX_UNIT) ? 0x200 : 0;
  p.biasVoltShown = m.showBiasVolt;
  p.biasVolt = m.showBiasVolt ? m.biasVolt : 0;
  p.defaultBiasVolt = p.biasVolt;
  p.gmode = m.gmode;
  p.bandingMode = (m.defaultFlags & MODEL_NO_BANDING) ? 0 : 1;
  p.QPS = (m.defaultFlags & MODEL_QUICK_PRINT_SETUP) ? 1 : 0;
  p.internalInfo = static_cast<WORD>(m.internalInformation + 0x700);
  p.RAM = m.memoryDefault != 0 ? static_cast<WORD>(m.memoryDefault > 0xFFFF ? 0xFFFF : m.memoryDefault) : 2;
  p.tray = static_cast<WORD>(r.dm.dmDefaultSource);
  p.AnotherTray = static_cast<WORD>(r.dm.dmDefaultSource);
  p.VxDPrinterStatus = (m.defaultFlags & MODEL_STATUS_MONITOR) ? 3 : 0;
  if (m.printerCaps & PCAPS_0080) p.VxDPrinterStatus = 0;
  p.compMode1028 = m.compMode1028;
  p.mopyFlags = (m.defaultFlags & MODEL_USE_REPRINT) ? 0x100 : 0;
}

void apply_processor_block(DriverDevmode& r, const ModelDefaults& m) {
  ProcessorBlock& b = r.priv.processor;
  b.landscapeRotation = (m.printerCaps & PCAPS_8000) ? 270 : 90;
  b.pageFlags = static_cast<BYTE>(((m.printerCaps & PCAPS_1000) ? 0x01 : 0x00) | 0x40);
}

}  // namespace

void apply_model_defaults(DriverDevmode* record, const ModelDefaults& model) {
  if (record == nullptr) return;
  apply_public(record->dm, model);
  apply_private(*record, model);
  apply_processor_block(*record, model);
  default_trays_paper(record, FALSE);
}

void default_trays_paper(DriverDevmode* record, BOOL graphicsVariant) {
  if (record == nullptr) return;
  PrivateSettings& p = record->priv;
  const DWORD caps = p.trayCaps;
  // Trays 1..4 exist with trayCaps bits 0, 2, 4 and 6.
  for (int i = 0; i < 4; ++i) p.traysPaper[i][0] = (caps & (1u << (2 * i))) ? kTrayUnassigned : kTrayAbsent;
  // Tower feeders (entries 4..10) need bit 0x100 and accessories that grant
  // them: 0x10 up to entry 6, 0x20 up to 7, 0x40 up to 8, 0x80 up to 10.
  int lastTower = 3;
  if (!graphicsVariant && (caps & 0x100)) {
    if (p.accessories & 0x10) lastTower = 6;
    if (p.accessories & 0x20) lastTower = 7;
    if (p.accessories & 0x40) lastTower = 8;
    if (p.accessories & 0x80) lastTower = 10;
  }
  for (int i = 4; i <= 10; ++i) p.traysPaper[i][0] = i <= lastTower ? kTrayUnassigned : kTrayAbsent;
  p.traysPaper[11][0] = (caps & (0x400 | 0x1000)) ? kTrayUnassigned : kTrayAbsent;
  // The second value identifies trays 1..4 when the model has tray IDs.
  for (int i = 0; i < kTrayCount; ++i)
    p.traysPaper[i][1] = (i < 4 && (caps & 0x10000)) ? p.traysPaper[i][0] : kTrayAbsent;
}
