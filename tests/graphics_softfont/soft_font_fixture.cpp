/*
 * Sets up a test device context. At static initialisation, a file-scope object installs the tiny
 * test fonts into a temporary directory named for the process, and removes that directory when the
 * process exits. The constructor gives the job's pdev 600 dpi, portrait, one megabyte of printer
 * memory, page 1, 12 points and no font in either selection. Realised fonts are kept until the
 * destructor, which frees the soft-font table first. finish flushes output before taking the job's
 * bytes.
 */
#include "soft_font_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "output/output_stream.h"
#include "softfont/soft_font.h"
#include "softfont/soft_font_table.h"
#include "tiny_font.h"

namespace {

// Before anything in the process asks fontconfig for a font.
struct InstallFonts {
  InstallFonts() {
    // The process id in the name keeps concurrent test processes out of each other's directory.
    install_tiny_font((std::filesystem::temp_directory_path() / ("kl-tiny-fonts-" + std::to_string(getpid()))).string());
  }
  ~InstallFonts() {
    // The error_code overload keeps removal failures from throwing during exit.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("kl-tiny-fonts-" + std::to_string(getpid())),
                                ignored);
  }
} g_install_fonts;

}  // namespace

// Big-endian, low 16 bits only: 0x1234 gives the bytes 0x12 then 0x34, and 0x10001 gives 0x00 then
// 0x01.
std::string be16(unsigned v) { return {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)}; }

SoftFontDc::SoftFontDc() : pdev_(job_.pdev()) {
  DriverPdev& p = *pdev_;
  p.settings.dm.dmPrintQuality = 600;
  p.settings.dm.dmOrientation = DMORIENT_PORTRAIT;
  p.settings.priv.privFlags = PRIV_TT_OUTLINE;
  p.pageNumber = 1;
  p.printerMemory = 1 << 20;
  p.text.pointSize = 12 << 8;
  // A fontId of -1 means no font is selected.
  p.text.mainSelection = {-1, 0};
  p.text.overlaySelection = {-1, 0};
}

SoftFontDc::~SoftFontDc() {
  soft_font_table_free(pdev_);
  for (KlFont* f : fonts_) kl_font_release(f);
}

FONTOBJ* SoftFontDc::font(int pixels, const char16_t* family, int escapement) {
  LOGFONTW lf{};
  lf.lfHeight = -pixels;
  lf.lfEscapement = escapement;
  lf.lfOrientation = escapement;
  lf.lfWeight = 400;
  // At most 31 characters are copied, so the zero-initialised name stays terminated.
  for (int i = 0; family[i] && i < 31; ++i) lf.lfFaceName[i] = family[i];
  KlFont* f = kl_font_realize(lf, KlFontDevice{});
  EXPECT_NE(f, nullptr);
  if (!f) return nullptr;
  fonts_.push_back(f);
  return kl_font_object(f);
}

BOOL SoftFontDc::ensure(FONTOBJ* font, BOOL outline, const std::vector<HGLYPH>& handles) {
  std::vector<GLYPHPOS> run(handles.size());
  // Glyph i is placed at x = 100 * i, y = 500, with no glyph data pointer.
  for (std::size_t i = 0; i < handles.size(); ++i) run[i] = {handles[i], nullptr, {static_cast<LONG>(100 * i), 500}};
  return ensure_soft_font(pdev_, font, nullptr, outline, run.data(), static_cast<ULONG>(run.size()));
}

std::string SoftFontDc::finish() {
  // EXPECT, not ASSERT, so the job's bytes are still returned when the flush fails.
  EXPECT_TRUE(output_flush(pdev_));
  return job_.finish();
}
