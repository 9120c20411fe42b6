// PrinterSettings: the printer-wide record kept in the printer data value
// "PrinterData" (REG_BINARY, its length in "PrinterDataSize"). It bundles
// what is true of the printer rather than of a document: memory, timeouts,
// the model it was built for and the installed options. The interface
// module writes it (installation, upgrade, device page); both modules read
// it. The layout is a stored format.
#pragma once

#include <cstddef>

#include "common/model/model_data.h"
#include "kernel/windef.h"

constexpr WORD kPrinterSettingsVersion = 0x0319;
constexpr WORD kPrinterSettingsSize = 108;
constexpr DWORD kMinFreeMemory = 102400;

// settingsFlags bits.
constexpr DWORD PSET_METRIC = 0x1;    // the metric locale rule held when built
constexpr DWORD PSET_HALFTONE = 0x2;  // "PrinterHT" present and non-zero
constexpr DWORD PSET_NOT_1252 = 0x4;  // the ANSI code page is not 1252

// String resources 40060 + 1000 * n (n = 0..10) of the interface module
// name the languages; languageIndex is the n naming the model's language.
constexpr UINT IDS_LANGUAGE_BASE = 40060;
constexpr int kLanguageCount = 11;

struct PrinterSettings {
  WORD version;          // 0: 0x0319
  WORD size;             // 2: 108
  DWORD settingsFlags;   // 4: PSET_*
  DWORD freeMemory;      // 8: in the unit of the model's VMOption memory
  DWORD jobTimeout;      // 12
  DWORD waitTimeout;     // 16
  WORD languageIndex;    // 20
  BYTE reserved22[18];   // 22
  WORD modelStamp;       // 40: the model's textCrc when built
  WORD optionCount;      // 42: the model's installableCount
  BYTE installedOptions[64];  // 44: per installable feature, its installed option
};
static_assert(offsetof(PrinterSettings, version) == 0);
static_assert(offsetof(PrinterSettings, size) == 2);
static_assert(offsetof(PrinterSettings, settingsFlags) == 4);
static_assert(offsetof(PrinterSettings, freeMemory) == 8);
static_assert(offsetof(PrinterSettings, jobTimeout) == 12);
static_assert(offsetof(PrinterSettings, waitTimeout) == 16);
static_assert(offsetof(PrinterSettings, languageIndex) == 20);
static_assert(offsetof(PrinterSettings, reserved22) == 22);
static_assert(offsetof(PrinterSettings, modelStamp) == 40);
static_assert(offsetof(PrinterSettings, optionCount) == 42);
static_assert(offsetof(PrinterSettings, installedOptions) == 44);
static_assert(sizeof(PrinterSettings) == kPrinterSettingsSize);

// Which module builds the record: the graphics module's builder sets only
// the halftone bit of settingsFlags.
enum class SettingsBuilder { Interface, Graphics };

// A fresh record for `printer` (may be NULL: no printer data) and `model`.
// `strings` is the interface module whose string table names the languages
// (NULL: languageIndex 0).
void build_printer_settings(HANDLE printer, const ModelData* model, HMODULE strings,
                            SettingsBuilder builder, PrinterSettings* out);

// The stored record, or a fresh one when the printer has none (or a stored
// one that cannot be used: wrong length or size field). A record of an
// older version is converted in memory. When its modelStamp is not the
// model's textCrc, the stamp is renewed and the installed options are
// resolved again. Returns TRUE when the stored record was used.
BOOL read_printer_settings(HANDLE printer, const ModelData* model, HMODULE strings,
                           SettingsBuilder builder, PrinterSettings* out);

// Writes "FreeMem" and "PrinterHT", performs the install-time defaults
// (install_defaults.h) and writes "PrinterDataSize" and "PrinterData".
// Returns 1 when both of the last two writes succeed, else 0.
int write_printer_settings(HANDLE printer, const ModelData* model, const PrinterSettings& record);

// The upgrade of a stored record: a version below 0x0319 is copied (at most
// 108 bytes) into a zero-filled current record; then languageIndex is
// computed and the record is written back ("PrinterData" and
// "PrinterDataSize" only). Returns TRUE when there was nothing to do or the
// write succeeded.
BOOL upgrade_printer_settings(HANDLE printer, const ModelData* model, HMODULE strings);

// The conversion itself: `size` stored bytes to a current record.
void convert_printer_settings(const BYTE* stored, size_t size, PrinterSettings* out);

// The n (0..10) whose language string equals the model's defaultLanguage
// without regard to case; 0 when none does.
WORD language_index(const ModelData* model, HMODULE strings);
