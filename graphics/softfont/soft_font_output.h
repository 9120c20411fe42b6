// Soft-font commands on the output stream. Downloads and deletes always go
// to the main stream, also while text is being diverted into the
// white-text overlay; MainStream holds the diversion off for its lifetime.
#pragma once

#include "kernel/windef.h"
#include "pdev/driver_pdev.h"

class MainStream {
 public:
  explicit MainStream(DriverPdev* pdev) : pdev_(pdev), saved_(pdev->out.divert) { pdev->out.divert = 0; }
  ~MainStream() { pdev_->out.divert = saved_; }
  MainStream(const MainStream&) = delete;
  MainStream& operator=(const MainStream&) = delete;

 private:
  DriverPdev* pdev_;
  BYTE saved_;
};

// ESC, the two characters, the decimal value and the terminator, for
// values beyond 16 bits as well ("\e)s70000W").
BOOL soft_font_escape(DriverPdev* pdev, char c1, char c2, LONG value, char terminator);
// "\e(0{id}X": selects the font by ID.
BOOL soft_font_select_id(DriverPdev* pdev, WORD id);
