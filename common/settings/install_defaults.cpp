// Install-time defaults; see install_defaults.h.
#include "common/settings/install_defaults.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/settings/defaults_number.h"
#include "common/settings/devmode_check.h"
#include "common/settings/devmode_defaults.h"
#include "common/settings/file_list.h"
#include "common/settings/metric_locale.h"
#include "common/settings/printer_data_values.h"
#include "common/settings/record_printer_data.h"
#include "kernel/errors.h"
#include "kernel/files.h"
#include "kernel/strings.h"
#include "common/settings/profile_lists.h"
#include "profile/profile.h"
#include "spooler/winspool.h"

namespace {

// Buffer size for one value of the defaults file, terminator included. Longer values are cut.
constexpr DWORD kValueChars = 256;

// The printer's default record, or a fresh default one.
void default_record(HANDLE printer, const ModelData* model, DriverDevmode& out) {
  DWORD needed = 0;
  // The first call only sizes the buffer. The buffer is never smaller than PRINTER_INFO_2W, so
  // only a failure of the second call sends the code to the fallback.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed > sizeof(PRINTER_INFO_2W) ? needed : sizeof(PRINTER_INFO_2W));
  LPCWSTR driverName = nullptr;
  if (GetPrinterW(printer, 2, buffer.data(), static_cast<DWORD>(buffer.size()), &needed)) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    driverName = info->pDriverName;
    const DEVMODEW* dm = info->pDevMode;
    // pDevMode points into buffer, so the bytes from it to the buffer's end are all that may be
    // inspected. The inspection is given no more than the size of a DriverDevmode.
    const size_t available = dm != nullptr ? buffer.data() + buffer.size() - reinterpret_cast<const BYTE*>(dm) : 0;
    if (dm != nullptr && inspect_devmode_bytes(dm, available < sizeof out ? available : sizeof out).kind ==
                             DevmodeBytesKind::Own) {
      // Only a record recognised as the driver's own is copied whole. Any other record, or none,
      // falls through to a newly built default.
      std::memcpy(&out, dm, sizeof out);
      return;
    }
  }
  // driverName stays null when the printer information could not be read.
  build_default_devmode(&out, driverName, model, user_locale_is_metric(), printer);
}

// A key's text, plus a flag that tells an absent key apart from one that is present but empty.
struct Setting {
  bool present;
  std::u16string text;
};

Setting read_setting(LPCWSTR file, LPCWSTR key) {
  WCHAR value[kValueChars];
  GetPrivateProfileStringW(kDefaultSettingSection, key, kAbsentKey, value, kValueChars, file);
  // The sentinel default is what makes an absent key detectable, because an empty default would
  // look the same as an empty value.
  if (lstrcmpW(value, kAbsentKey) == 0) return {false, {}};
  return {true, value};
}

LONG number_of(const Setting& s, LONG fallback) {
  return s.present ? read_defaults_number(s.text.c_str()) : fallback;
}

void apply_accessories(HANDLE printer, const ModelData* model, LPCWSTR file) {
  const Setting acc = read_setting(file, u"Accessories");
  if (!acc.present) return;
  LPCWSTR start = nullptr;
  size_t length = 0;
  // Element 0 is a and element 1 is b, and a missing element counts as 0. For "16,3", a is 16 and
  // b is 3, so DEFACC becomes 0x00030010.
  const LONG a = defaults_list_element(acc.text.c_str(), 0, &start, &length) ? read_defaults_number(start, length) : 0;
  const LONG b = defaults_list_element(acc.text.c_str(), 1, &start, &length) ? read_defaults_number(start, length) : 0;
  const DWORD value = (static_cast<DWORD>(b) << 16) | (static_cast<DWORD>(a) & 0xFFFF);
  // The record and its printer data are changed only after DEFACC has been stored.
  if (set_printer_dword(printer, u"DEFACC", value) != ERROR_SUCCESS) return;
  DriverDevmode record;
  default_record(printer, model, record);
  record.priv.accessories = static_cast<WORD>(a);
  record.priv.accessories2 = static_cast<WORD>(b);
  const Setting trays = read_setting(file, u"TraysPaper_NT");
  // This runs after the accessories are set in the record, because the tower feeder entries of the
  // tray table depend on them.
  if (!trays.present || trays.text.empty()) default_trays_paper(&record, FALSE);
  write_record_printer_data(printer, record.priv);
}

void apply_numbers(HANDLE printer, LPCWSTR file) {
  // Each fallback means "leave unchanged": memory 0, QPS 2, status 1, desk and update 3, processor
  // 2. Only other values, or values in range, are written.
  const LONG memory = number_of(read_setting(file, u"PrinterMemory"), 0);
  // DEFRAM is written only when the RAM write succeeded.
  if (memory != 0 && set_printer_dword(printer, u"RAM", static_cast<DWORD>(memory)) == ERROR_SUCCESS)
    set_printer_dword(printer, u"DEFRAM", static_cast<DWORD>(memory));
  const LONG qps = number_of(read_setting(file, u"QPS"), 2);
  if (qps != 2) set_printer_dword(printer, u"DEFQPS", static_cast<DWORD>(qps));
  const LONG monitor = number_of(read_setting(file, u"VxDPrinterStatus"), 1);
  if (monitor != 1) set_printer_dword(printer, u"DEFSTSMON", static_cast<DWORD>(monitor));
  const LONG desk = number_of(read_setting(file, u"SupportDesk"), 3);
  if (desk >= 0 && desk <= 2) set_printer_dword(printer, u"QHD", static_cast<DWORD>(desk));
  const LONG update = number_of(read_setting(file, u"WebUpdate"), 3);
  if (update >= 0 && update <= 2) set_printer_dword(printer, u"WU", static_cast<DWORD>(update));
  const LONG processor = number_of(read_setting(file, u"KvPrint"), 2);
  if (processor == 0 || processor == 1) set_printer_dword(printer, u"KVPP", static_cast<DWORD>(processor));
}

}  // namespace

BOOL copy_profile_file(LPCWSTR from, LPCWSTR to) {
  const std::vector<WCHAR> sections = profile_section_names(from);
  // The section names come as a list of strings ending with an empty one. An empty first entry
  // means from has no sections.
  if (sections[0] == 0) return FALSE;
  bool ok = true;
  // Steps past each name and its terminator, and stops at the empty entry.
  for (const WCHAR* s = sections.data(); *s != 0; s += kl_wcslen(s) + 1)
    for (const auto& [key, value] : profile_section_entries(s, from))
      if (!WritePrivateProfileStringW(s, key.c_str(), value.c_str(), to)) ok = false;
  return ok ? TRUE : FALSE;
}

void apply_install_defaults(HANDLE printer, const ModelData* model) {
  std::u16string modelFile, installedFile;
  if (!model_defaults_file_path(printer, modelFile) || !installed_defaults_file_path(printer, installedFile)) return;
  // Creates the destination folder in case it is missing. A failure, such as the folder already
  // existing, is ignored.
  CreateDirectoryW(system32_bit_directory().c_str(), nullptr);
  // The copy's result is ignored, so the settings below come from whatever the installed file now
  // holds.
  copy_profile_file(modelFile.c_str(), installedFile.c_str());
  apply_accessories(printer, model, installedFile.c_str());
  apply_numbers(printer, installedFile.c_str());
}
