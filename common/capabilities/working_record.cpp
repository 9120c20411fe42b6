// The capability queries' model and working record; see working_record.h.
#include "common/capabilities/working_record.h"

#include <string>

#include "common/model/model_cache.h"
#include "common/settings/devmode_defaults.h"
#include "common/settings/devmode_merge.h"
#include "common/settings/file_list.h"
#include "common/settings/metric_locale.h"
#include "kernel/memory.h"

// Either pointer may still be null when build returned early, so each is checked before it is
// released.
WorkingRecord::~WorkingRecord() {
  if (record_) GlobalFree(record_);
  if (model_) model_cache_release(model_);
}

WorkingRecordError WorkingRecord::build(HANDLE printer, LPCWSTR deviceName, const DEVMODEW* incoming,
                                        HMODULE strings) {
  std::u16string data_file;
  if (!printer_data_file(printer, data_file)) return WorkingRecordError::NoModel;
  ModelError error = ModelError::None;
  // Every failure of the cache, whatever it reports in error, becomes NoModel.
  model_ = model_cache_acquire(data_file.c_str(), true, &error);
  if (!model_) return WorkingRecordError::NoModel;
  // GPTR memory comes back zero-filled, so the defaults are built over a cleared record.
  record_ = static_cast<DriverDevmode*>(GlobalAlloc(GPTR, sizeof(DriverDevmode)));
  if (!record_) return WorkingRecordError::NoMemory;
  const DevmodeDefaultsInput input{deviceName, model_, user_locale_is_metric(), printer, nullptr, strings, FALSE};
  // The merge runs only after the defaults succeed; on either failure model_ and record_ stay set
  // and the destructor frees them.
  if (!build_default_devmode(record_, input) || !merge_devmode(record_, incoming, model_, printer))
    return WorkingRecordError::NotMerged;
  return WorkingRecordError::None;
}
