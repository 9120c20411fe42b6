// bound_devmode: see devmode_bounds.h. One function per group of fields;
// the option fields that hold a model option number are a table.
#include "common/settings/devmode_bounds.h"

#include <cstdint>

#include "common/model/model_data.h"
#include "common/settings/model_defaults.h"

namespace {

// The driver's own extents of a user size (what it reports to
// applications as the smallest and largest paper).
constexpr UserSizeLimits kDriverExtents = {699, 2159, 1160, 4064};

// The poster sizes: -n prints one page on n tiles.
constexpr SHORT kPosterPages[] = {-4, -9, -16, -25};

// A private field holding a model option number: the numbers of the
// feature's options are its choices, with the default and an extra range
// the field documents ([extraLow, extraHigh], empty when low > high).
struct OptionField {
  WORD PrivateSettings::*field;
  unsigned feature;
  WORD ModelDefaults::*fallback;
  int extraLow, extraHigh;
};
constexpr OptionField kOptionFields[] = {
    {&PrivateSettings::MediaType, kFeatureMediaType, &ModelDefaults::mediaType, 1, 0},
    {&PrivateSettings::Economy, kFeatureTonerSaveMode, &ModelDefaults::economy, 0, 1},  // saved as 0 or 1
    {&PrivateSettings::RET, kFeatureHRC, &ModelDefaults::ret, 1, 0},
    {&PrivateSettings::pgprotect, kFeaturePageProtect, &ModelDefaults::pgprotect, 256, 256},  // no command
};

template <class T>
bool within(T v, long low, long high) {
  return v >= low && v <= high;
}

// 24.8 points to tenths of a millimetre, rounded into the range.
long points_to_tenths_up(std::int32_t p) { return (static_cast<long long>(p) * 254 + 18431) / 18432; }
long points_to_tenths_down(std::int32_t p) { return static_cast<long long>(p) * 254 / 18432; }

bool usable_param(const CustomParam& p) { return p.type == 2 && p.min > 0 && p.min <= p.max; }

short to_short(long v) { return static_cast<short>(v > 32767 ? 32767 : v); }

short clamp_size(long v, short low, short high) { return static_cast<short>(v < low ? low : v > high ? high : v); }

void bound_user_size(DriverDevmode& r, const ModelData* model) {
  DEVMODEW& dm = r.dm;
  PrivateSettings& p = r.priv;
  if (p.customPaperUnit > 1) p.customPaperUnit = 0;
  // A size not in use keeps to the driver's extents, which hold the
  // built-in default; the size in use keeps to the model's limits.
  const UserSizeLimits l = dm.dmPaperSize == DMPAPER_USER ? user_size_limits(model) : kDriverExtents;
  p.customPaperWidth = static_cast<WORD>(clamp_size(p.customPaperWidth, l.minWidth, l.maxWidth));
  p.customPaperHeight = static_cast<WORD>(clamp_size(p.customPaperHeight, l.minLength, l.maxLength));
  if (dm.dmPaperSize != DMPAPER_USER) return;
  // A length or width that is not positive was never a size: the custom
  // size stands for it.
  dm.dmPaperWidth = dm.dmPaperWidth > 0 ? clamp_size(dm.dmPaperWidth, l.minWidth, l.maxWidth)
                                        : static_cast<short>(p.customPaperWidth);
  dm.dmPaperLength = dm.dmPaperLength > 0 ? clamp_size(dm.dmPaperLength, l.minLength, l.maxLength)
                                          : static_cast<short>(p.customPaperHeight);
}

bool model_can_duplex(const DriverDevmode& r, const ModelData* model) {
  return (r.priv.printerCaps & PCAPS_0800) != 0 || model_feature(model, kFeatureDuplex) != nullptr;
}

short copies_limit(const DriverDevmode& r) {
  const DWORD caps = r.priv.printerCaps;
  return (caps & PCAPS_8000) && (caps & PCAPS_0002) ? 99 : 999;
}

void bound_public(DriverDevmode& r, const ModelData* model, const ModelDefaults& m) {
  DEVMODEW& dm = r.dm;
  if (dm.dmOrientation != DMORIENT_PORTRAIT && dm.dmOrientation != DMORIENT_LANDSCAPE)
    dm.dmOrientation = DMORIENT_PORTRAIT;
  if (!within(dm.dmCopies, 1, copies_limit(r))) dm.dmCopies = 1;
  if (!within(dm.dmScale, 1, 1000)) dm.dmScale = 100;
  if (!within(dm.dmCollate, 0, 1)) dm.dmCollate = 0;
  if (!within(dm.dmDuplex, DMDUP_SIMPLEX, DMDUP_HORIZONTAL) || !model_can_duplex(r, model))
    dm.dmDuplex = DMDUP_SIMPLEX;
  if (dm.dmPrintQuality <= 0 || !model_offers_resolution(model, dm.dmPrintQuality))
    dm.dmPrintQuality = m.defaultResolution;
  // The resolution is square except for the second resolution of a
  // 1200 x 600 mode, which ResExt carries.
  dm.dmYResolution = dm.dmPrintQuality;
  r.priv.ResExt = dm.dmPrintQuality == 1200 ? 600 : 0;
}

bool pages_per_sheet_offered(const ModelData* model, const ModelDefaults& m, SHORT v) {
  if (v == 1 || v == m.multiPage) return true;
  for (SHORT poster : kPosterPages)
    if (v == poster) return true;
  return v > 1 && model_offers_option_number(model, kFeatureMultiplePage, v);
}

void bound_layout(DriverDevmode& r, const ModelData* model, const ModelDefaults& m) {
  PrivateSettings& p = r.priv;
  if (!pages_per_sheet_offered(model, m, p.MultiPage)) p.MultiPage = 1;
  // The processor's pages per sheet is 1, or the poster (or none) it copies.
  LONG& processor = p.processor.pagesPerSheet;
  if (processor != 1 && !(processor < 1 && processor == p.MultiPage)) processor = 1;
  if (p.Scaling > 2) p.Scaling = 0;
  if (!within(p.ScalingSize, 1, 1000)) p.ScalingSize = static_cast<WORD>(r.dm.dmScale);
  if (p.Collate > 1) p.Collate = 0;
  if (p.processor.processorCollate > 1) p.processor.processorCollate = 0;
}

void bound_options(PrivateSettings& p, const ModelData* model, const ModelDefaults& m) {
  for (const OptionField& f : kOptionFields) {
    WORD& v = p.*f.field;
    const bool ok = v == m.*f.fallback || within(v, f.extraLow, f.extraHigh) ||
                    model_offers_option_number(model, f.feature, v);
    if (!ok) v = m.*f.fallback;
  }
  if (p.ErrorPrint > 2) p.ErrorPrint = 2;
}

void bound_device(PrivateSettings& p) {
  // Low byte: the binding mode 0..5; a duplex unit only where there is one.
  if ((p.MDuplex & 0xFF) > 5) p.MDuplex &= 0xFF00;
  const bool unit = (p.deviceCaps & DCAPS_DUPLEX_UNIT) != 0 || (p.accessories & 0x1000) != 0;
  if (!unit) p.MDuplex &= static_cast<WORD>(~0x200);
  if ((p.mopyFlags & 0x7) > 3) p.mopyFlags &= static_cast<WORD>(~0x7);
  if (p.QPS > 1) p.QPS = 0;
  if (p.VxDPrinterStatus != 0 && p.VxDPrinterStatus != 3) p.VxDPrinterStatus = 0;
  if (p.biasMode > 1) p.biasMode = 1;
  p.macroId &= 0x7FFF;
  ProcessorBlock& b = p.processor;
  if (b.watermarkDarkness > 100) b.watermarkDarkness = 100;
  if (b.watermarkX < -100) b.watermarkX = -100;
  if (b.watermarkX > 100) b.watermarkX = 100;
  if (b.watermarkY < -100) b.watermarkY = -100;
  if (b.watermarkY > 100) b.watermarkY = 100;
}

}  // namespace

UserSizeLimits user_size_limits(const ModelData* model) {
  if (model == nullptr || model->customPageSize == 0) return kDriverExtents;
  const CustomParam& w = model->customParams[kParamWidth];
  const CustomParam& h = model->customParams[kParamHeight];
  if (!usable_param(w) || !usable_param(h)) return kDriverExtents;
  const UserSizeLimits l = {to_short(points_to_tenths_up(w.min)), to_short(points_to_tenths_down(w.max)),
                            to_short(points_to_tenths_up(h.min)), to_short(points_to_tenths_down(h.max))};
  // A range narrower than a tenth of a millimetre holds no size.
  if (l.minWidth > l.maxWidth || l.minLength > l.maxLength) return kDriverExtents;
  return l;
}

void bound_devmode(DriverDevmode* record, const ModelData* model) {
  if (record == nullptr) return;
  const ModelDefaults m = collect_model_defaults(model);
  bound_public(*record, model, m);
  bound_user_size(*record, model);
  bound_layout(*record, model, m);
  bound_options(record->priv, model, m);
  bound_device(record->priv);
}
