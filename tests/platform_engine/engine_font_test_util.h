// Helpers of the font and text tests: LOGFONTW records, realised fonts
// that release themselves, and a fixture that skips when the fonts
// scripts/install-deps.sh installs (fonts-liberation2, fonts-dejavu-core)
// are missing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/font_realize.h"
#include "engine_test_util.h"
#include "kernel/strings.h"

namespace engine_test {

inline LOGFONTW logfont(const std::u16string& face, LONG height, LONG weight = FW_NORMAL, bool italic = false,
                        BYTE pitch_and_family = 0) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfPitchAndFamily = pitch_and_family;
  for (size_t i = 0; i < face.size() && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = face[i];
  return lf;
}

inline KlFontDevice device_600(double scale = 1) {
  KlFontDevice d;
  d.dpi_x = d.dpi_y = 600;
  d.m11 = d.m22 = scale;
  return d;
}

// A realised font for the test's length.
struct Font {
  explicit Font(const LOGFONTW& lf, const KlFontDevice& device = device_600())
      : font(kl_font_realize(lf, device)) {}
  ~Font() { kl_font_release(font); }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  FONTOBJ* fo() const { return kl_font_object(font); }
  std::string family() const { return kl_utf16_to_utf8(kl_font_face_info(font).family); }
  KlFont* font;
};

class FontTest : public EngineTest {
 protected:
  void SetUp() override {
    for (const char16_t* face : {u"Liberation Sans", u"Liberation Serif", u"Liberation Mono", u"DejaVu Sans",
                                 u"DejaVu Sans Mono"}) {
      Font f(logfont(face, -20));
      if (!f.font || kl_font_face_info(f.font).family != face)
        GTEST_SKIP() << "font " << kl_utf16_to_utf8(face)
                     << " is not installed (fonts-liberation2, fonts-dejavu-core: scripts/install-deps.sh)";
    }
  }
};

}  // namespace engine_test
