// EngComputeGlyphSet: the glyph set of an 8-bit code page, as runs of
// consecutive Unicode values whose glyph handles are the character codes.
#include <algorithm>
#include <array>
#include <cstring>

#include "engine/winddi.h"
#include "kernel/codepage.h"
#include "kernel/errors.h"
#include "kernel/memory.h"

namespace {
// One character code with its Unicode value; sorting these by the Unicode value groups the codes
// into runs.
struct CodeEntry {
  WCHAR unicode;
  HGLYPH code;
};
}  // namespace

extern "C" FD_GLYPHSET* EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars) {
  // nFirstChar + cChars may reach 256 exactly (first 32 with 224 characters, for example), so
  // every code fits in a BYTE; any code page other than 0 or 1252 is refused with
  // ERROR_INVALID_PARAMETER.
  if (cChars <= 0 || nFirstChar < 0 || nFirstChar + cChars > 256 ||
      !(nCodePage == 0 || nCodePage == static_cast<INT>(CP_1252))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::array<CodeEntry, 256> entries{};
  for (INT i = 0; i < cChars; ++i) {
    auto code = static_cast<BYTE>(nFirstChar + i);
    entries[i] = {KlAnsiToUnicode(code), code};
  }
  std::sort(entries.begin(), entries.begin() + cChars,
            [](const CodeEntry& a, const CodeEntry& b) { return a.unicode < b.unicode; });

  // A run starts at the first entry and wherever a value is not one above the previous one: sorted
  // values 0x20, 0x21, 0x23 give two runs.
  ULONG runs = 0;
  for (INT i = 0; i < cChars; ++i)
    if (i == 0 || entries[i].unicode != entries[i - 1].unicode + 1) ++runs;

  // One block: the header with its runs, then the handle arrays.
  SIZE_T header = offsetof(FD_GLYPHSET, awcrun) + runs * sizeof(WCRUN);
  SIZE_T total = header + static_cast<SIZE_T>(cChars) * sizeof(HGLYPH);
  auto* gs = static_cast<FD_GLYPHSET*>(GlobalAlloc(GPTR, total));
  if (!gs) return nullptr;
  gs->cjThis = static_cast<ULONG>(total);
  gs->flAccel = GS_8BIT_HANDLES;
  gs->cGlyphsSupported = static_cast<ULONG>(cChars);
  gs->cRuns = runs;
  auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(gs) + header);
  WCRUN* run = nullptr;
  for (INT i = 0; i < cChars; ++i) {
    // The same test as the count above, so exactly runs WCRUN slots are filled and none is left
    // over.
    if (i == 0 || entries[i].unicode != entries[i - 1].unicode + 1) {
      run = run ? run + 1 : gs->awcrun;
      run->wcLow = entries[i].unicode;
      run->cGlyphs = 0;
      // Each run points into the one shared handle array at its first sorted entry, so the handles
      // stay in Unicode order across all runs.
      run->phg = handles + i;
    }
    ++run->cGlyphs;
    handles[i] = entries[i].code;
  }
  return gs;
}
