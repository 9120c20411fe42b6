// A device context writing to a spooler job, with the tiny test fonts
// installed for the engine, and fonts realised from them.
#pragma once

#include <string>
#include <vector>

#include "engine/font_realize.h"
#include "pdev/driver_pdev.h"
#include "spool_job.h"

class SoftFontDc {
 public:
  SoftFontDc();
  ~SoftFontDc();
  SoftFontDc(const SoftFontDc&) = delete;
  SoftFontDc& operator=(const SoftFontDc&) = delete;

  DriverPdev* pdev() { return pdev_; }
  // A face of the test fonts with an em of `pixels` at 600 dpi, released
  // with the fixture.
  FONTOBJ* font(int pixels, const char16_t* family = u"Kltiny", int escapement = 0);
  // ensure_soft_font for these handles, placed 100 pixels apart.
  BOOL ensure(FONTOBJ* font, BOOL outline, const std::vector<HGLYPH>& handles);
  std::string finish();

 private:
  SpoolJob job_;
  DriverPdev* pdev_;
  std::vector<KlFont*> fonts_;
};

std::string be16(unsigned v);
