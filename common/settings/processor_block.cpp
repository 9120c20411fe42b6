// The ProcessorBlock derivation; see processor_block.h. Steps, in order:
//  1. W: collation (bit 0x2) and the processor request (bit 0x800000);
//  2. the paper source for the processor [984], by trayCaps;
//  3. bit 0x40 of [257], by trayCaps and the source;
//  4. the accessories [596];
//  5. scaling [584], [586], [588];  6. the 180-degree turn [576], [580];
//  7. the layout code [560] and [562];  8. processor copies [568..574];
//  9. fixed fields and dmDuplex;  10. collation by the printer;
// 11. the foreground application (interface module only);
// 12. the processor name [0];  13. paper 61 [1024].
#include "common/settings/processor_block.h"

#include <cstring>
#include <initializer_list>

#include "kernel/strings.h"

namespace {

// This trayCaps value is matched whole, not as bits. With it, the processor's source and bit 0x40
// follow rules of their own.
constexpr DWORD kTrayCapsSpecial = 0x48A5;
constexpr WORD kAccessoryUpper = 0x8;

// Set through set_foreground_class_query. While it is null, foreground_is_flw_app answers false.
ForegroundClassQuery g_foregroundQuery = nullptr;

bool is_one_of(int v, std::initializer_list<int> set) {
  for (int x : set)
    if (x == v) return true;
  return false;
}

DWORD function_word(const DriverDevmode& r) {
  const PrivateSettings& p = r.priv;
  DWORD w = 0;
  // When the printer collates (deviceCollate), the public dmCollate decides. Otherwise the block's
  // processorCollate decides; it is read here, before sync_processor_block zeroes it further down.
  const bool collate = p.deviceCollate != 0 ? r.dm.dmCollate == 1 : p.processor.processorCollate != 0;
  if (collate) w |= PFW_COLLATE;
  const int kind = p.mopyFlags & 0x7;
  // Mopy kinds 1 and 2 with bit 0x100 cancel collation. Because the processor request below needs
  // the collate bit, this also blocks that request.
  if ((p.mopyFlags & 0x100) && (kind == 1 || kind == 2)) w &= ~PFW_COLLATE;
  // The processor is asked for only when collating with reserved215 set, reserved220 at -2,
  // reserved216 not 1, and no storage (storageFlags bit 0x1).
  if ((w & PFW_COLLATE) && p.reserved215 != 0 && p.reserved220 == -2 && p.reserved216 != 1 &&
      (p.storageFlags & 0x01) == 0)
    w |= PFW_USE_PROCESSOR;
  return w;
}

WORD processor_paper_source(const DriverDevmode& r) {
  const PrivateSettings& p = r.priv;
  const DWORD t = p.trayCaps;
  int source = r.dm.dmDefaultSource;
  const bool upper = (p.accessories & kAccessoryUpper) != 0;
  if (t == kTrayCapsSpecial) {
    // With the special layout, a user paper always goes to 258 when the upper accessory is fitted
    // and to 2 otherwise. Auto goes to 258 only if reserved220 is also 0.
    if (r.dm.dmPaperSize == DMPAPER_USER) source = upper ? 258 : 2;
    else if (source == DMBIN_AUTO) source = upper && p.reserved220 == 0 ? 258 : 2;
  } else if (t != 0 && source == DMBIN_AUTO) {
    // Other non-zero layouts map auto to 258 when trayCaps has 0x400, else to 1. A trayCaps of 0
    // keeps dmDefaultSource as it is.
    source = (t & 0x400) ? 258 : 1;
  }
  return static_cast<WORD>(source);
}

void layout_code(DriverDevmode& r) {
  PrivateSettings& p = r.priv;
  ProcessorBlock& b = p.processor;
  const bool twoUp = p.MultiPage == 2;
  const bool portrait = r.dm.dmOrientation != DMORIENT_LANDSCAPE;
  // h is 2 for portrait two-up or landscape single-page. For example, landscape with MultiPage 2
  // gives h 1, and so code 2, unless the paper is 1, 7, 9 or 34, which gives code 1.
  const int h = (portrait && twoUp) || (!portrait && !twoUp) ? 2 : 1;
  if (p.reserved252 != 0)
    b.layoutCode = is_one_of(r.dm.dmPaperSize, {1, 7, 9, 34}) ? 1 : (h == 2 ? 3 : 2);
  else
    b.layoutCode = 0;
  b.sheetByte257 = p.reserved257;
}

void processor_copies(DriverDevmode& r) {
  PrivateSettings& p = r.priv;
  ProcessorBlock& b = p.processor;
  // With storage the copy fields are left untouched; sync_processor_block instead sets
  // storageFlags bit 0x80 and keeps dmCopies.
  if (p.storageFlags & 0x01) return;
  if (p.reserved215 != 0 && p.reserved220 == -2 && p.reserved216 != 1 && p.Collate != 0) {
    b.reserved572 |= 0x01;
    b.reserved568 = -1;
    b.reserved574 = 1;
    // For example, a reserved216 of 3 gives 2, while a reserved216 of 0 takes reserved215
    // unchanged.
    b.reserved573 = static_cast<BYTE>(p.reserved216 != 0 ? p.reserved216 - 1 : p.reserved215);
  } else {
    b.reserved572 = 0;
    b.reserved568 = 0;
    b.reserved574 = 0;
    b.reserved573 = 0;
    b.reserved570 = 0;
  }
}

bool foreground_is_flw_app() {
  if (g_foregroundQuery == nullptr) return false;
  WCHAR name[256] = {};
  if (!g_foregroundQuery(name, 256)) return false;
  // Terminated again in case the query filled all 256 characters.
  name[255] = 0;
  return lstrcmpiW(name, u"FLWApp") == 0;
}

}  // namespace

bool processor_page_flag_0x40(const DriverDevmode& r) {
  const PrivateSettings& p = r.priv;
  const DWORD t = p.trayCaps;
  const int source = r.dm.dmDefaultSource;
  const bool user = r.dm.dmPaperSize == DMPAPER_USER;
  const bool upper = (p.accessories & kAccessoryUpper) != 0;
  if (t == kTrayCapsSpecial) {
    // The flag is cleared for a user paper with the upper accessory, for sources 4 and 258, or for
    // auto with the upper accessory and reserved220 at 0. Every other case sets it.
    const bool clear = (user && upper) || (!user && (source == 4 || source == 258)) ||
                       (!user && source == DMBIN_AUTO && upper && p.reserved220 == 0);
    return !clear;
  }
  if (t == 0) return false;
  // When trayCaps has neither 0x400 nor 0x800, bit 0x20000 sets the flag for every source; without
  // that bit, only sources 4 and 258 set it.
  if ((t & 0xC00) == 0) return (t & 0x20000) != 0 || source == 4 || source == 258;
  // With 0x400 or 0x800, auto joins sources 4 and 258.
  return is_one_of(source, {DMBIN_AUTO, 4, 258});
}

void set_foreground_class_query(ForegroundClassQuery query) { g_foregroundQuery = query; }

DWORD sync_processor_block(DriverDevmode* record, SyncVariant variant) {
  if (record == nullptr) return 0;
  DriverDevmode& r = *record;
  PrivateSettings& p = r.priv;
  ProcessorBlock& b = p.processor;
  // W is taken before any field below changes, so the processorCollate reset later in this call
  // does not feed into it.
  const DWORD w = function_word(r);

  b.paperSource = processor_paper_source(r);
  if (processor_page_flag_0x40(r)) b.pageFlags |= 0x40;
  else b.pageFlags &= static_cast<BYTE>(~0x40);

  const BYTE model = static_cast<BYTE>(p.internalInfo & 0xFF);
  // Models 0 and 1 (the low byte of internalInfo) always report the upper accessory to the
  // processor. Bit 31 mirrors reserved220 being 0.
  b.accessories = p.accessories | ((model == 0 || model == 1) ? kAccessoryUpper : 0);
  if (p.reserved220 == 0) b.accessories |= 0x80000000u;
  else b.accessories &= 0x7FFFFFFFu;

  const bool fit = p.Scaling == 1;
  // -1 marks both fit papers as unused when Scaling is not 1.
  b.scalePaper = fit ? static_cast<SHORT>(p.paper) : -1;
  b.scaleFitPaper = fit ? static_cast<SHORT>(p.FitPaperSize) : -1;
  b.scalePercent = p.ScalingSize;

  const bool turned = (p.bImageProcess & 0x2) != 0;
  b.rotateFlag = turned ? 1 : 0;
  b.rotateAngle = turned ? 180 : 0;

  layout_code(r);
  processor_copies(r);

  b.duplexMode = 0;
  // Without bit 0x100 of MDuplex the public duplex is forced to simplex. duplexMode is 0 in every
  // case.
  if ((p.MDuplex & 0x100) == 0) r.dm.dmDuplex = DMDUP_SIMPLEX;
  b.bindingOffset = (p.MBind & 0x2) ? p.MEdge : 0;
  b.pagesPerSheet = 1;
  b.processorCollate = 0;
  b.processorCopies = 0;

  // When storage and collation are both on, the copies are kept privately and storageFlags bit
  // 0x80 flags them.
  if ((p.storageFlags & 0x01) && (w & PFW_COLLATE)) {
    p.storageFlags |= 0x80;
    p.processorCopies = static_cast<WORD>(r.dm.dmCopies);
  } else {
    p.storageFlags &= static_cast<BYTE>(~0x80);
  }

  if (variant == SyncVariant::Interface) {
    if (foreground_is_flw_app()) b.applicationFlags |= 0x01;
    else b.applicationFlags &= static_cast<BYTE>(~0x01);
  }

  // processorName takes at most 15 characters of printProcessorFile plus its terminator. It is
  // filled when the block already asks for the processor or W does; otherwise it is zeroed.
  if (b.useProcessor != 0 || (w & PFW_USE_PROCESSOR)) lstrcpynW(b.processorName, p.printProcessorFile, 16);
  else std::memset(b.processorName, 0, sizeof b.processorName);

  // Paper 61 is tested on the fit paper when scaling to fit, and on the selected paper otherwise.
  const WORD paper = fit ? p.FitPaperSize : p.paper;
  if (paper == 61) b.paperFlags |= 0x02;
  else b.paperFlags &= static_cast<BYTE>(~0x02);
  return w;
}
