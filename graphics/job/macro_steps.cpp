// The macro steps of macro_steps.h. Everything here is PCL; HBP jobs never
// reach them.
#include "job/macro_steps.h"

#include <cstdio>

#include "output/output_stream.h"
#include "pdev/driver_pdev.h"

namespace {

constexpr BYTE kMacroCard = 0x1;
constexpr BYTE kMacroSave = 0x2;
constexpr BYTE kMacroOnePage = 0x10;
constexpr BYTE kMacroSaving = 0x80;
constexpr DWORD kCapsFontStateLost = 0x2;

// True only when every bit of mask is set, so has(mode, kMacroCard | kMacroSave) needs both the
// card bit and the save bit.
bool has(BYTE bits, BYTE mask) { return (bits & mask) == mask; }

void write_number_command(DriverPdev* pdev, const char* prefix, unsigned long n, const char* suffix) {
  char text[64];
  // Formats prefix, decimal n and suffix: "\x1b&f", 7 and "y0X" give ESC "&f7y0X". An error, or a
  // result that would not fit the 64 bytes, writes nothing rather than a cut command.
  const int len = std::snprintf(text, sizeof text, "%s%lu%s", prefix, n, suffix);
  if (len > 0 && static_cast<size_t>(len) < sizeof text) output_write(pdev, text, static_cast<DWORD>(len));
}

// The sheet (or page without N-up) a page belongs to, counted from 1.
DWORD sheet_of(const DriverPdev* pdev, DWORD page) {
  // A pagesPerSheet of 0 counts as 1. With 4 per sheet, page 5 gives (5 - 1) / 4 + 1 = 2. Page 0
  // gives 0, which matches no sheet counted from 1.
  const DWORD n = pdev->pagesPerSheet ? pdev->pagesPerSheet : 1;
  return page == 0 ? 0 : (page - 1) / n + 1;
}

}  // namespace

void macro_header(DriverPdev* pdev) {
  const PrivateSettings& p = pdev->settings.priv;
  // The banner comes before the definition command. The card-list notice is added only when the
  // card list is printed and both the card and save bits are set.
  write_number_command(pdev, "*** This page has been saved as Macro ID=", p.macroId, " ***");
  if (p.printCardList && has(p.macroMode, kMacroCard | kMacroSave))
    output_write_string(pdev,
                        "\r\n\nPlease check whether this Macro ID is certainly on Card List,\r\n"
                        "which will be printed in following page.");
  write_number_command(pdev, "\x1b&f", p.macroId, "y0X");
  // Marks the definition open, which macro_end requires before it writes anything.
  pdev->job.macroInProgress = 1;
}

void macro_end(DriverPdev* pdev) {
  BYTE& mode = pdev->settings.priv.macroMode;
  // Writes nothing unless the saving bit is still set and a header opened a definition, so a page
  // without a header writes no end.
  if (!(mode & kMacroSaving) || !pdev->job.macroInProgress) return;
  if (pdev->settings.priv.gmode == 0 && !pdev->landscapeSwap) output_write_string(pdev, "\x1b*r3F");
  output_write_string(pdev, (mode & kMacroCard) ? "\x1b&f1x1038x8X" : "\x1b&f1x10X");
  mode = static_cast<BYTE>(mode & ~kMacroSaving);
  pdev->job.macroInProgress = 0;
}

void macro_call(DriverPdev* pdev, DWORD page) {
  const PrivateSettings& p = pdev->settings.priv;
  // With the one-page bit, only pages of the chosen sheet call the macro: with 2 pages per sheet
  // and macroOption 3, only pages 5 and 6 call it.
  if ((p.macroMode & kMacroOnePage) && sheet_of(pdev, page) != static_cast<DWORD>(p.macroOption)) return;
  if (p.gmode != 0) output_write_string(pdev, "\x1b*r32767S");
  write_number_command(pdev, "\x1b&f", p.macroId, "y3X");
  // On printers with the font-state bit, the cached font id is dropped after each call.
  if (p.printerCaps & kCapsFontStateLost) pdev->cachedFontId = -1;
}

void copies_escape(DriverPdev* pdev, LONG copies) {
  // Takes the magnitude of the remainder, so 123 and -123 both give 23, written as ESC "~l23X"; 5
  // is padded to "05".
  const long lastTwo = static_cast<long>(copies < 0 ? -(copies % 100) : copies % 100);
  char text[16];
  const int len = std::snprintf(text, sizeof text, "\x1b~l%02ldX", lastTwo);
  if (len > 0) output_write(pdev, text, static_cast<DWORD>(len));
}
