// PrinterSettings: build, read, write and upgrade; see printer_settings.h.
#include "common/settings/printer_settings.h"

#include <cstring>
#include <vector>

#include "common/settings/install_defaults.h"
#include "common/settings/metric_locale.h"
#include "common/settings/option_rules.h"
#include "common/settings/printer_data_values.h"
#include "common/settings/resource_text.h"
#include "kernel/codepage.h"
#include "kernel/errors.h"
#include "kernel/strings.h"
#include "registry/winreg.h"
#include "spooler/winspool.h"

namespace {

constexpr WCHAR kPrinterData[] = u"PrinterData";
constexpr WCHAR kPrinterDataSize[] = u"PrinterDataSize";
constexpr WCHAR kFreeMem[] = u"FreeMem";
constexpr WCHAR kPrinterHT[] = u"PrinterHT";

// "PrinterHT": 4 binary bytes (a DWORD is accepted too), non-zero for on.
bool halftone_on(HANDLE printer) {
  std::vector<BYTE> data;
  // Any non-zero byte of a value of any length counts as on, which is why a DWORD is accepted as
  // well.
  if (!get_printer_bytes(printer, kPrinterHT, data, nullptr) || data.empty()) return false;
  for (BYTE b : data)
    if (b != 0) return true;
  return false;
}

DWORD free_memory(HANDLE printer, const ModelData* model) {
  DWORD freeMem = 0;
  if (get_printer_dword(printer, kFreeMem, &freeMem)) {
    // FreeMem is stored in kilobytes; above 0x3FFFFF the multiplication by 1024 would overflow 32
    // bits, so it is held at 0xFFFFFC00 (that is 0x3FFFFF * 1024), and it is raised to
    // kMinFreeMemory when smaller.
    const DWORD kb = freeMem > 0x3FFFFF ? 0xFFFFFC00u : freeMem * 1024;
    return kb < kMinFreeMemory ? kMinFreeMemory : kb;
  }
  // Without a FreeMem value the memory of the first VMOption option is used.
  return option_memory(feature_option_at(model_feature(model, kFeatureVMOption), 0));
}

void resolve_options(const ModelData* model, PrinterSettings& r) {
  // The whole array is zeroed so slots beyond the resolved count read as 0.
  std::memset(r.installedOptions, 0, sizeof r.installedOptions);
  r.modelStamp = model != nullptr ? model->textCrc : 0;
  const int n = resolve_installed_options(model, r.installedOptions, kMaxInstallableOptions);
  // The model's installableCount is kept when it fits the array, else the number resolved; with no
  // model both are 0.
  r.optionCount = static_cast<WORD>(model != nullptr && model->installableCount <= kMaxInstallableOptions
                                        ? model->installableCount
                                        : n);
}

// Whether the stored options still fit the model.
bool options_fit(const ModelData* model, const PrinterSettings& r) {
  if (model == nullptr) return true;
  // The stamp is the model's textCrc, so a different model text or installable count forces the
  // options to be resolved again.
  if (r.modelStamp != model->textCrc || r.optionCount != model->installableCount) return false;
  int positions[kMaxInstallableOptions];
  const int n = installable_positions(model, positions, kMaxInstallableOptions);
  for (int i = 0; i < n; ++i)
    if (r.installedOptions[i] >= feature_option_count(model_feature_at(model, positions[i]))) return false;
  return true;
}

// The stored bytes as a usable record; false when they are not one.
bool stored_record(HANDLE printer, PrinterSettings& out) {
  std::vector<BYTE> data;
  DWORD type = 0;
  // At least the version and size words are needed.
  if (!get_printer_bytes(printer, kPrinterData, data, &type) || data.size() < 4) return false;
  WORD version = 0, size = 0;
  std::memcpy(&version, data.data(), 2);
  std::memcpy(&size, data.data() + 2, 2);
  // An older version is converted from whatever bytes are stored, without checking
  // PrinterDataSize.
  if (version < kPrinterSettingsVersion) {
    convert_printer_settings(data.data(), data.size(), &out);
    return true;
  }
  DWORD storedSize = 0;
  // The current version must agree with PrinterDataSize and match the struct size and the stored
  // size word exactly; otherwise the record is rebuilt.
  if (!get_printer_dword(printer, kPrinterDataSize, &storedSize) || storedSize != data.size()) return false;
  if (data.size() != sizeof(PrinterSettings) || size != kPrinterSettingsSize) return false;
  std::memcpy(&out, data.data(), sizeof out);
  return true;
}

DWORD write_record(HANDLE printer, const PrinterSettings& r) {
  // The size value is written before the data; a size failure is reported ahead of a data failure.
  const DWORD sizeRc = set_printer_dword(printer, kPrinterDataSize, sizeof r);
  const DWORD dataRc =
      SetPrinterDataW(printer, kPrinterData, REG_BINARY, reinterpret_cast<const BYTE*>(&r), sizeof r);
  return sizeRc != ERROR_SUCCESS ? sizeRc : dataRc;
}

}  // namespace

WORD language_index(const ModelData* model, HMODULE strings) {
  if (model == nullptr || !model->defaultLanguage || strings == nullptr) return 0;
  WCHAR wanted[64];
  if (MultiByteToWideChar(CP_ACP, 0, model->defaultLanguage.get(), -1, wanted, 64) <= 0) return 0;
  wanted[63] = 0;
  for (int n = 0; n < kLanguageCount; ++n) {
    WCHAR text[64];
    // Language names are loaded at steps of 1000 from IDS_LANGUAGE_BASE and compared without case;
    // the first match wins, and no match gives index 0.
    if (load_resource_text(strings, IDS_LANGUAGE_BASE + 1000 * n, text, 64) <= 0) continue;
    if (lstrcmpiW(text, wanted) == 0) return static_cast<WORD>(n);
  }
  return 0;
}

void build_printer_settings(HANDLE printer, const ModelData* model, HMODULE strings,
                            SettingsBuilder builder, PrinterSettings* out) {
  PrinterSettings r{};
  r.version = kPrinterSettingsVersion;
  r.size = kPrinterSettingsSize;
  if (halftone_on(printer)) r.settingsFlags |= PSET_HALFTONE;
  if (builder == SettingsBuilder::Interface) {
    if (user_locale_is_metric()) r.settingsFlags |= PSET_METRIC;
    // PSET_NOT_1252 marks an ANSI code page other than 1252.
    if (GetACP() != 1252) r.settingsFlags |= PSET_NOT_1252;
  }
  r.freeMemory = free_memory(printer, model);
  if (model != nullptr) {
    r.jobTimeout = model->jobTimeout;
    r.waitTimeout = model->waitTimeout;
  }
  // Only the interface builder looks up the language; others store 0.
  r.languageIndex = builder == SettingsBuilder::Interface ? language_index(model, strings) : 0;
  resolve_options(model, r);
  *out = r;
}

void convert_printer_settings(const BYTE* stored, size_t size, PrinterSettings* out) {
  PrinterSettings r{};
  // A short stored record leaves the remaining fields zero; a longer one is cut to the struct
  // size.
  std::memcpy(&r, stored, size < sizeof r ? size : sizeof r);
  r.version = kPrinterSettingsVersion;
  r.size = kPrinterSettingsSize;
  *out = r;
}

BOOL read_printer_settings(HANDLE printer, const ModelData* model, HMODULE strings,
                           SettingsBuilder builder, PrinterSettings* out) {
  PrinterSettings r{};
  // FALSE tells the caller the record was built fresh, though `out` is still filled.
  if (!stored_record(printer, r)) {
    build_printer_settings(printer, model, strings, builder, out);
    return FALSE;
  }
  // The stored record is kept and only its installed options are resolved again when they no
  // longer fit the model.
  if (!options_fit(model, r)) resolve_options(model, r);
  *out = r;
  return TRUE;
}

int write_printer_settings(HANDLE printer, const ModelData* model, const PrinterSettings& record) {
  // FreeMem is written in kilobytes (freeMemory >> 10), the unit free_memory reads back.
  set_printer_dword(printer, kFreeMem, record.freeMemory >> 10);
  const DWORD halftone = (record.settingsFlags & PSET_HALFTONE) ? 1 : 0;
  // PrinterHT is written as 4 binary bytes, 1 or 0.
  SetPrinterDataW(printer, kPrinterHT, REG_BINARY, reinterpret_cast<const BYTE*>(&halftone), 4);
  // Install defaults are applied before the record; the result reflects only the record write.
  apply_install_defaults(printer, model);
  return write_record(printer, record) == ERROR_SUCCESS ? 1 : 0;
}

BOOL upgrade_printer_settings(HANDLE printer, const ModelData* model, HMODULE strings) {
  std::vector<BYTE> data;
  // A missing, too short or current record needs no upgrade, so TRUE.
  if (!get_printer_bytes(printer, kPrinterData, data, nullptr) || data.size() < 2) return TRUE;
  WORD version = 0;
  std::memcpy(&version, data.data(), 2);
  if (version >= kPrinterSettingsVersion) return TRUE;
  PrinterSettings r{};
  convert_printer_settings(data.data(), data.size(), &r);
  // The language index is looked up again for the converted record whichever module builds it.
  r.languageIndex = language_index(model, strings);
  return write_record(printer, r) == ERROR_SUCCESS ? TRUE : FALSE;
}
