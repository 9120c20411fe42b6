// PCL and HBP page setup: orientation and media (PCL), then the paper
// source through the effective bin, the manual-feed state and the tray
// form table, then the paper size from the model's invocation strings.
//
// Job flag JOB_MANUAL_FEED_ON remembers that the printer was put into
// manual feed, so the ManualFeed invocations are written only on a change
// (or when the mode forces them).
#include <cstring>
#include <string>
#include <vector>

#include "common/model/model_data.h"
#include "common/settings/tray_form_table.h"
#include "kernel/codepage.h"
#include "kernel/strings.h"
#include "output/command_format.h"
#include "output/output_stream.h"
#include "page/custom_page_size.h"
#include "page/page_setup.h"
#include "pdev/page_geometry.h"
#include "pdev/settings_derivation.h"
#include "pdev/units.h"

namespace {

// Indexed by the value from media_of. pcl_page_setup writes an entry only when that value is below
// the table's ten entries, so any larger media value writes no media command at all.
const char* const kMediaCommands[] = {
    "\x1b&n8WdRegular",      "\x1b&n6WdThick",     "\x1b&n7WdThick2",
    "\x1b&n13WdTransparency", "\x1b&n5WdThin",      "\x1b&n5WdBond",
    "\x1b&n10WdEnvelopes",   "\x1b&n9WdEnvthick",  "\x1b&n8WdEnvthin",
    "\x1b&n9WdRecycled"};

// Paper size 43 takes its media from postcardMedia and every other size from MediaType. The value
// is used as it is, with no remapping.
WORD media_of(const DriverDevmode& s) {
  return s.dm.dmPaperSize == 43 ? s.priv.postcardMedia : s.priv.MediaType;
}

// A missing or empty invocation counts as success and writes nothing. This lets callers chain
// results with `&&` even when an option has no code.
BOOL write_code(DriverPdev* pdev, const Ref<char>& code) {
  if (!code || !code.get()[0]) return TRUE;
  return output_write_string(pdev, code.get());
}

// Null when the model has no InputSlot feature. Every caller here checks for that before walking
// the options.
const FeatureRecord* input_slots(const DriverPdev* pdev) {
  return model_feature(pdev->modelData, kFeatureInputSlot);
}

// Walks the options in list order and returns the first whose name or translation equals `name`
// exactly. Returns null when there is no feature or no match.
const OptionRecord* slot_named(const DriverPdev* pdev, const char* name) {
  const FeatureRecord* f = input_slots(pdev);
  for (const OptionRecord* o = f ? f->options.get() : nullptr; o; o = o->next.get()) {
    if (std::strcmp(text_or_empty(o->name), name) == 0) return o;
    if (o->translation && std::strcmp(o->translation.get(), name) == 0) return o;
  }
  return nullptr;
}

// The InputSlot option of a bin: by index for the model's own bins from
// `firstIndexedBin`, else the option whose own bin number is the bin.
const OptionRecord* slot_for_bin(const DriverPdev* pdev, DWORD bin, DWORD firstIndexedBin) {
  const FeatureRecord* f = input_slots(pdev);
  const int count = feature_option_count(f);
  // Example: PCL passes 270, so bin 271 with at least 16 options maps to option 271 - 256 = 15.
  // Bins from 256 up to the first indexed bin fall through to the bin-code match below.
  if (bin >= firstIndexedBin && bin < BIN_MODEL_FIRST + static_cast<DWORD>(count))
    return feature_option_at(f, static_cast<int>(bin - BIN_MODEL_FIRST));
  // Fallback: compares each option's bin code, taken from its name, with the bin and returns the
  // first that matches.
  for (const OptionRecord* o = f ? f->options.get() : nullptr; o; o = o->next.get())
    if (static_cast<DWORD>(input_slot_bin_code(text_or_empty(o->name))) == bin) return o;
  return nullptr;
}

// The tray the TrayFormTable assigns to the page's paper, as ANSI text.
bool tray_for_paper(const DriverPdev* pdev, std::string* tray) {
  std::vector<TrayFormEntry> entries;
  // No paper name, or a table that cannot be read, means no tray is assigned.
  if (!pdev->page.paperName[0] || !read_tray_form_entries(pdev->printer, entries)) return false;
  for (const TrayFormEntry& e : entries) {
    // Form names must match exactly, and the first matching entry wins.
    if (e.form != std::u16string(pdev->page.paperName)) continue;
    char ansi[128];
    // The tray name must fit a 128-byte ANSI buffer. A failed conversion ends the search rather
    // than trying later entries.
    if (WideCharToMultiByte(CP_ACP, 0, e.tray.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr) <= 0)
      return false;
    *tray = ansi;
    return true;
  }
  return false;
}

// Writes the ManualFeed True or False invocation only when the wanted state differs from
// JOB_MANUAL_FEED_ON or the mode forces it. Example: two manual pages in a row write True once.
// The flag is updated even when nothing was written or the write failed.
BOOL manual_feed(DriverPdev* pdev, bool on, WORD mode) {
  const FeatureRecord* f = model_feature(pdev->modelData, kFeatureManualFeed);
  const bool force = mode & PAGE_SETUP_FORCE_FEED;
  const bool isOn = pdev->jobFlags & JOB_MANUAL_FEED_ON;
  BOOL ok = TRUE;
  if (force || on != isOn) {
    // A model without the matching option writes nothing and still reports success.
    const OptionRecord* o = feature_option_by_name(f, on ? "True" : "False", nullptr);
    if (o) ok = write_code(pdev, o->code);
  }
  if (on) pdev->jobFlags |= JOB_MANUAL_FEED_ON;
  else pdev->jobFlags &= ~JOB_MANUAL_FEED_ON;
  return ok;
}

// choose_source sets at most one of the two members. Neither set means no source command beyond
// turning manual feed off.
struct SourceChoice {
  const OptionRecord* slot = nullptr;
  bool manual = false;
};

SourceChoice choose_source(const DriverPdev* pdev, WORD mode, DWORD firstIndexedBin) {
  const DEVMODEW& dm = pdev->settings.dm;
  SourceChoice c;
  // An explicit default source other than the form source goes through effective_bin. Otherwise
  // the tray comes from the TrayFormTable entry for the page's paper.
  if ((dm.dmFields & DM_DEFAULTSOURCE) && dm.dmDefaultSource != BIN_FORMSOURCE) {
    DWORD bin = effective_bin(pdev, mode);
    if (bin == BIN_MANUAL || bin == BIN_ENVMANUAL) c.manual = true;
    else c.slot = slot_for_bin(pdev, bin, firstIndexedBin);
    return c;
  }
  std::string tray;
  if (!tray_for_paper(pdev, &tray)) return c;
  // The literal tray name "Manual Feed" selects manual feed instead of an InputSlot option.
  if (tray == "Manual Feed") c.manual = true;
  else c.slot = slot_named(pdev, tray.c_str());
  return c;
}

// Source step shared by PCL and HBP; reports the chosen slot.
BOOL write_source(DriverPdev* pdev, WORD mode, DWORD firstIndexedBin, bool copiesEscape,
                  const OptionRecord** chosen) {
  // `*chosen` is cleared first, so callers see null whenever manual feed or no slot was chosen.
  SourceChoice c = choose_source(pdev, mode, firstIndexedBin);
  *chosen = nullptr;
  if (c.manual) return manual_feed(pdev, true, mode);
  // Manual feed is turned off before the slot's code is written, so a job leaving manual feed
  // first writes False and then the slot.
  BOOL ok = manual_feed(pdev, false, mode);
  if (!c.slot) return ok;
  *chosen = c.slot;
  // The write runs even when the manual-feed step failed, and both results are combined.
  ok = write_code(pdev, c.slot->code) && ok;
  if (copiesEscape) {
    // A slot whose name starts with "To" sets copiesEscape to 3; any other slot clears only bit 0.
    if (std::strncmp(text_or_empty(c.slot->name), "To", 2) == 0) pdev->copiesEscape = 3;
    else pdev->copiesEscape &= static_cast<BYTE>(~1);
  }
  return ok;
}

BOOL write_paper_size(DriverPdev* pdev, const OptionRecord* slot) {
  // The custom page size has its own command path and ignores the slot.
  if (pdev->page.paperIndex == kCustomPaperIndex) return write_custom_page_size(pdev);
  if (slot) {
    const InputSlotOption* s = as_input_slot(input_slots(pdev), slot);
    // A slot whose pageRegion is 0 suppresses the paper size command.
    if (s && s->pageRegion == 0) return TRUE;
  }
  const PaperOption* paper = geometry_paper(pdev, pdev->page);
  if (!paper) return TRUE;
  // In landscape the paper's region code is used when it is non-empty; otherwise, or upright, its
  // base code is used.
  if (pdev->landscapeSwap && paper->regionCode && paper->regionCode.get()[0])
    return write_code(pdev, paper->regionCode);
  return write_code(pdev, paper->base.code);
}

// 254 tenths of a millimetre make 720 decipoints. Example: 2100 gives MulDiv(2100, 720, 254) =
// 5953 after rounding.
LONG decipoints_of(LONG modelLength) {
  return MulDiv(model_to_tenths(modelLength), 720, 254);
}

}  // namespace

BOOL pcl_page_setup(DriverPdev* pdev, WORD mode) {
  const int turned = pdev_page_turned(pdev) ? 2 : 0;
  // The orientation value is 0 to 3: landscape adds 1 and a turned page adds 2.
  BOOL ok = escape_number(pdev, '&', 'l', (pdev->landscapeSwap ? 1 : 0) + turned, 'O');
  const OptionRecord* slot = nullptr;
  // With JOB_ORIENTATION_ONLY, pages other than the first repeat orientation and paper size but
  // skip media and source.
  bool skip = (pdev->jobFlags & JOB_ORIENTATION_ONLY) && mode != PAGE_SETUP_FIRST;
  if (!skip) {
    WORD media = media_of(pdev->settings);
    if (media < sizeof kMediaCommands / sizeof kMediaCommands[0])
      ok = output_write_string(pdev, kMediaCommands[media]) && ok;
    // 270 is the first bin indexed into the InputSlot options for PCL, and PCL also updates
    // copiesEscape.
    ok = write_source(pdev, mode, 270, true, &slot) && ok;
  }
  ok = write_paper_size(pdev, slot) && ok;
  // A user-defined size also gets its dimensions in decipoints, exchanged in landscape so they
  // follow the printed orientation.
  if (pdev->settings.dm.dmPaperSize == DMPAPER_USER) {
    LONG w = decipoints_of(pdev->page.width), h = decipoints_of(pdev->page.height);
    if (pdev->landscapeSwap) std::swap(w, h);
    ok = escape_two_numbers(pdev, '&', 'f', w, 'g', h, 'F') && ok;
  }
  return ok;
}

BOOL hbp_page_setup(DriverPdev* pdev, WORD mode) {
  const OptionRecord* slot = nullptr;
  // HBP indexes bins from 259 and leaves copiesEscape alone. Media is sent separately by
  // hbp_page_parameters.
  BOOL ok = write_source(pdev, mode, 259, false, &slot);
  return write_paper_size(pdev, slot) && ok;
}
