// The working state of a capability query or job check: the printer's
// ModelData from the interface module's cache and a settings record built
// from the model's defaults with the caller's record merged over them.
// Both are released when the object goes, on every path.
#pragma once

#include "common/model/model_data.h"
#include "common/settings/driver_devmode.h"
#include "kernel/windef.h"

enum class WorkingRecordError {
  None,
  NoModel,     // the model cannot be loaded
  NoMemory,    // the working record cannot be allocated
  NotMerged,   // the defaults or the merge failed
};

class WorkingRecord {
 public:
  WorkingRecord() = default;
  ~WorkingRecord();
  WorkingRecord(const WorkingRecord&) = delete;
  WorkingRecord& operator=(const WorkingRecord&) = delete;

  // Loads the model of `printer`'s driver and builds the record for
  // `deviceName` (the defaults' device name) merged with `incoming` (may
  // be NULL). `strings` is the module whose string table the defaults read.
  WorkingRecordError build(HANDLE printer, LPCWSTR deviceName, const DEVMODEW* incoming, HMODULE strings);

  const ModelData* model() const { return model_; }
  DriverDevmode* record() const { return record_; }

 private:
  ModelData* model_ = nullptr;
  DriverDevmode* record_ = nullptr;
};
