// Drawing helpers of the window system: DrawTextW (lines, word breaks,
// alignment and the '&' mnemonic prefix, drawn underlined), DrawEdge and
// DrawFocusRect, and the mnemonic helpers the dialog manager uses.
#include <algorithm>
#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "kernel/strings.h"
#include "user/user_private.h"

namespace {

// One output line after prefix handling, with the position to underline.
struct Line {
  std::u16string text;  // prefixes removed
  int underline = -1;   // index of the mnemonic character in `text`
};

// Removes '&' prefixes: "&&" is one '&', "&x" marks x.
Line strip(const std::u16string& s, bool prefix) {
  Line line;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Example: "&&Save &As" gives "&Save As" with underline 6. Only the first marked character is
    // recorded, and a lone '&' at the end stays as text.
    if (prefix && s[i] == u'&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != u'&' && line.underline < 0) line.underline = static_cast<int>(line.text.size());
    }
    line.text.push_back(s[i]);
  }
  return line;
}

// Pixel width of s in the DC's current font; an empty string skips the call and gives 0.
int width_of(HDC hdc, const std::u16string& s) {
  SIZE size{};
  if (s.empty()) return 0;
  GetTextExtentPoint32W(hdc, s.data(), static_cast<int>(s.size()), &size);
  return size.cx;
}

// Splits the text into lines: at line breaks (unless single-line), and
// with DT_WORDBREAK at spaces so that each line fits `width`.
std::vector<Line> layout(HDC hdc, const std::u16string& text, UINT format, int width) {
  // Widths below are measured on stripped text, so prefix '&' characters do not count toward the
  // fit.
  const bool prefix = !(format & DT_NOPREFIX);
  std::vector<std::u16string> paragraphs;
  // Single-line text turns line feeds into spaces and drops carriage returns, keeping one
  // paragraph.
  if (format & DT_SINGLELINE) {
    std::u16string flat = text;
    std::replace(flat.begin(), flat.end(), u'\n', u' ');
    flat.erase(std::remove(flat.begin(), flat.end(), u'\r'), flat.end());
    paragraphs.push_back(flat);
  } else {
    std::u16string cur;
    for (char16_t c : text) {
      // Dropping carriage returns makes both CR LF and LF end a line; an empty line between two
      // breaks stays as an empty paragraph.
      if (c == u'\r') continue;
      if (c == u'\n') {
        paragraphs.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(c);
      }
    }
    // The text after the last break is always a paragraph, so text ending in a line feed gives a
    // final empty line.
    paragraphs.push_back(cur);
  }
  std::vector<Line> lines;
  for (const std::u16string& p : paragraphs) {
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
      lines.push_back(strip(p, prefix));
      continue;
    }
    // Each pass emits one line starting at start. An empty paragraph still emits one empty line
    // before the break below.
    std::size_t start = 0;
    while (start <= p.size()) {
      std::size_t end = p.size();
      // Only text that does not fit as a whole is broken.
      if (width_of(hdc, strip(p.substr(start), prefix).text) > width) {
        // The longest run of whole words that fits; a word longer than the
        // line is broken where it stops fitting.
        std::size_t fit = start;
        for (std::size_t i = start; i <= p.size(); ++i) {
          if (i == p.size() || p[i] == u' ') {
            // fit ends at the last space or end whose prefix still fits. For "aa bb cc" where only
            // "aa bb" fits, the line is "aa bb".
            if (width_of(hdc, strip(p.substr(start, i - start), prefix).text) > width) break;
            fit = i;
          }
        }
        // When no whole word fits, at least one character is taken so the loop always moves
        // forward. Characters are then added while they fit.
        if (fit == start) {
          fit = start + 1;
          while (fit < p.size() && width_of(hdc, strip(p.substr(start, fit + 1 - start), prefix).text) <= width) ++fit;
        }
        end = fit;
      }
      lines.push_back(strip(p.substr(start, end - start), prefix));
      start = end;
      while (start < p.size() && p[start] == u' ') ++start;
      // Spaces at a break are skipped rather than starting the next line. Reaching the end
      // finishes the paragraph.
      if (start >= p.size()) break;
    }
  }
  return lines;
}

// Fills a rectangle with the brush of a system colour index.
void fill(HDC hdc, int l, int t, int r, int b, int colour) {
  RECT rc{l, t, r, b};
  FillRect(hdc, &rc, GetSysColorBrush(colour));
}

}  // namespace

// True when the text's first mnemonic character matches ch without regard to case. Text with no
// mnemonic never matches.
bool user_has_mnemonic(const std::u16string& text, WCHAR ch) {
  const Line line = strip(text, true);
  return line.underline >= 0 && kl_towupper(line.text[static_cast<std::size_t>(line.underline)]) == kl_towupper(ch);
}

std::u16string user_strip_mnemonics(const std::u16string& text) { return strip(text, true).text; }

extern "C" {

int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format) {
  if (!hdc || !rect || !text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A negative count means the text is zero-terminated.
  const std::u16string s = count < 0 ? std::u16string(text) : std::u16string(text, static_cast<std::size_t>(count));
  TEXTMETRICW tm{};
  GetTextMetricsW(hdc, &tm);
  // At least 1, so line positions advance even when the font reports no height.
  const int line_height = std::max<int>(1, tm.tmHeight);
  const std::vector<Line> lines = layout(hdc, s, format, rect->right - rect->left);
  const int total = line_height * static_cast<int>(lines.size());
  // DT_CALCRECT only measures: the rect is set to the widest line and the height of all lines, and
  // nothing is drawn.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, width_of(hdc, l.text));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    // Vertical alignment applies only to single-line text; DT_BOTTOM wins over DT_VCENTER when
    // both are set.
    if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - line_height) / 2;
    if (format & DT_BOTTOM) y = rect->bottom - line_height;
  }
  // Positions below are top-left, so the DC's alignment is forced here and restored after drawing.
  const UINT align = SetTextAlign(hdc, TA_LEFT | TA_TOP);
  for (const Line& l : lines) {
    const int w = width_of(hdc, l.text);
    int x = rect->left;
    // Example: rect 0 to 100 and a 40-pixel line give x = 30. DT_RIGHT, checked after, wins over
    // DT_CENTER.
    if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - w) / 2;
    if (format & DT_RIGHT) x = rect->right - w;
    const UINT opts = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    ExtTextOutW(hdc, x, y, opts, rect, l.text.data(), static_cast<UINT>(l.text.size()), nullptr);
    // The underline is one pixel tall and one pixel below the baseline. It is as wide as the
    // marked character and drawn in the text colour.
    if (l.underline >= 0) {
      const int ux = x + width_of(hdc, l.text.substr(0, static_cast<std::size_t>(l.underline)));
      const int uw = width_of(hdc, l.text.substr(static_cast<std::size_t>(l.underline), 1));
      HBRUSH b = CreateSolidBrush(GetTextColor(hdc));
      RECT u{ux, y + tm.tmAscent + 1, ux + uw, y + tm.tmAscent + 2};
      FillRect(hdc, &u, b);
      DeleteObject(b);
    }
    y += line_height;
  }
  SetTextAlign(hdc, align);
  return total;
}

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
  if (!hdc || !rect) return FALSE;
  RECT r = *rect;
  struct Ring {
    UINT raised, sunken;
    int raised_tl, raised_br, sunken_tl, sunken_br;
  };
  // Outer ring first, then inner. Each ring drawn moves r in by one pixel, so the inner ring lies
  // inside the outer.
  const Ring rings[2] = {
      {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT},
      {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
  };
  for (const Ring& ring : rings) {
    int tl = -1;
    int br = -1;
    // A raised bit wins over the same ring's sunken bit. A ring with neither is skipped and does
    // not shrink r.
    if (edge & ring.raised) {
      tl = ring.raised_tl;
      br = ring.raised_br;
    } else if (edge & ring.sunken) {
      tl = ring.sunken_tl;
      br = ring.sunken_br;
    }
    if (tl < 0) continue;
    if (flags & BF_TOP) fill(hdc, r.left, r.top, r.right, r.top + 1, tl);
    if (flags & BF_LEFT) fill(hdc, r.left, r.top, r.left + 1, r.bottom, tl);
    if (flags & BF_BOTTOM) fill(hdc, r.left, r.bottom - 1, r.right, r.bottom, br);
    if (flags & BF_RIGHT) fill(hdc, r.right - 1, r.top, r.right, r.bottom, br);
    InflateRect(&r, -1, -1);
  }
  // With BF_ADJUST the caller gets the rectangle left inside the drawn rings.
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!hdc || !rect) return FALSE;
  // Dots on every other pixel, inverted so that drawing twice removes it.
  for (int x = rect->left; x < rect->right; x += 2) {
    PatBlt(hdc, x, rect->top, 1, 1, DSTINVERT);
    PatBlt(hdc, x, rect->bottom - 1, 1, 1, DSTINVERT);
  }
  // Starts at top + 2 because the top row's dots were drawn above, keeping the every-other-pixel
  // pattern down the sides.
  for (int y = rect->top + 2; y < rect->bottom - 1; y += 2) {
    PatBlt(hdc, rect->left, y, 1, 1, DSTINVERT);
    PatBlt(hdc, rect->right - 1, y, 1, 1, DSTINVERT);
  }
  return TRUE;
}

}  // extern "C"
