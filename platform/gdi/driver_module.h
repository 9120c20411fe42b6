// A graphics driver module loaded the way GDI loads one: LoadLibraryW by
// its Windows path, DrvQueryDriverInfo (it must run in user mode),
// DrvEnableDriver for the DRVFN table; on unload DrvDisableDriver and
// FreeLibrary.
#pragma once

#include <string>

#include "gdi/ddi_functions.h"
#include "kernel/windef.h"

class DriverModule {
 public:
  DriverModule() = default;
  ~DriverModule() { unload(); }
  DriverModule(const DriverModule&) = delete;
  DriverModule& operator=(const DriverModule&) = delete;

  // False with a message naming the step that failed; nothing stays loaded.
  bool load(const std::u16string& windows_path, std::string* error);
  void unload();
  // Takes over the other's loaded module, leaving it empty.
  void adopt(DriverModule& other);

  bool loaded() const { return module_ != nullptr; }
  const DdiFunctions& ddi() const { return ddi_; }
  // The driver's DRVFN table as DrvEnableDriver gave it, for the engine's
  // calls back into the driver; valid while the module is loaded.
  const DRVFN* table() const { return table_; }
  ULONG table_size() const { return table_size_; }

 private:
  HMODULE module_ = nullptr;
  PFN_DrvDisableDriver disable_ = nullptr;
  DdiFunctions ddi_;
  const DRVFN* table_ = nullptr;
  ULONG table_size_ = 0;
};

// "error N" with the name of the common codes, for messages.
std::string describe_error(DWORD code);
