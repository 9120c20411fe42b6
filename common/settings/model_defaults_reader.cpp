// Gathers the facts the settings defaults need from a compiled model
// (a relocated ModelData image): header numbers, the default option of each
// canonical feature, and the numbers in option codes.
//
// An "option number" is the decimal number the option's code text (the
// value of its statement) begins with: `*MediaType Thick: "1"` gives 1. An
// option whose code is not a number (`*HRC Off: "OFF"`) gives its position
// in the feature instead, so models may write either form.
#include "common/settings/model_defaults.h"

#include <cstring>

#include "common/model/model_data.h"

namespace {

// The leading decimal number of `text` (blanks skipped, optional '-'),
// held within the range of a 16-bit field; `fallback` when there is none.
int leading_number(const char* text, int fallback) {
  if (text == nullptr) return fallback;
  while (*text == ' ' || *text == '\t') ++text;
  const bool negative = *text == '-';
  if (negative) ++text;
  if (*text < '0' || *text > '9') return fallback;
  long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    if (value < 65535) value = value * 10 + (*text - '0');
  if (value > 65535) value = 65535;
  return negative ? static_cast<int>(-value) : static_cast<int>(value);
}

int option_number(const OptionRecord* o, int position) {
  return leading_number(o->code ? o->code.get() : nullptr, position);
}

int default_option_number(const ModelData* m, unsigned index) {
  const FeatureRecord* f = model_feature(m, index);
  if (f == nullptr) return 0;
  const int position = feature_default_index(f);
  const OptionRecord* o = feature_option_at(f, position);
  if (o == nullptr) return 0;
  return option_number(o, position);
}

// The media number for postcards: the MediaType option named by the
// "Postcard" page size's media text; else the default media.
WORD postcard_media(const ModelData* m, WORD defaultMedia) {
  const FeatureRecord* pages = model_feature(m, kFeaturePageSize);
  const PaperOption* paper = as_paper(pages, feature_option_by_name(pages, "Postcard", nullptr));
  if (paper == nullptr || !paper->mediaText) return defaultMedia;
  const OptionRecord* media =
      feature_option_by_name(model_feature(m, kFeatureMediaType), paper->mediaText.get(), nullptr);
  if (media == nullptr || !media->code) return defaultMedia;
  return static_cast<WORD>(leading_number(media->code.get(), defaultMedia));
}

// One byte per user-selectable feature, at its position in the group: the
// position of its default option; 255 for Resolution.
void default_selections(const ModelData& m, ModelDefaults& out) {
  out.optionCount = m.uiFeatureCount > kOptionSelectionCount ? kOptionSelectionCount : m.uiFeatureCount;
  for (const FeatureRecord* f = m.featureList.get(); f != nullptr; f = f->next.get()) {
    if (f->installable != 0 || f->groupPosition >= out.optionCount) continue;
    BYTE value = 255;
    if (f->index != kFeatureResolution)
      value = f->defaultValue < 255 ? static_cast<BYTE>(f->defaultValue) : 255;
    out.optionSelections[f->groupPosition] = value;
  }
}

}  // namespace

ModelDefaults no_model_defaults() {
  ModelDefaults d{};
  d.present = FALSE;
  d.languageLevel = 1;
  d.sleepTime = 1;
  d.defaultSource = DMBIN_AUTO;
  d.defaultResolution = 300;
  d.ttModeDefault = kNoTTMode;
  return d;
}

ModelDefaults collect_model_defaults(const ModelData* model) {
  ModelDefaults d = no_model_defaults();
  if (model == nullptr) return d;
  const ModelData& m = *model;
  d.present = TRUE;
  d.textCrc = m.textCrc;
  d.printerCaps = m.printerCaps;
  d.deviceCaps = m.deviceCaps;
  d.trayCaps = m.trayCaps;
  d.internalInformation = m.internalInformation;
  d.languageLevel = m.languageLevel;
  d.landscapeOrientation = m.landscapeOrientation;
  d.defaultFlags = m.defaultFlags;
  d.colorDevice = m.colorDevice != 0 ? TRUE : FALSE;
  d.compMode1028 = static_cast<BYTE>(m.compMode1028 != 0);
  d.showBiasVolt = static_cast<BYTE>(m.showBiasVolt != 0);
  d.memoryDefault = m.memoryDefault;
  const std::uint32_t sleep = model_sleep_mode_element(model, 2);
  d.sleepTime = static_cast<WORD>(sleep > 0xFFFF ? 0xFFFF : sleep);
  default_selections(m, d);

  d.defaultSource = static_cast<short>(model_default_bin(model));
  const int dpi = model_default_resolution(model);
  d.defaultResolution = static_cast<short>(dpi > 0 && dpi <= 32767 ? dpi : 300);
  d.offers1200 = model_offers_resolution(model, 1200) ? TRUE : FALSE;
  d.hasDuplexFeature = model_feature(model, kFeatureDuplex) != nullptr ? TRUE : FALSE;
  d.multiPage = static_cast<SHORT>(default_option_number(model, kFeatureMultiplePage));
  d.economy = static_cast<WORD>(default_option_number(model, kFeatureTonerSaveMode));
  d.mediaType = static_cast<WORD>(default_option_number(model, kFeatureMediaType));
  d.postcardMedia = postcard_media(model, d.mediaType);
  d.ret = static_cast<WORD>(default_option_number(model, kFeatureHRC));
  d.pgprotect = static_cast<WORD>(default_option_number(model, kFeaturePageProtect));
  d.gmode = static_cast<WORD>(default_option_number(model, kFeatureGraphicsMode));
  d.biasVolt = static_cast<BYTE>(default_option_number(model, kFeatureBiasVolt));
  const int tt = model_default_option(model, kFeatureTTMODE);
  d.ttModeDefault = tt >= 0 ? tt : kNoTTMode;
  return d;
}

bool model_offers_option_number(const ModelData* model, unsigned feature, int number) {
  const FeatureRecord* f = model_feature(model, feature);
  int position = 0;
  const OptionRecord* o = f != nullptr ? f->options.get() : nullptr;
  for (; o != nullptr; o = o->next.get(), ++position)
    if (option_number(o, position) == number) return true;
  return false;
}
