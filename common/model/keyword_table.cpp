// The 105 keywords in table order, and their hash: h = (h * 2) XOR byte,
// slot = h mod 127, collisions probing the next slot (126 wraps to 0).
#include "common/model/keyword_table.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "common/model/handlers.h"

namespace {

// Short aliases keep each row on one line. The value-type aliases are the single cases that
// statement_fits accepts. No row combines two of them: a mixed value such as 3 falls to that
// switch's default and fails every statement.
constexpr std::uint8_t T0 = kValueAny;
constexpr std::uint8_t T1 = kValueQuoted;
constexpr std::uint8_t T2 = kValueText;
constexpr std::uint8_t T4 = kValuePlain;
constexpr std::uint8_t OPT = kNeedsOption;
constexpr std::uint8_t REP = kRepeats;
// NONE in the feature column marks a keyword outside any canonical feature. DefaultInstalledMemory
// and DefaultPageSizeL pass kCustomFeature in the arg column instead, where handle_default reads
// its feature.
constexpr std::uint8_t NONE = kCustomFeature;

// Narrows a byte offset to the 32-bit arg. HDR gives an offset inside ModelData, for handlers that
// store straight into the header. Other rows give offsets inside OptionRecord, PaperOption or
// ResolutionOption, so what arg means depends entirely on the row's handler.
constexpr std::uint32_t at(std::size_t offset) { return static_cast<std::uint32_t>(offset); }
#define HDR(field) at(offsetof(ModelData, field))

}  // namespace

// A row's position is the index find_keyword returns and the order in which KeywordHash inserts
// it. Moving rows changes where keywords land in the slots but not what lookups return. In the arg
// column, Default* rows hold a feature index, handle_default_flag rows a flag bit, and JCLOpenUI
// differs from OpenUI only by arg 1.
const KeywordEntry kKeywords[kKeywordCount] = {
    {"Include", nullptr, T2 | REP, NONE, 0},
    {"ColorDevice", handle_boolean, T4, NONE, HDR(colorDevice)},
    {"Protocols", handle_protocols, T4 | REP, NONE, 0},
    {"NickName", handle_hex_string, T2, NONE, HDR(nickName)},
    {"LanguageLevel", handle_integer, T2, NONE, HDR(languageLevel)},
    {"LanguageEncoding", handle_language_encoding, T4, NONE, 0},
    {"LanguageVersion", handle_language_version, T4, NONE, 0},
    {"TTRasterizer", handle_tt_rasterizer, T4, NONE, 0},
    {"ExitServer", handle_string, T1, NONE, HDR(exitServer)},
    {"Password", handle_string, T1, NONE, HDR(password)},
    {"SuggestedJobTimeout", handle_integer, T2, NONE, HDR(jobTimeout)},
    {"SuggestedWaitTimeout", handle_integer, T2, NONE, HDR(waitTimeout)},
    {"PrintPSError", handle_boolean, T4, NONE, HDR(printPSError)},
    {"JCLBegin", handle_hex_string, T2, NONE, HDR(jclBegin)},
    {"JCLToPSInterpreter", handle_hex_string, T2, NONE, HDR(jclToPSInterpreter)},
    {"JCLEnd", handle_hex_string, T2, NONE, HDR(jclEnd)},
    {"LandscapeOrientation", handle_landscape, T4, NONE, 0},
    {"Font", handle_font, T2 | OPT, NONE, 0},
    {"CustomPageSize", handle_custom_page_size, T1 | OPT, NONE, 0},
    {"ParamCustomPageSize", handle_param_custom_page_size, T4 | OPT, NONE, 0},
    {"MaxMediaWidth", handle_real, T2, NONE, HDR(maxMediaWidth)},
    {"MaxMediaHeight", handle_real, T2, NONE, HDR(maxMediaHeight)},
    {"HWMargins", handle_hw_margins, T4, NONE, 0},
    {"PageSize", handle_option_string, T1 | OPT, kFeaturePageSize, at(offsetof(OptionRecord, code))},
    {"DefaultPageSize", handle_default, T4, NONE, kFeaturePageSize},
    {"PageRegion", handle_option_string, T1 | OPT, kFeaturePageSize, at(offsetof(PaperOption, regionCode))},
    {"ImageableArea", handle_imageable_area, T1 | OPT, kFeaturePageSize, at(offsetof(PaperOption, area))},
    {"PaperDimension", handle_paper_dimension, T1 | OPT, kFeaturePageSize, 0},
    {"InputSlot", handle_option_string, T1 | OPT, kFeatureInputSlot, at(offsetof(OptionRecord, code))},
    {"DefaultInputSlot", handle_default, T4, NONE, kFeatureInputSlot},
    {"RequiresPageRegion", handle_requires_page_region, T4 | OPT, kFeatureInputSlot, 0},
    {"Collate", handle_option_code_jcl, T1 | OPT, kFeatureCollate, 0},
    {"DefaultCollate", handle_default, T4, NONE, kFeatureCollate},
    {"Duplex", handle_option_code_jcl, T1 | OPT, kFeatureDuplex, 0},
    {"DefaultDuplex", handle_default, T4, NONE, kFeatureDuplex},
    {"ManualFeed", handle_option_code_jcl, T1 | OPT, kFeatureManualFeed, 0},
    {"DefaultManualFeed", handle_default, T4, NONE, kFeatureManualFeed},
    {"Resolution", handle_resolution, T1 | OPT, kFeatureResolution, at(offsetof(OptionRecord, code))},
    {"JCLResolution", handle_jcl_resolution, T2 | OPT, kFeatureResolution, 0},
    {"DefaultResolution", handle_default, T4, NONE, kFeatureResolution},
    {"DefaultJCLResolution", handle_default, T4, NONE, kFeatureResolution},
    {"SetResolution", handle_resolution, T1 | OPT, kFeatureResolution, at(offsetof(ResolutionOption, setCode))},
    {"ScreenAngle", handle_real, T2, NONE, HDR(screenAngle)},
    {"ScreenFreq", handle_real, T2, NONE, HDR(screenFreq)},
    {"ResScreenAngle", handle_res_screen, T2 | OPT, NONE, at(offsetof(ResolutionOption, screenAngle))},
    {"ResScreenFreq", handle_res_screen, T2 | OPT, NONE, at(offsetof(ResolutionOption, screenFreq))},
    {"FreeVM", handle_integer, T2, NONE, HDR(freeVM)},
    {"InstalledMemory", handle_installed_memory, T1 | OPT, kFeatureVMOption, 0},
    {"DefaultInstalledMemory", handle_default, T4, NONE, kCustomFeature},
    {"VMOption", handle_vm_option, T2 | OPT, kFeatureVMOption, 0},
    {"OpenGroup", handle_open_group, T4 | REP, NONE, 0},
    {"CloseGroup", handle_close_group, T4 | REP, NONE, 0},
    {"OpenUI", handle_open_ui, T4 | OPT, NONE, 0},
    {"CloseUI", handle_close_ui, T4 | REP, NONE, 0},
    {"JCLOpenUI", handle_open_ui, T4 | OPT, NONE, 1},
    {"JCLCloseUI", handle_close_ui, T4 | REP, NONE, 0},
    {"OrderDependency", handle_order_dependency, T4 | REP, NONE, 0},
    {"UIConstraints", handle_ui_constraints, T4 | REP, NONE, 0},
    {"Extensions", handle_extensions, T4 | REP, NONE, 0},
    {"End", nullptr, T0 | REP, NONE, 0},
    {"JCLRes", nullptr, T2 | OPT, NONE, 0},
    {"PrinterCaps", handle_integer, T2, NONE, HDR(printerCaps)},
    {"SleepMode", handle_string, T2 | OPT, NONE, HDR(sleepModeList)},
    {"MediaType", handle_option_string, T1 | OPT, kFeatureMediaType, at(offsetof(OptionRecord, code))},
    {"MultiplePage", handle_option_string, T1 | OPT, kFeatureMultiplePage, at(offsetof(OptionRecord, code))},
    {"TonerSaveMode", handle_option_string, T1 | OPT, kFeatureTonerSaveMode, at(offsetof(OptionRecord, code))},
    {"PageProtect", handle_option_string, T1 | OPT, kFeaturePageProtect, at(offsetof(OptionRecord, code))},
    {"HRC", handle_option_string, T1 | OPT, kFeatureHRC, at(offsetof(OptionRecord, code))},
    {"DefaultMediaType", handle_default, T4, NONE, kFeatureMediaType},
    {"DefaultMultiplePage", handle_default, T4, NONE, kFeatureMultiplePage},
    {"DefaultTonerSaveMode", handle_default, T4, NONE, kFeatureTonerSaveMode},
    {"DefaultPageProtect", handle_default, T4, NONE, kFeaturePageProtect},
    {"DefaultHRC", handle_default, T4, NONE, kFeatureHRC},
    {"PageSizeL", handle_option_string, T1 | OPT, kFeaturePageSize, at(offsetof(PaperOption, landscapeCode))},
    {"DefaultPageSizeL", handle_default, T4, NONE, kCustomFeature},
    {"ImageableAreaL", handle_imageable_area, T1 | OPT, kFeaturePageSize, at(offsetof(PaperOption, areaL))},
    {"PaperMedia", handle_option_string, T1 | OPT, kFeaturePageSize, at(offsetof(PaperOption, mediaText))},
    {"FileVersion", handle_real, T2, NONE, HDR(fileVersion)},
    {"GraphicsMode", handle_option_string, T1 | OPT, kFeatureGraphicsMode, at(offsetof(OptionRecord, code))},
    {"DefaultGraphicsMode", handle_default, T4, NONE, kFeatureGraphicsMode},
    {"MacroSetting", handle_boolean, T4, NONE, HDR(macroSetting)},
    {"DefaultFontSetting", handle_boolean, T4, NONE, HDR(defaultFontSetting)},
    {"Paper", handle_option_string, T1 | OPT, kFeaturePaper, at(offsetof(OptionRecord, code))},
    {"TTMODE", handle_option_string, T1 | OPT, kFeatureTTMODE, at(offsetof(OptionRecord, code))},
    {"DefaultTTMODE", handle_default, T4, NONE, kFeatureTTMODE},
    {"CompMode1028", handle_boolean, T4, NONE, HDR(compMode1028)},
    {"SaveMacro", handle_option_string, T1 | OPT, kFeatureSaveMacro, at(offsetof(OptionRecord, code))},
    {"ShowBiasVolt", handle_boolean, T4, NONE, HDR(showBiasVolt)},
    {"DefaultBiasVolt", handle_default, T4, NONE, kFeatureBiasVolt},
    {"BiasVolt", handle_option_string, T1 | OPT, kFeatureBiasVolt, at(offsetof(OptionRecord, code))},
    {"AddUMPD", handle_boolean, T4, NONE, HDR(addUMPD)},
    {"DefaultOriginalPrintProcessor", handle_processor_flag, T4, NONE, 0x1},
    {"DefaultQuickPrintSetup", handle_default_flag, T4, NONE, kDefaultQuickPrintSetup},
    {"DefaultLanguage", handle_string, T4, NONE, HDR(defaultLanguage)},
    {"GrayText", handle_default_flag, T4, NONE, kDefaultGrayText},
    {"DefaultMXMonitor", handle_default_flag, T4, NONE, kDefaultMXMonitor},
    {"DefaultStatusMonitor", handle_default_flag, T4, NONE, kDefaultStatusMonitor},
    {"DefaultUseReprint", handle_default_flag, T4, NONE, kDefaultUseReprint},
    {"DefaultUsePrinterFonts", handle_default_flag, T4, NONE, kDefaultUsePrinterFonts},
    {"NoBanding", handle_default_flag, T4, NONE, kDefaultNoBanding},
    {"TrayCaps", handle_integer, T2, NONE, HDR(trayCaps)},
    {"DeviceCaps", handle_integer, T2, NONE, HDR(deviceCaps)},
    {"PrintRateA4", handle_print_rate, T2, NONE, 0},
    {"PrintRateLetter", handle_print_rate, T2, NONE, 16},
    {"InternalInformation", handle_integer, T2, NONE, HDR(internalInformation)},
};
#undef HDR

namespace {

// Slot -> entry index + 1 (0 = empty slot).
struct KeywordHash {
  // Each slot holds a table index plus one, so an all-zero array means every slot is empty. The
  // 8-bit slots limit the table to 255 entries.
  std::array<std::uint8_t, kKeywordSlots> slot{};
  // Inserts the rows in table order with linear probing, so a later keyword steps past slots taken
  // by earlier ones. Example: if rows 3 and 7 both hash to slot 40, slot 40 gets 4 and slot 41, if
  // empty, gets 8.
  KeywordHash() {
    for (std::size_t i = 0; i < kKeywordCount; ++i) {
      const char* k = kKeywords[i].keyword;
      // This must be the same hash and modulus that find_keyword uses; otherwise lookups start
      // probing in the wrong place.
      std::size_t s = model_name_hash(k, std::strlen(k)) % kKeywordSlots;
      while (slot[s] != 0) s = (s + 1) % kKeywordSlots;
      // The table must stay smaller than kKeywordSlots. If every slot were full, the probe loop
      // above would never find an empty slot and would spin forever.
      slot[s] = static_cast<std::uint8_t>(i + 1);
    }
  }
};

// The function-local static is built on the first call, and C++ makes that first-call
// initialization run exactly once, even with concurrent callers.
const KeywordHash& keyword_hash() {
  static const KeywordHash hash;  // built once per process
  return hash;
}

}  // namespace

// Follows the same probe chain as insertion. Slots are never emptied, so the first empty slot
// proves the keyword is absent. The full-string, case-sensitive comparison means two keywords that
// share a hash never match each other.
int find_keyword(std::string_view keyword) {
  const KeywordHash& h = keyword_hash();
  // Uses the view's size rather than strlen, so the keyword need not be null-terminated.
  std::size_t s = model_name_hash(keyword.data(), keyword.size()) % kKeywordSlots;
  for (std::size_t probes = 0; probes < kKeywordSlots; ++probes) {
    const std::uint8_t e = h.slot[s];
    // An inserted keyword would have taken this empty slot or one earlier in its chain, so the
    // search can stop here.
    if (e == 0) return -1;
    if (keyword == kKeywords[e - 1].keyword) return e - 1;
    s = (s + 1) % kKeywordSlots;
  }
  // Reached only when all slots are occupied and none matched after one full pass.
  return -1;
}

// The option test is an exact match in both directions. A keyword with kNeedsOption fails without
// an option, and a keyword without it fails when an option is present. Example: "*PageSize A4"
// with a quoted value fits PageSize (quoted, option), while "*ColorDevice: True" fits ColorDevice
// only as a non-empty plain value. kRepeats plays no part here.
bool statement_fits(const KeywordEntry& e, const Statement& st) {
  const bool needs_option = (e.flags & kNeedsOption) != 0;
  if (needs_option != !st.option.empty()) return false;
  switch (e.flags & kValueTypeMask) {
    case kValueAny: return true;
    case kValueQuoted: return st.form == ValueForm::Quoted;
    case kValueText: return st.form == ValueForm::Quoted || st.form == ValueForm::Plain;
    // An empty plain value is rejected, so a plain-type keyword always hands its handler some
    // text.
    case kValuePlain: return st.form == ValueForm::Plain && !st.value.empty();
    default: return false;
  }
}
