// Value rules of the saved defaults; see saved_values.h.
#include "common/settings/saved_values.h"

#include "kernel/strings.h"

namespace {

// The two tables are inverses of each other: saved 3 maps to internal 1, and internal 1 maps back
// to saved 3.
constexpr WORD kSavedToInternal[6] = {0, 2, 4, 1, 3, 5};
constexpr WORD kInternalToSaved[6] = {0, 3, 1, 4, 2, 5};

constexpr DWORD WM_ON = 0x1;
constexpr DWORD WM_FIRST_PAGE = 0x2;
constexpr DWORD WM_OUTLINE = 0x4;
constexpr DWORD WM_TRANSPARENT = 0x8;
constexpr DWORD WM_ALL_PAGES = 0x20;
constexpr DWORD WM_FROM_SECOND = 0x40;
constexpr DWORD WM_PAGE_LIST = 0x80;

}  // namespace

WORD binding_from_saved(WORD stored) {
  const WORD low = stored & 0xFF;
  // Low bytes above 5 pass through unchanged in both directions.
  return static_cast<WORD>((stored & 0xFF00) | (low <= 5 ? kSavedToInternal[low] : low));
}

WORD binding_to_saved(WORD internal) {
  const WORD low = internal & 0xFF;
  return static_cast<WORD>((internal & 0xFF00) | (low <= 5 ? kInternalToSaved[low] : low));
}

short duplex_from_mduplex(WORD mduplex, short orientation, SHORT multiPage) {
  if ((mduplex & 0x100) == 0) return DMDUP_SIMPLEX;
  const bool twoUp = multiPage == 2;
  // Example: MDuplex 0x104 with portrait and MultiPage 1 is upright, giving long edge; landscape
  // with MultiPage 2 is upright too.
  const bool upright = (orientation != DMORIENT_LANDSCAPE && !twoUp) || (orientation == DMORIENT_LANDSCAPE && twoUp);
  switch (mduplex & 0xFF) {
    case 0:
    case 1: return DMDUP_VERTICAL;
    case 2:
    case 3: return DMDUP_HORIZONTAL;
    case 4:
    case 5: return upright ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
    default: return DMDUP_SIMPLEX;
  }
}

void apply_watermark_flags(ProcessorBlock& b, DWORD flags) {
  b.watermarkFlags = (flags & WM_ON) ? 1 : 0;
  b.watermarkRop = (flags & WM_TRANSPARENT) ? SRCAND : SRCCOPY;
  b.watermarkOutline = (flags & WM_OUTLINE) ? 1 : 0;
  // When several modes are set, the later of 0x80, 0x40, 0x2, 0x20 wins.
  DWORD pages = 0;
  if (flags & WM_PAGE_LIST) pages = 16;
  if (flags & WM_FROM_SECOND) pages = 4;
  if (flags & WM_FIRST_PAGE) pages = 1;
  if (flags & WM_ALL_PAGES) pages = 0;
  b.watermarkPages = pages;
}

DWORD watermark_flags_of(const ProcessorBlock& b) {
  DWORD flags = 0;
  if (b.watermarkFlags & 0x1) flags |= WM_ON;
  if (b.watermarkRop == SRCAND) flags |= WM_TRANSPARENT;
  if (b.watermarkOutline != 0) flags |= WM_OUTLINE;
  // Any page count other than 1, 4 or 16 is saved as all pages, so it reads back as 0.
  switch (b.watermarkPages) {
    case 1: flags |= WM_FIRST_PAGE; break;
    case 4: flags |= WM_FROM_SECOND; break;
    case 16: flags |= WM_PAGE_LIST; break;
    default: flags |= WM_ALL_PAGES; break;
  }
  return flags;
}

std::u16string ini_safe_text(LPCWSTR text, size_t maxChars) {
  std::u16string out;
  for (size_t i = 0; text != nullptr && i < maxChars && text[i] != 0; ++i)
    out += (text[i] == u'\r' || text[i] == u'\n') ? u' ' : text[i];
  return out;
}
