// A printer of the spooler stand-in with an open job, and a device context
// that writes to it: the bytes the output stream sends reach the printer's
// port file, read back whole when the job ends.
#pragma once

#include <memory>
#include <string>

#include "pdev/driver_pdev.h"
#include "temp_system_root.h"

class SpoolJob {
 public:
  SpoolJob();
  ~SpoolJob();
  DriverPdev* pdev() { return pdev_.get(); }
  // Ends the job and returns what reached the port.
  std::string finish();

 private:
  TempSystemRoot root_;
  HANDLE printer_ = nullptr;
  std::unique_ptr<DriverPdev> pdev_;
};
