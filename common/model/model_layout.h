// The records of the compiled model image (ModelData): header, feature,
// option and font records and the two rule blocks. The same records serve
// three forms: the parser's working state (references are addresses into
// its arena), the image as stored in a .BPD file (references are byte
// offsets from the image start, 0 = none) and the loaded image (references
// relocated to addresses). Pieces of the image start on 4-byte boundaries,
// so the records are packed to 4 and every offset is checked below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/windef.h"

#pragma pack(push, 4)

// An 8-byte reference: an offset in the stored image, an address in memory.
template <class T>
struct Ref {
  std::uint64_t raw;
  T* get() const { return reinterpret_cast<T*>(static_cast<std::uintptr_t>(raw)); }
  void set(const T* p) { raw = reinterpret_cast<std::uintptr_t>(p); }
  explicit operator bool() const { return raw != 0; }
};

// Canonical feature indices; every other feature is custom (kCustomFeature).
enum FeatureIndex : std::uint16_t {
  kFeaturePageSize = 0,
  kFeatureInputSlot = 1,
  kFeatureManualFeed = 2,
  kFeatureDuplex = 3,
  kFeatureCollate = 4,
  kFeatureResolution = 5,
  kFeatureVMOption = 6,
  kFeatureMediaType = 7,
  kFeatureMultiplePage = 8,
  kFeatureTonerSaveMode = 9,
  kFeaturePageProtect = 10,
  kFeatureHRC = 11,
  kFeatureGraphicsMode = 12,
  kFeaturePaper = 13,
  kFeatureTTMODE = 14,
  kFeatureSaveMacro = 15,
  kFeatureBiasVolt = 16,
  kCanonicalFeatureCount = 17,
  kCustomFeature = 17,
};

// UI types of a feature.
constexpr std::uint16_t kUiBoolean = 0;
constexpr std::uint16_t kUiPickOne = 1;
constexpr std::uint16_t kUiPickMany = 2;

// Feature flags.
constexpr std::uint16_t kFeatureFlagPageRegionAllTrue = 0x1;   // InputSlot only
constexpr std::uint16_t kFeatureFlagPageRegionAllFalse = 0x2;  // InputSlot only
constexpr std::uint16_t kFeatureFlagJcl = 0x4;

// Position meaning "no option named" / "any option" in the rule blocks.
constexpr std::int16_t kAnyOption = 255;

struct OptionRecord {
  Ref<OptionRecord> next;
  Ref<char> name;
  std::uint32_t nameHash;
  std::uint32_t reserved;
  Ref<char> translation;
  Ref<char> code;
};
static_assert(sizeof(OptionRecord) == 40);
static_assert(offsetof(OptionRecord, next) == 0);
static_assert(offsetof(OptionRecord, name) == 8);
static_assert(offsetof(OptionRecord, nameHash) == 16);
static_assert(offsetof(OptionRecord, reserved) == 20);
static_assert(offsetof(OptionRecord, translation) == 24);
static_assert(offsetof(OptionRecord, code) == 32);

// Imageable area: lower-left x, y, upper-right x, y, then two extra numbers.
struct ImageableBox {
  std::int32_t llx, lly, urx, ury;
};

// Options of PageSize (and, same layout, Paper).
struct PaperOption {
  OptionRecord base;
  Ref<char> landscapeCode;
  Ref<char> regionCode;
  Ref<char> mediaText;
  std::int32_t width;
  std::int32_t height;
  ImageableBox area;
  std::int32_t areaExtra[2];
  ImageableBox areaL;
  std::int32_t areaLExtra[2];
};
static_assert(sizeof(PaperOption) == 120);
static_assert(offsetof(PaperOption, landscapeCode) == 40);
static_assert(offsetof(PaperOption, regionCode) == 48);
static_assert(offsetof(PaperOption, mediaText) == 56);
static_assert(offsetof(PaperOption, width) == 64);
static_assert(offsetof(PaperOption, height) == 68);
static_assert(offsetof(PaperOption, area) == 72);
static_assert(offsetof(PaperOption, areaExtra) == 88);
static_assert(offsetof(PaperOption, areaL) == 96);
static_assert(offsetof(PaperOption, areaLExtra) == 112);

struct InputSlotOption {
  OptionRecord base;
  std::uint32_t pageRegion;  // 1 unless RequiresPageRegion says False
  std::uint32_t reserved;
};
static_assert(sizeof(InputSlotOption) == 48);
static_assert(offsetof(InputSlotOption, pageRegion) == 40);

struct MemoryOption {
  OptionRecord base;
  std::uint32_t memory;
  std::uint32_t reserved;
};
static_assert(sizeof(MemoryOption) == 48);
static_assert(offsetof(MemoryOption, memory) == 40);

struct ResolutionOption {
  OptionRecord base;
  Ref<char> jclCode;
  Ref<char> setCode;
  std::int32_t screenAngle;
  std::int32_t screenFreq;
};
static_assert(sizeof(ResolutionOption) == 64);
static_assert(offsetof(ResolutionOption, jclCode) == 40);
static_assert(offsetof(ResolutionOption, setCode) == 48);
static_assert(offsetof(ResolutionOption, screenAngle) == 56);
static_assert(offsetof(ResolutionOption, screenFreq) == 60);

struct FeatureRecord {
  Ref<FeatureRecord> next;
  Ref<char> name;
  std::uint32_t nameHash;
  std::uint32_t reserved;
  Ref<char> translation;
  // Compiled: the default option's position (for Resolution the default
  // dots per inch). While parsing: the address of the default option name.
  std::uint64_t defaultValue;
  std::uint32_t optionSize;
  std::uint16_t index;
  std::uint16_t flags;
  std::uint16_t uiType;
  std::uint16_t groupPosition;
  std::uint32_t installable;
  Ref<OptionRecord> options;
};
static_assert(sizeof(FeatureRecord) == 64);
static_assert(offsetof(FeatureRecord, next) == 0);
static_assert(offsetof(FeatureRecord, name) == 8);
static_assert(offsetof(FeatureRecord, nameHash) == 16);
static_assert(offsetof(FeatureRecord, reserved) == 20);
static_assert(offsetof(FeatureRecord, translation) == 24);
static_assert(offsetof(FeatureRecord, defaultValue) == 32);
static_assert(offsetof(FeatureRecord, optionSize) == 40);
static_assert(offsetof(FeatureRecord, index) == 44);
static_assert(offsetof(FeatureRecord, flags) == 46);
static_assert(offsetof(FeatureRecord, uiType) == 48);
static_assert(offsetof(FeatureRecord, groupPosition) == 50);
static_assert(offsetof(FeatureRecord, installable) == 52);
static_assert(offsetof(FeatureRecord, options) == 56);

struct FontRecord {
  Ref<FontRecord> next;
  Ref<char> name;
  std::uint32_t nameHash;
  std::uint32_t reserved;
  Ref<char> command;  // the *Font statement's value: the selection command
  std::uint16_t reserved2[2];
  std::uint16_t number;  // resident-font resource number 1..80
  std::uint16_t reserved3;
};
static_assert(sizeof(FontRecord) == 40);
static_assert(offsetof(FontRecord, next) == 0);
static_assert(offsetof(FontRecord, name) == 8);
static_assert(offsetof(FontRecord, nameHash) == 16);
static_assert(offsetof(FontRecord, command) == 24);
static_assert(offsetof(FontRecord, reserved2) == 32);
static_assert(offsetof(FontRecord, number) == 36);

// The head of the OrderDependency and UIConstraints blocks.
struct RuleBlock {
  std::uint16_t count;
  std::uint16_t entrySize;
};
static_assert(sizeof(RuleBlock) == 4);

struct OrderEntry {
  std::int16_t feature;  // position in the feature list, -1 disables
  std::int16_t option;   // position, kAnyOption when none was named
  std::int32_t order;    // 24.8
  std::uint16_t section;
  std::uint16_t reserved;
};
static_assert(sizeof(OrderEntry) == 12);
static_assert(offsetof(OrderEntry, order) == 4);
static_assert(offsetof(OrderEntry, section) == 8);

struct ConstraintEntry {
  std::int16_t feature1;  // -1 disables the entry
  std::int16_t option1;   // kAnyOption: any but "None"/"False"
  std::int16_t feature2;
  std::int16_t option2;
};
static_assert(sizeof(ConstraintEntry) == 8);

// Sections of an OrderDependency entry.
constexpr std::uint16_t kSectionExitServer = 1;
constexpr std::uint16_t kSectionProlog = 2;
constexpr std::uint16_t kSectionDocumentSetup = 4;
constexpr std::uint16_t kSectionPageSetup = 8;
constexpr std::uint16_t kSectionJclSetup = 16;
constexpr std::uint16_t kSectionAnySetup = 32;

struct CustomParam {
  std::int32_t order;
  std::uint16_t type;  // 0 int, 1 real, 2 points
  std::uint16_t reserved;
  std::int32_t min;
  std::int32_t max;
};
static_assert(sizeof(CustomParam) == 16);

// Parameters of a custom page size, in this order in `customParams`.
enum CustomParamIndex { kParamWidth, kParamHeight, kParamWidthOffset, kParamHeightOffset, kParamOrientation };

// Bits of `defaultFlags`.
constexpr std::uint32_t kDefaultQuickPrintSetup = 0x1;
constexpr std::uint32_t kDefaultMXMonitor = 0x2;
constexpr std::uint32_t kDefaultStatusMonitor = 0x4;
constexpr std::uint32_t kDefaultGrayText = 0x8;
constexpr std::uint32_t kDefaultUseReprint = 0x10;
constexpr std::uint32_t kDefaultUsePrinterFonts = 0x20;
constexpr std::uint32_t kDefaultNoBanding = 0x40;

constexpr std::uint16_t kModelFormatVersion = 3;

struct ModelData {
  std::uint32_t totalSize;
  std::uint32_t reserved0;
  Ref<WCHAR> sourcePath;
  Ref<char> nickName;
  std::uint16_t formatVersion;
  std::uint16_t textCrc;
  std::uint16_t protocols;
  std::uint16_t landscapeOrientation;
  std::uint16_t ttRasterizer;
  std::uint16_t languageEncoding;
  std::uint32_t freeVM;
  std::uint32_t memoryDefault;
  std::uint32_t memoryList0;
  std::uint32_t memoryList1;
  std::uint32_t languageLevel;
  Ref<char> password;
  Ref<char> exitServer;
  std::uint32_t jobTimeout;
  std::uint32_t waitTimeout;
  std::uint32_t colorDevice;
  std::uint32_t printPSError;
  std::uint32_t customPageSize;
  std::uint32_t hwMarginsPresent;
  std::int32_t hwMargins[4];  // left, bottom, right, top
  Ref<char> customPageSizeCode;
  CustomParam customParams[5];
  std::int32_t maxMediaWidth;
  std::int32_t maxMediaHeight;
  std::uint16_t extensions;
  std::uint16_t resolutionStyle;
  std::int32_t screenAngle;
  std::int32_t screenFreq;
  std::uint32_t reserved220;
  Ref<char> jclBegin;
  Ref<char> jclEnd;
  Ref<char> jclToPSInterpreter;
  std::int32_t fileVersion;
  std::uint32_t printerCaps;
  std::uint32_t reserved256[2];
  Ref<char> sleepModeList;
  std::uint32_t macroSetting;
  std::uint32_t defaultFontSetting;
  std::uint32_t compMode1028;
  std::uint32_t showBiasVolt;
  std::uint32_t addUMPD;
  std::uint32_t processorFlags;
  std::uint32_t defaultFlags;
  std::uint32_t reserved300;
  Ref<char> defaultLanguage;
  std::uint32_t deviceCaps;
  std::uint32_t trayCaps;
  std::uint32_t printRate;
  std::uint32_t internalInformation;
  std::uint16_t uiFeatureCount;
  std::uint16_t installableCount;
  std::uint32_t reserved332;
  Ref<FeatureRecord> featureList;
  Ref<FeatureRecord> featureSlots[kCanonicalFeatureCount];
  Ref<FontRecord> fontList;
  Ref<RuleBlock> orderDependencies;
  Ref<RuleBlock> uiConstraints;
};
static_assert(sizeof(ModelData) == 504);
static_assert(offsetof(ModelData, totalSize) == 0);
static_assert(offsetof(ModelData, sourcePath) == 8);
static_assert(offsetof(ModelData, nickName) == 16);
static_assert(offsetof(ModelData, formatVersion) == 24);
static_assert(offsetof(ModelData, textCrc) == 26);
static_assert(offsetof(ModelData, protocols) == 28);
static_assert(offsetof(ModelData, landscapeOrientation) == 30);
static_assert(offsetof(ModelData, ttRasterizer) == 32);
static_assert(offsetof(ModelData, languageEncoding) == 34);
static_assert(offsetof(ModelData, freeVM) == 36);
static_assert(offsetof(ModelData, memoryDefault) == 40);
static_assert(offsetof(ModelData, memoryList0) == 44);
static_assert(offsetof(ModelData, memoryList1) == 48);
static_assert(offsetof(ModelData, languageLevel) == 52);
static_assert(offsetof(ModelData, password) == 56);
static_assert(offsetof(ModelData, exitServer) == 64);
static_assert(offsetof(ModelData, jobTimeout) == 72);
static_assert(offsetof(ModelData, waitTimeout) == 76);
static_assert(offsetof(ModelData, colorDevice) == 80);
static_assert(offsetof(ModelData, printPSError) == 84);
static_assert(offsetof(ModelData, customPageSize) == 88);
static_assert(offsetof(ModelData, hwMarginsPresent) == 92);
static_assert(offsetof(ModelData, hwMargins) == 96);
static_assert(offsetof(ModelData, customPageSizeCode) == 112);
static_assert(offsetof(ModelData, customParams) == 120);
static_assert(offsetof(ModelData, maxMediaWidth) == 200);
static_assert(offsetof(ModelData, maxMediaHeight) == 204);
static_assert(offsetof(ModelData, extensions) == 208);
static_assert(offsetof(ModelData, resolutionStyle) == 210);
static_assert(offsetof(ModelData, screenAngle) == 212);
static_assert(offsetof(ModelData, screenFreq) == 216);
static_assert(offsetof(ModelData, reserved220) == 220);
static_assert(offsetof(ModelData, jclBegin) == 224);
static_assert(offsetof(ModelData, jclEnd) == 232);
static_assert(offsetof(ModelData, jclToPSInterpreter) == 240);
static_assert(offsetof(ModelData, fileVersion) == 248);
static_assert(offsetof(ModelData, printerCaps) == 252);
static_assert(offsetof(ModelData, reserved256) == 256);
static_assert(offsetof(ModelData, sleepModeList) == 264);
static_assert(offsetof(ModelData, macroSetting) == 272);
static_assert(offsetof(ModelData, defaultFontSetting) == 276);
static_assert(offsetof(ModelData, compMode1028) == 280);
static_assert(offsetof(ModelData, showBiasVolt) == 284);
static_assert(offsetof(ModelData, addUMPD) == 288);
static_assert(offsetof(ModelData, processorFlags) == 292);
static_assert(offsetof(ModelData, defaultFlags) == 296);
static_assert(offsetof(ModelData, reserved300) == 300);
static_assert(offsetof(ModelData, defaultLanguage) == 304);
static_assert(offsetof(ModelData, deviceCaps) == 312);
static_assert(offsetof(ModelData, trayCaps) == 316);
static_assert(offsetof(ModelData, printRate) == 320);
static_assert(offsetof(ModelData, internalInformation) == 324);
static_assert(offsetof(ModelData, uiFeatureCount) == 328);
static_assert(offsetof(ModelData, installableCount) == 330);
static_assert(offsetof(ModelData, reserved332) == 332);
static_assert(offsetof(ModelData, featureList) == 336);
static_assert(offsetof(ModelData, featureSlots) == 344);
static_assert(offsetof(ModelData, fontList) == 480);
static_assert(offsetof(ModelData, orderDependencies) == 488);
static_assert(offsetof(ModelData, uiConstraints) == 496);

#pragma pack(pop)

static_assert(alignof(Ref<char>) == 4);
static_assert(alignof(ModelData) == 4);

// Option record size of each canonical feature (custom features: 40).
constexpr std::uint32_t option_record_size(unsigned index) {
  switch (index) {
    case kFeaturePageSize:
    case kFeaturePaper: return sizeof(PaperOption);
    case kFeatureInputSlot: return sizeof(InputSlotOption);
    case kFeatureVMOption: return sizeof(MemoryOption);
    case kFeatureResolution: return sizeof(ResolutionOption);
    default: return sizeof(OptionRecord);
  }
}

// The 32-bit name hash of feature, option and font records and of the
// keyword table: h = (h * 2) XOR byte.
inline std::uint32_t model_name_hash(const char* s, std::size_t n) {
  std::uint32_t h = 0;
  for (std::size_t i = 0; i < n; ++i) h = (h << 1) ^ static_cast<unsigned char>(s[i]);
  return h;
}
