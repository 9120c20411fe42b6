// merge_devmode; see devmode_merge.h. Order:
//  1. no incoming record: nothing to do;
//  2. the incoming record copied into a copy C of the defaults D (only the
//     public part of a foreign record);
//  3. the public fields, each when S flags it, into D with its bit;
//  4. the private part of C over D, keeping the model's capabilities and
//     file names, then the repairs, the user size and the two-sided mode;
//  5. every field brought within the model's choices (devmode_bounds.h),
//     then the ProcessorBlock.
#include "common/settings/devmode_merge.h"

#include <cstring>

#include "common/settings/devmode_bounds.h"
#include "common/settings/devmode_check.h"
#include "common/settings/devmode_copy.h"
#include "common/settings/model_defaults.h"
#include "common/settings/paper_lookup.h"
#include "kernel/memory.h"

namespace {

// Writes a zero into the last element so that a text filling the whole array still ends inside it;
// shorter texts are unchanged. The size comes from the array type, so only real arrays can be
// passed, never pointers.
template <size_t N>
void terminate(WCHAR (&text)[N]) {
  text[N - 1] = 0;
}
// The same for the ANSI fields, such as languageName, watermarkText and languageResource32.
template <size_t N>
void terminate(char (&text)[N]) {
  text[N - 1] = 0;
}

// printerCaps is read from the record given as d, which merge_public always passes as the
// defaults, so capabilities carried by the incoming record never allow two-sided printing. Either
// the 0x0800 bit or a duplex feature record in the model is enough.
bool model_can_duplex(const DriverDevmode& d, const ModelData* model) {
  return (d.priv.printerCaps & PCAPS_0800) != 0 || model_feature(model, kFeatureDuplex) != nullptr;
}

// The lower limit needs both bits: caps 0x8002 gives 99, while 0x8000 or 0x0002 alone gives 999.
short copies_limit(const DriverDevmode& d) {
  const DWORD caps = d.priv.printerCaps;
  return (caps & PCAPS_8000) && (caps & PCAPS_0002) ? 99 : 999;
}

// Takes the paper from the copy c into the result d. A user length or width is taken only when its
// bit is set, the size is DMPAPER_USER and the value is positive, so a length of 2970 sent with an
// A4 size is dropped. cp is the copy's private part: for a foreign record that is the defaults'
// private part.
void merge_paper(DEVMODEW& d, const DEVMODEW& c, const PrivateSettings& cp, const ModelData* model) {
  const DWORD f = c.dmFields;
  if ((f & DM_PAPERLENGTH) && c.dmPaperSize == DMPAPER_USER && c.dmPaperLength > 0) {
    d.dmPaperLength = c.dmPaperLength;
    d.dmFields |= DM_PAPERLENGTH;
  }
  if ((f & DM_PAPERWIDTH) && c.dmPaperSize == DMPAPER_USER && c.dmPaperWidth > 0) {
    d.dmPaperWidth = c.dmPaperWidth;
    d.dmFields |= DM_PAPERWIDTH;
  }
  if (f & DM_PAPERSIZE) {
    d.dmPaperSize = c.dmPaperSize;
    d.dmFields |= DM_PAPERSIZE;
    // Only a size was sent: the lengths are filled in, from the custom paper fields for a user
    // size, or from the model's table for a named size; that branch sets the lengths but not their
    // field bits.
    if ((f & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == 0) {
      if (c.dmPaperSize == DMPAPER_USER) {
        d.dmPaperLength = static_cast<short>(cp.customPaperHeight);
        d.dmPaperWidth = static_cast<short>(cp.customPaperWidth);
        d.dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
      } else {
        model_paper_size_tenths(model, c.dmPaperSize, &d.dmPaperLength, &d.dmPaperWidth);
      }
    }
  }
}

// Each public field changes the result only when the copy flags it with its dmFields bit, and each
// value is checked first. Print quality and collation are also set when their bit is missing.
// Capability checks read dr, the defaults, not the incoming record.
void merge_public(DriverDevmode& dr, const DriverDevmode& cr, const ModelData* model) {
  DEVMODEW& d = dr.dm;
  const DEVMODEW& c = cr.dm;
  const DWORD f = c.dmFields;
  if (f & DM_DEFAULTSOURCE) {
    d.dmDefaultSource = c.dmDefaultSource;
    d.dmFields |= DM_DEFAULTSOURCE;
  }
  if (f & DM_ORIENTATION) {
    // Any value other than landscape, including 0 or a stray number, becomes portrait.
    d.dmOrientation = c.dmOrientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    d.dmFields |= DM_ORIENTATION;
  }
  merge_paper(d, c, cr.priv, model);
  if (f & DM_FORMNAME) {
    std::memcpy(d.dmFormName, c.dmFormName, sizeof d.dmFormName);
    terminate(d.dmFormName);
    d.dmFields |= DM_FORMNAME;
  }
  if (f & DM_SCALE) {
    // Out-of-range scales become 100: 0 gives 100, 1500 gives 100, 250 stays 250.
    d.dmScale = c.dmScale >= 1 && c.dmScale <= 1000 ? c.dmScale : 100;
    d.dmFields |= DM_SCALE;
  }
  if (f & DM_COPIES) {
    // Copies must lie in 1..copies_limit: with a limit of 99, a request for 150 gives 1. When the
    // bit is missing, the result is reset to 1 whatever the defaults held.
    d.dmCopies = c.dmCopies >= 1 && c.dmCopies <= copies_limit(dr) ? c.dmCopies : 1;
    d.dmFields |= DM_COPIES;
  } else {
    d.dmCopies = 1;
  }
  if (f & DM_PRINTQUALITY) d.dmFields |= DM_PRINTQUALITY;
  // The resolution is always reset to the model's default, then replaced by the copy's value when
  // that value is positive and offered, whether or not DM_PRINTQUALITY is set: an offered 600
  // stays 600, an unoffered value falls back to the default, and negative values never pass.
  d.dmPrintQuality = static_cast<short>(model_default_resolution(model));
  if (c.dmPrintQuality > 0 && model_offers_resolution(model, c.dmPrintQuality)) d.dmPrintQuality = c.dmPrintQuality;
  // The vertical resolution is the same number: a record that asked for
  // an unoffered resolution must not keep it there.
  d.dmYResolution = d.dmPrintQuality;
  if (f & DM_YRESOLUTION) d.dmFields |= DM_YRESOLUTION;
  if (f & DM_COLOR) {
    // A NULL model or a model without colorDevice forces monochrome even when colour is asked for.
    const bool colour = model != nullptr && model->colorDevice != 0;
    d.dmColor = colour && c.dmColor == DMCOLOR_COLOR ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    d.dmFields |= DM_COLOR;
  }
  if (f & DM_DUPLEX) {
    // Only values 1..3 are taken, and only on a model that can print two-sided; otherwise the
    // result becomes simplex and the DM_DUPLEX bit is not added.
    if (model_can_duplex(dr, model) && c.dmDuplex >= 1 && c.dmDuplex <= 3) {
      d.dmDuplex = c.dmDuplex;
      d.dmFields |= DM_DUPLEX;
    } else {
      d.dmDuplex = DMDUP_SIMPLEX;
    }
  }
  // deviceCollate comes from the copy's private part (the defaults' private part for a foreign
  // record); zero removes DM_COLLATE from the result whatever the incoming record asked for.
  if (cr.priv.deviceCollate == 0) {
    d.dmFields &= ~DM_COLLATE;
  } else if (f & DM_COLLATE) {
    // Only 0 and 1 are taken; any other value gives 0, without the bit being added.
    if (c.dmCollate == 0 || c.dmCollate == 1) {
      d.dmCollate = c.dmCollate;
      d.dmFields |= DM_COLLATE;
    } else {
      d.dmCollate = 0;
    }
  }
}

// What the private part of the defaults keeps whatever the incoming record says.
struct Kept {
  // The four file names in the order print processor, language resource, model resource, option
  // information, each the 16 WCHARs of its field.
  WCHAR files[4][16];
  BYTE compMode1028;
  DWORD printerCaps, deviceCaps, trayCaps;
  WORD bandingMode;
  BYTE posterMode;
};

// Snapshot of the defaults' private fields taken before the incoming private part overwrites them.
Kept keep(const PrivateSettings& p) {
  Kept k;
  std::memcpy(k.files[0], p.printProcessorFile, sizeof k.files[0]);
  std::memcpy(k.files[1], p.languageResourceFile, sizeof k.files[1]);
  std::memcpy(k.files[2], p.modelResourceFile, sizeof k.files[2]);
  std::memcpy(k.files[3], p.optionInfoFile, sizeof k.files[3]);
  k.compMode1028 = p.compMode1028;
  k.printerCaps = p.printerCaps;
  k.deviceCaps = p.deviceCaps;
  k.trayCaps = p.trayCaps;
  k.bandingMode = p.bandingMode;
  k.posterMode = p.posterMode;
  return k;
}

// Files, compMode1028 and the three capability words always come back from the snapshot. The
// banding and poster modes come back only when the incoming value is out of range.
void put_back(PrivateSettings& p, const Kept& k) {
  std::memcpy(p.printProcessorFile, k.files[0], sizeof k.files[0]);
  std::memcpy(p.languageResourceFile, k.files[1], sizeof k.files[1]);
  std::memcpy(p.modelResourceFile, k.files[2], sizeof k.files[2]);
  std::memcpy(p.optionInfoFile, k.files[3], sizeof k.files[3]);
  p.compMode1028 = k.compMode1028;
  p.printerCaps = k.printerCaps;
  p.deviceCaps = k.deviceCaps;
  p.trayCaps = k.trayCaps;
  // A banding mode above 4, for example 7, gives way to the defaults' value; 0..4 stay.
  if (p.bandingMode > 4) p.bandingMode = k.bandingMode;
  // Only the low six bits are checked: 0x43 has 3 there and is kept, while 0x05 has 5 and is
  // replaced.
  if ((p.posterMode & 0x3F) > 4) p.posterMode = k.posterMode;
}

// The option selections: the model's defaults when the record was built
// from another model text or its count or any selection does not fit.
void repair_selections(PrivateSettings& p, const ModelData* model) {
  // The model's facts are recomputed on each call; they hold its text checksum, option count and
  // default selections.
  const ModelDefaults facts = collect_model_defaults(model);
  // The record must come from the same model text (same stamp) and carry the same number of
  // options before any single selection is checked.
  bool fits = p.modelStamp == facts.textCrc && p.optionCount == facts.optionCount;
  // The loop stops at the first selection that does not fit.
  for (int i = 0; fits && i < p.optionCount; ++i) {
    // Where the model's default is 255, the record must hold 255 too; elsewhere the selection must
    // be below the feature's option count, so with 3 options, 3 fails.
    if (facts.optionSelections[i] == 255) {
      fits = p.optionSelections[i] == 255;
      continue;
    }
    const FeatureRecord* f = model_feature_at(model, i);
    fits = p.optionSelections[i] < feature_option_count(f);
  }
  // One failing entry replaces the stamp, the count and the whole selection array, not just that
  // entry.
  if (fits) return;
  p.modelStamp = facts.textCrc;
  p.optionCount = facts.optionCount;
  std::memcpy(p.optionSelections, facts.optionSelections, sizeof p.optionSelections);
}

// The ProcessorBlock's offset (1552), version (7), size (1032) and trailer are rewritten, so none
// of the incoming values for them survive the merge.
void restore_structure(PrivateSettings& p) {
  p.processorBlockOffset = kProcessorBlockOffset;
  p.processor.blockVersion = kProcessorBlockVersion;
  p.processor.blockSize = kProcessorBlockSize;
  std::memcpy(p.processor.trailer, "EOSC", 4);
}

// Only a user paper size is handled. A landscape-shaped user size is turned upright: with length
// 1480 and width 2970, both bits set, the width lies in 2160..4064 and the length is below 2160,
// so length becomes 2970, width becomes 1480 and the orientation becomes landscape. The custom
// paper fields then follow whichever lengths are flagged.
void merge_user_size(DriverDevmode& d) {
  DEVMODEW& dm = d.dm;
  if (dm.dmPaperSize != DMPAPER_USER) return;
  const bool length = (dm.dmFields & DM_PAPERLENGTH) != 0, width = (dm.dmFields & DM_PAPERWIDTH) != 0;
  if (length && width && dm.dmPaperLength < dm.dmPaperWidth && dm.dmPaperWidth >= 2160 &&
      dm.dmPaperWidth <= 4064 && dm.dmPaperLength < 2160) {
    const short t = dm.dmPaperLength;
    dm.dmPaperLength = dm.dmPaperWidth;
    dm.dmPaperWidth = t;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
  }
  if (length) d.priv.customPaperHeight = static_cast<WORD>(dm.dmPaperLength);
  if (width) d.priv.customPaperWidth = static_cast<WORD>(dm.dmPaperWidth);
}

// Acts only when the result carries DM_DUPLEX. Two-sided modes set bit 0x100 and keep the other
// high bits; the low byte o is adjusted to the requested edge, and simplex clears only bit 0x100.
void merge_two_sided(DriverDevmode& d) {
  if ((d.dm.dmFields & DM_DUPLEX) == 0) return;
  PrivateSettings& p = d.priv;
  const WORD m = static_cast<WORD>(p.MDuplex | 0x100);
  int o = p.MDuplex & 0xFF;
  const bool landscape = d.dm.dmOrientation == DMORIENT_LANDSCAPE;
  const bool twoUp = p.MultiPage == 2;
  const bool turnedLong = (landscape && !twoUp) || (!landscape && twoUp);  // o 4/5 meet long edge
  if (d.dm.dmDuplex == DMDUP_VERTICAL) {
    // For example, MDuplex 0x0003 with vertical becomes 0x0100; o 0, 1 and values from 6 up stay,
    // and 4 or 5 drop to 0 only when turnedLong.
    if (o >= 2 && (o < 4 || ((o == 4 || o == 5) && turnedLong))) o = 0;
    p.MDuplex = static_cast<WORD>((m & 0xFF00) | o);
  } else if (d.dm.dmDuplex == DMDUP_HORIZONTAL) {
    // For example, MDuplex 0x0004 with horizontal, portrait and one page per sheet (turnedLong
    // false) becomes 0x0102.
    if (o < 2 || ((o == 4 || o == 5) && !turnedLong)) o = 2;
    p.MDuplex = static_cast<WORD>((m & 0xFF00) | o);
  } else if (d.dm.dmDuplex == DMDUP_SIMPLEX) {
    p.MDuplex &= static_cast<WORD>(~0x100);
  }
}

// The order matters: the incoming private part is copied over the defaults, the snapshot is
// restored, texts are terminated before anything reads them, and the structure is restored.
// ScalingSize, the user size and the two-sided mode are derived last from public fields that
// merge_public has already settled.
void merge_private(DriverDevmode& d, const DriverDevmode& c, const ModelData* model) {
  const Kept kept = keep(d.priv);
  std::memcpy(&d.priv, &c.priv, sizeof d.priv);
  put_back(d.priv, kept);
  terminate_devmode_strings(&d);
  restore_structure(d.priv);
  repair_selections(d.priv, model);
  d.priv.ScalingSize = static_cast<WORD>(d.dm.dmScale);
  merge_user_size(d);
  merge_two_sided(d);
}

}  // namespace

// Sets the last element of every text array in both parts and in the ProcessorBlock to zero, for
// wide and ANSI fields alike; shorter texts are unchanged.
void terminate_devmode_strings(DriverDevmode* record) {
  DEVMODEW& dm = record->dm;
  PrivateSettings& p = record->priv;
  terminate(dm.dmDeviceName);
  terminate(dm.dmFormName);
  terminate(p.customPaperName);
  terminate(p.MopyUser);
  terminate(p.MopyJob);
  terminate(p.printLogItem4);
  terminate(p.languageName);
  terminate(p.printProcessorFile);
  terminate(p.languageResourceFile);
  terminate(p.modelResourceFile);
  terminate(p.optionInfoFile);
  terminate(p.macroName);
  terminate(p.reservedText);
  ProcessorBlock& b = p.processor;
  terminate(b.processorName);
  terminate(b.watermarkText);
  terminate(b.watermarkFont.lfFaceName);
  terminate(b.stampFont.lfFaceName);
  terminate(b.printLogUser);
  terminate(b.storedJobName);
  terminate(b.languageResource32);
}

int merge_devmode(DriverDevmode* defaults, const DEVMODEW* incoming, const ModelData* model,
                  HANDLE printer, SyncVariant variant) {
  (void)printer;
  // A NULL defaults record gives 0; a NULL incoming record gives 1 and leaves the defaults as they
  // are.
  if (defaults == nullptr) return 0;
  if (incoming == nullptr) return 1;
  // The working copy of 2584 bytes starts as the defaults, so any field that the incoming record
  // does not supply keeps its default value; it is freed on every path after allocation.
  auto* copy = static_cast<DriverDevmode*>(GlobalAlloc(GMEM_FIXED, sizeof(DriverDevmode)));
  if (copy == nullptr) return 0;
  std::memcpy(copy, defaults, sizeof *copy);
  // A foreign record gives its public part only.
  const bool own = is_driver_devmode(incoming) != FALSE;
  // For a foreign record, the copy's dmDriverExtra is 0 during copy_devmode; afterwards it is set
  // back to the private size in every case.
  if (!own) copy->dm.dmDriverExtra = 0;
  const int copied = copy_devmode(incoming, &copy->dm);
  copy->dm.dmDriverExtra = kDevmodePrivateSize;
  // A failed copy frees the working copy and returns 0 before anything is written to the defaults.
  if (copied < 0) {
    GlobalFree(copy);
    return 0;
  }
  // A foreign record's copy gets the defaults' private part back, so the checks that read the
  // copy's private part see the defaults' values.
  if (!own) std::memcpy(&copy->priv, &defaults->priv, sizeof copy->priv);
  merge_public(*defaults, *copy, model);
  // The private merge runs only when the copy's signature is "PRIV"; otherwise the private part of
  // the defaults stays as it was.
  const bool priv = std::memcmp(copy->priv.signature, "PRIV", 4) == 0;
  if (priv) merge_private(*defaults, *copy, model);
  // Whatever the incoming record held, the result keeps to the model's
  // choices before anything is derived from it.
  bound_devmode(defaults, model);
  // The ProcessorBlock is derived only after bounding, so it is built from values within the
  // model's choices, and only when the private merge ran.
  if (priv) sync_processor_block(defaults, variant);
  GlobalFree(copy);
  return 1;
}
