// What the settings defaults take from the printer model, as plain facts.
//
// collect_model_defaults reads them from a compiled model (ModelData); with
// no model it gives the fallbacks of a model that has no such feature.
// apply_model_defaults writes them, and everything derived from them, into
// a record whose fixed defaults are already in place. Keeping the facts
// apart lets the defaults be built and tested without a model file, and
// keeps every model-dependent default in one place.
#pragma once

#include "common/settings/driver_devmode.h"
#include "kernel/windef.h"

struct ModelData;

// Bits of ModelDefaults::defaultFlags (the model's Default... keywords).
constexpr DWORD MODEL_QUICK_PRINT_SETUP = 0x01;   // DefaultQuickPrintSetup
constexpr DWORD MODEL_MX_MONITOR = 0x02;          // DefaultMXMonitor
constexpr DWORD MODEL_STATUS_MONITOR = 0x04;      // DefaultStatusMonitor
constexpr DWORD MODEL_GRAY_TEXT = 0x08;           // GrayText
constexpr DWORD MODEL_USE_REPRINT = 0x10;         // DefaultUseReprint
constexpr DWORD MODEL_USE_PRINTER_FONTS = 0x20;   // DefaultUsePrinterFonts
constexpr DWORD MODEL_NO_BANDING = 0x40;          // NoBanding

// printerCaps bits the defaults look at; each bit means several things to
// different parts of the driver, so they are named by value.
constexpr DWORD PCAPS_0002 = 0x00000002;   // no TrueType download by default; copies up to 99 with 0x8000
constexpr DWORD PCAPS_0004 = 0x00000004;   // no TrueType download by default
constexpr DWORD PCAPS_0080 = 0x00000080;   // no status monitor
constexpr DWORD PCAPS_0800 = 0x00000800;   // the printer can print on both sides
constexpr DWORD PCAPS_1000 = 0x00001000;   // ProcessorBlock byte 257 bit 0x1
constexpr DWORD PCAPS_8000 = 0x00008000;   // landscape turned by 270 degrees; TrueType as outlines
constexpr DWORD PCAPS_10000 = 0x00010000;  // no device fonts, no TrueType download
// deviceCaps bit: the printer has a duplex unit.
constexpr DWORD DCAPS_DUPLEX_UNIT = 0x00000004;

// A TTMODE default position that means "the model has no TTMODE feature".
constexpr int kNoTTMode = -1;

struct ModelDefaults {
  BOOL present;                 // a model was given
  WORD textCrc;                 // -> modelStamp
  DWORD printerCaps;            // PrinterCaps
  DWORD deviceCaps;             // DeviceCaps
  DWORD trayCaps;               // TrayCaps
  DWORD internalInformation;    // InternalInformation
  DWORD languageLevel;          // LanguageLevel (1 by default)
  WORD landscapeOrientation;    // 0 Any, 1 Plus90, 2 Minus90
  DWORD defaultFlags;           // MODEL_* bits
  BOOL colorDevice;             // ColorDevice
  BYTE compMode1028;            // CompMode1028
  BYTE showBiasVolt;            // ShowBiasVolt
  DWORD memoryDefault;          // megabytes, 0 when unknown
  WORD sleepTime;               // element 2 of the SleepMode list
  WORD optionCount;             // user-selectable features
  BYTE optionSelections[kOptionSelectionCount];  // their default options, 255 for Resolution
  short defaultSource;          // DMBIN code of the default InputSlot option
  short defaultResolution;      // dots per inch
  BOOL offers1200;              // a Resolution option of 1200
  BOOL hasDuplexFeature;        // a Duplex feature
  SHORT multiPage;              // number in the default MultiplePage option
  WORD economy;                 // default TonerSaveMode option number
  WORD mediaType;               // default MediaType option number
  WORD postcardMedia;           // media number for postcards
  WORD ret;                     // default HRC option number
  WORD pgprotect;               // default PageProtect option number
  WORD gmode;                   // default GraphicsMode option number
  BYTE biasVolt;                // default BiasVolt option number
  int ttModeDefault;            // position of the TTMODE default option, kNoTTMode without
};

// The facts of a model that has none of the optional features: no model.
ModelDefaults no_model_defaults();

// Reads the facts from a compiled model; `model` may be null.
ModelDefaults collect_model_defaults(const ModelData* model);

// Whether some option of canonical feature `feature` has the option number
// `number` (the number its code begins with, else its position), the form
// the settings record keeps for media, toner save, pages per sheet, ...
bool model_offers_option_number(const ModelData* model, unsigned feature, int number);

// Writes the model's facts into `record` and derives what follows from
// them: dmDefaultSource, dmPrintQuality, dmYResolution, dmColor, the
// DM_COLOR/DM_DUPLEX/DM_PRINTQUALITY bits, the capability copies, privFlags,
// option selections, the model-dependent private fields, the tray table,
// and the ProcessorBlock's landscape rotation and page flag.
void apply_model_defaults(DriverDevmode* record, const ModelDefaults& model);

// The tray table from `trayCaps` and `accessories` of `record`. The
// graphics module's variant has no tower feeders (entries 4..10 absent).
void default_trays_paper(DriverDevmode* record, BOOL graphicsVariant);
