// Repairing the printer's default record; see default_record_repair.h.
#include "common/settings/default_record_repair.h"

#include "common/settings/devmode_defaults.h"
#include "common/settings/driver_devmode.h"
#include "common/settings/metric_locale.h"
#include "common/settings/printer_info.h"
#include "spooler/winspool.h"

namespace {

bool is_current_kind(const DEVMODEW& dm) {
  // A record counts as current only when all three fields match. Any stored record of another kind
  // is treated as needing repair.
  return dm.dmSpecVersion == kDevmodeSpecVersion && dm.dmDriverVersion == kDevmodeDriverVersion &&
         dm.dmDriverExtra == kDevmodePrivateSize;
}

BOOL write_default_record(LPCWSTR driverName, DriverDevmode* record) {
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE target = nullptr;
  // The handle is opened by name with all access, because the caller's `printer` handle is not
  // used for the write.
  if (!OpenPrinterW(driverName, &target, &all)) return FALSE;
  PRINTER_INFO_8W info{&record->dm};
  const BOOL ok = SetPrinterW(target, 8, reinterpret_cast<LPBYTE>(&info), 0);
  ClosePrinter(target);
  return ok;
}

}  // namespace

BOOL repair_default_record(HANDLE printer, const ModelData* model, HMODULE strings) {
  const std::vector<BYTE> level8 = read_printer_info(printer, 8);
  if (level8.size() < sizeof(PRINTER_INFO_8W)) return FALSE;
  const auto* stored = reinterpret_cast<const PRINTER_INFO_8W*>(level8.data())->pDevMode;
  // A missing record or a current one returns FALSE without writing, so repair runs only on a
  // stored record of another kind.
  if (stored == nullptr || record_within(level8, stored) == nullptr || is_current_kind(*stored)) return FALSE;
  const std::vector<BYTE> level2 = read_printer_info(printer, 2);
  if (level2.size() < sizeof(PRINTER_INFO_2W)) return FALSE;
  LPCWSTR driverName = reinterpret_cast<const PRINTER_INFO_2W*>(level2.data())->pDriverName;
  if (driverName == nullptr) return FALSE;
  DriverDevmode record{};
  // The defaults are built from the model, the user's metric setting and the string module into a
  // zeroed record, which is then written back as the printer's default.
  DevmodeDefaultsInput input{driverName, model, user_locale_is_metric(), printer, nullptr, strings, FALSE};
  build_default_devmode(&record, input);
  return write_default_record(driverName, &record);
}
