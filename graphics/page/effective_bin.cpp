// The effective bin: which DMBIN a page is fed from, by the printer's tray
// layout (trayCaps), the requested source, the other pages' source when
// the first page has its own, and the side of a manual-duplex sheet.
#include "page/page_setup.h"

namespace {

constexpr DWORD kTray0 = 0, kTray1 = 1, kTray11 = 11;

// Only the first paper entry of a tray is compared.
bool tray_holds(const PrivateSettings& p, int tray, SHORT paper) {
  return p.traysPaper[tray][0] == paper;
}

// Paper-based choice, variant A.
DWORD by_paper_a(const DriverPdev* pdev, DWORD s) {
  if (s != BIN_AUTO) return s;
  const PrivateSettings& p = pdev->settings.priv;
  SHORT paper = pdev->settings.dm.dmPaperSize;
  bool t0 = tray_holds(p, kTray0, paper), t1 = tray_holds(p, kTray1, paper);
  if (t0 && t1) return BIN_AUTO;
  if (t0) return BIN_UPPER;
  if (t1) return BIN_LOWER;
  if (tray_holds(p, kTray11, paper)) return BIN_MANUAL;
  // When no tray holds the paper, the private default source is used.
  return p.DefaultSource;
}

// Paper-based choice, variant B.
DWORD by_paper_b(const DriverPdev* pdev, DWORD s) {
  if (s != BIN_AUTO) return s;
  const PrivateSettings& p = pdev->settings.priv;
  SHORT paper = pdev->settings.dm.dmPaperSize;
  bool t0 = tray_holds(p, kTray0, paper), t1 = tray_holds(p, kTray1, paper);
  bool t11 = tray_holds(p, kTray11, paper);
  // Unlike by_paper_a, which answers BIN_AUTO only when trays 0 and 1 both hold the paper, this
  // also answers it when either shares the paper with tray 11.
  if (t0) return t1 || t11 ? BIN_AUTO : BIN_UPPER;
  if (t1) return t11 ? BIN_AUTO : BIN_LOWER;
  if (t11) return 258;
  return p.DefaultSource;
}

bool has(DWORD t, DWORD bits) { return (t & bits) == bits; }

}  // namespace

DWORD effective_bin(const DriverPdev* pdev, WORD mode) {
  const DriverDevmode& set = pdev->settings;
  const PrivateSettings& p = set.priv;
  const DWORD S = static_cast<WORD>(set.dm.dmDefaultSource);
  const DWORD A = p.AnotherTray;
  const DWORD T = p.trayCaps;
  // The force-feed bit is masked off, so the other-pages source applies with or without it, and
  // only when separate-tray mode is on.
  const bool useOther = p.traySeparateMode != 0 && (mode & ~PAGE_SETUP_FORCE_FEED) == PAGE_SETUP_OTHER;
  const bool md = (p.MDuplex & 0x300) == 0x100;
  const bool marked = (p.processor.reserved592 & 0x80000000u) != 0;
  // An automatic other-pages source falls back to the requested one.
  const DWORD otherOrS = useOther && A != BIN_AUTO ? A : S;

  if (T == 0) return S;
  // The exact value is matched before the bit tests: 0x48A5 has 0x4000 but none of 0x400, 0x20000
  // or 0x1000, so the tests below would return 0 for it.
  if (T == 0x48A5) {
    if (!(md && marked)) return otherOrS;
    bool stacker = p.accessories & 0x8;
    if (set.dm.dmPaperSize == DMPAPER_USER) return stacker ? 258 : BIN_LOWER;
    if (S != BIN_AUTO) return S;
    return stacker && p.reserved220 == 0 ? 258 : BIN_LOWER;
  }
  // Layouts with both bits take this branch before the 0x400-only branch below.
  if (has(T, 0x4000 | 0x400)) {
    if (md && marked) {
      if (!useOther) return S == BIN_AUTO ? 258 : S;
      return A == BIN_AUTO ? S : A;
    }
    return otherOrS;
  }
  if (has(T, 0x20000 | 0x4000)) {
    if (md && marked) return S == BIN_AUTO ? BIN_UPPER : S;
    return otherOrS;
  }
  if (T & 0x400) {  // without 0x4000
    if (md && marked) {
      if (!useOther) return S == BIN_AUTO ? 258 : S;
      // Here an automatic other source is resolved by paper instead of falling back to S.
      return A == BIN_AUTO ? by_paper_b(pdev, BIN_AUTO) : A;
    }
    if (!useOther) return by_paper_b(pdev, S);
    // A is passed even when automatic, so by_paper_b resolves it by paper.
    return by_paper_b(pdev, A);
  }
  // A layout that reaches this point without 0x1000 yields 0.
  if (!(T & 0x1000)) return 0;
  if (md && marked && !useOther) return S == BIN_AUTO ? BIN_UPPER : S;
  if (useOther) return by_paper_a(pdev, A);
  return by_paper_a(pdev, S);
}
