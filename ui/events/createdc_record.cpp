// The settings record at CREATEDCPRE (createdc_record.h).
#include "events/createdc_record.h"

#include <cstring>

#include "common/settings/driver_devmode.h"
#include "events/job_history.h"
#include "events/macro_record.h"

namespace {

// Only the low 15 bits are kept: 0x8005 becomes 0x0005.
constexpr DWORD kMacroIdBits = 0x7FFF;

// A record is viewed as DriverDevmode only after its public size, private size and "PRIV"
// signature all match; a null record is rejected.
bool is_own_record(const DEVMODEW* dm) {
  if (!dm || dm->dmSize != kDevmodePublicSize || dm->dmDriverExtra != kDevmodePrivateSize) return false;
  const auto* s = reinterpret_cast<const DriverDevmode*>(dm);
  return std::memcmp(s->priv.signature, "PRIV", 4) == 0;
}

// N comes from the array's type. A string that fills the whole array loses its last character, so
// the text always ends within the array.
template <std::size_t N>
void terminate_last(WCHAR (&text)[N]) {
  text[N - 1] = 0;
}

}  // namespace

DEVMODEW* createdc_prepare(HANDLE printer, DEVMODEW* record) {
  if (!is_own_record(record)) return nullptr;
  auto* s = reinterpret_cast<DriverDevmode*>(record);
  PrivateSettings& p = s->priv;
  p.macroId &= kMacroIdBits;
  terminate_last(p.printProcessorFile);
  terminate_last(p.languageResourceFile);
  terminate_last(p.modelResourceFile);
  terminate_last(p.optionInfoFile);
  terminate_last(p.macroName);
  DEVMODEW* out = nullptr;
  // Only a record with sleepMode 0 is handed back to GDI; macro_record runs either way.
  if (p.sleepMode == 0) {
    job_history_read(printer, &p.jobInterval, &p.autoSleepTime);
    out = record;
  }
  macro_record(*s);
  return out;
}
