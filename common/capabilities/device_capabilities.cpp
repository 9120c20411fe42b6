// DrvDeviceCapabilities: one handler per capability, found in a table.
#include "common/capabilities/device_capabilities.h"

#include <cstring>

#include "common/capabilities/paper_entries.h"
#include "common/capabilities/working_record.h"
#include "common/settings/metric_locale.h"
#include "common/settings/model_defaults.h"
#include "common/settings/printer_data_values.h"
#include "common/settings/resource_text.h"
#include "spooler/winddiui.h"

namespace {

// Everything a handler reads, built once per call from the working record; `output` may be null,
// and then list handlers only count.
struct Query {
  const ModelData* model;
  const DriverDevmode* record;
  void* output;
  HMODULE strings;
  HANDLE printer;
};

using Handler = DWORD (*)(const Query&);

// Writes `name` into a fixed slot of `width` characters, zero-padded; a
// name that fills the slot keeps no terminator.
void put_fixed_name(WCHAR* slot, int width, HMODULE strings, UINT id) {
  // The text starts zeroed, so an id of 0 or a failed load leaves the whole slot zero.
  WCHAR text[256] = {};
  if (id != 0) load_resource_text(strings, id, text, 256);
  std::memset(slot, 0, sizeof(WCHAR) * static_cast<size_t>(width));
  for (int i = 0; i < width && text[i] != 0; ++i) slot[i] = text[i];
}

DWORD paper_codes(const Query& q) {
  // Paper entries come from the Paper feature when the model has one, else from PageSize (see
  // paper_entry_feature).
  const FeatureRecord* f = paper_entry_feature(q.model);
  const int n = feature_option_count(f);
  if (q.output)
    for (int k = 0; k < n; ++k)
      static_cast<WORD*>(q.output)[k] = static_cast<WORD>(paper_entry_code(q.model, feature_option_at(f, k)));
  return static_cast<DWORD>(n);
}

DWORD paper_sizes(const Query& q) {
  const FeatureRecord* f = paper_entry_feature(q.model);
  // Size k is taken from PageSize option k, the same position as paper entry k; an entry that is
  // neither the user size nor a paper option stays {0, 0}.
  const FeatureRecord* sizes = model_feature(q.model, kFeaturePageSize);
  const int n = feature_option_count(f);
  if (q.output) {
    auto* out = static_cast<POINT*>(q.output);
    for (int k = 0; k < n; ++k) {
      out[k] = POINT{0, 0};
      if (paper_entry_code(q.model, feature_option_at(f, k)) == DMPAPER_USER) {
        // The user-defined size comes from the working record's custom width and height, not from
        // the model.
        out[k] = POINT{q.record->priv.customPaperWidth, q.record->priv.customPaperHeight};
      } else if (const PaperOption* p = as_paper(sizes, feature_option_at(sizes, k))) {
        // Model lengths in micrometres divided by 100 give tenths of a millimetre; e.g. 210000
        // becomes 2100.
        out[k] = POINT{model_length_um(p->width) / 100, model_length_um(p->height) / 100};
      }
    }
  }
  return static_cast<DWORD>(n);
}

DWORD paper_names(const Query& q) {
  const FeatureRecord* f = paper_entry_feature(q.model);
  const int n = feature_option_count(f);
  if (q.output)
    for (int k = 0; k < n; ++k)
      put_fixed_name(static_cast<WCHAR*>(q.output) + k * CCHPAPERNAME, CCHPAPERNAME, q.strings,
                     paper_name_string_id(text_or_empty(feature_option_at(f, k)->name)));
  return static_cast<DWORD>(n);
}

// The installed accessories, refreshed from the printer data as the tray
// pages keep them.
DWORD accessories(const Query& q) {
  DWORD acc = 0;
  // Only the low 16 bits of the printer's ACC value are used; without that value the record's own
  // accessories answer.
  if (get_printer_dword(q.printer, u"ACC", &acc)) return acc & 0xFFFF;
  return q.record->priv.accessories;
}

// Calls `each(i, option)` for every offered tray; returns how many.
template <class Fn>
DWORD for_each_offered_tray(const Query& q, Fn each) {
  const FeatureRecord* slots = model_feature(q.model, kFeatureInputSlot);
  const DWORD acc = accessories(q);
  DWORD count = 0;
  for (int i = 0; i < feature_option_count(slots); ++i) {
    // A skipped tray is not counted, so output slots are packed: if trays 0, 1 and 3 are offered
    // they are written at 0, 1 and 2, and the slot index differs from the option index.
    if (!tray_offered(q.record->priv.trayCaps, acc, i)) continue;
    each(count, feature_option_at(slots, i));
    ++count;
  }
  return count;
}

DWORD bins(const Query& q) {
  return for_each_offered_tray(q, [&](DWORD k, const OptionRecord* o) {
    // Each code comes from the option name through input_slot_bin_code, narrowed to a WORD.
    if (q.output) static_cast<WORD*>(q.output)[k] = static_cast<WORD>(input_slot_bin_code(text_or_empty(o->name)));
  });
}

DWORD bin_names(const Query& q) {
  return for_each_offered_tray(q, [&](DWORD k, const OptionRecord* o) {
    if (q.output)
      put_fixed_name(static_cast<WCHAR*>(q.output) + k * CCHBINNAME, CCHBINNAME, q.strings,
                     bin_name_string_id(text_or_empty(o->name)));
  });
}

DWORD resolutions(const Query& q) {
  const FeatureRecord* f = model_feature(q.model, kFeatureResolution);
  auto* out = static_cast<LONG*>(q.output);
  DWORD n = 0;
  for (int i = 0; i < feature_option_count(f); ++i) {
    // Only options whose name has a positive leading number count; that number is written as both
    // values of the pair, so n results need 2n LONGs.
    const LONG r = name_leading_number(text_or_empty(feature_option_at(f, i)->name));
    if (r <= 0) continue;
    if (out) out[2 * n] = out[2 * n + 1] = r;
    ++n;
  }
  // With no numeric option, the model's default resolution is reported as one pair, so the count
  // is never zero.
  if (n == 0) {
    if (out) out[0] = out[1] = model_default_resolution(q.model);
    n = 1;
  }
  return n;
}

DWORD fields(const Query& q) { return q.record->dm.dmFields; }
// Both extents are fixed values, the same for every model and record.
DWORD min_extent(const Query&) { return 0x048802BB; }
DWORD max_extent(const Query&) { return 0x0FE0086F; }

DWORD duplex(const Query& q) {
  // Reports 1 when the model has a Duplex feature or the record's printer caps have the PCAPS_0800
  // bit.
  return model_feature(q.model, kFeatureDuplex) != nullptr || (q.record->priv.printerCaps & PCAPS_0800) ? 1 : 0;
}

DWORD public_size(const Query&) { return kDevmodePublicSize; }
DWORD private_size(const Query&) { return kDevmodePrivateSize; }
DWORD spec_version(const Query&) { return kDevmodeSpecVersion; }
DWORD driver_version(const Query&) { return kDevmodeDriverVersion; }

DWORD file_dependencies(const Query& q) {
  // There are no dependent files: an empty string when a buffer is given, and a count of 0.
  if (q.output) *static_cast<WCHAR*>(q.output) = 0;
  return 0;
}

DWORD truetype(const Query& q) { return (q.record->dm.dmFields & DM_TTOPTION) ? DCTT_DOWNLOAD | DCTT_SUBDEV : 0; }
// 90 when the record's PRIV_LANDSCAPE_MINUS90 flag is set, otherwise 270.
DWORD orientation(const Query& q) { return (q.record->priv.privFlags & PRIV_LANDSCAPE_MINUS90) ? 90 : 270; }

DWORD copies(const Query& q) {
  const DWORD caps = q.record->priv.printerCaps;
  // 99 only when both caps bits are set; either one alone gives 999.
  return (caps & PCAPS_8000) && (caps & PCAPS_0002) ? 99 : 999;
}

// The answer depends only on whether the record's scale is at most 100.
DWORD bin_adjust(const Query& q) { return q.record->dm.dmScale <= 100 ? 257 : 2; }
DWORD one(const Query&) { return 1; }

DWORD print_rate(const Query& q) {
  const DWORD rate = q.model->printRate;
  // The model packs two rates into one DWORD: the low half answers in a metric user locale and the
  // high half otherwise.
  return user_locale_is_metric() ? (rate & 0xFFFF) : (rate >> 16);
}

// Stapling is reported only when the low byte of internalInfo is exactly 2.
DWORD staple(const Query& q) { return (q.record->priv.internalInfo & 0xFF) == 2 ? 1 : 0; }
DWORD color_device(const Query& q) { return (q.record->dm.dmFields & DM_COLOR) ? 1 : 0; }

struct CapabilityHandler {
  WORD capability;
  Handler handler;
};

// Searched in order and the first match wins. DC_MEDIAREADY reuses the paper names, both
// print-rate queries share one handler, and any capability not listed fails.
constexpr CapabilityHandler kHandlers[] = {
    {DC_FIELDS, fields},
    {DC_PAPERS, paper_codes},
    {DC_PAPERSIZE, paper_sizes},
    {DC_PAPERNAMES, paper_names},
    {DC_MEDIAREADY, paper_names},
    {DC_MINEXTENT, min_extent},
    {DC_MAXEXTENT, max_extent},
    {DC_BINS, bins},
    {DC_BINNAMES, bin_names},
    {DC_DUPLEX, duplex},
    {DC_SIZE, public_size},
    {DC_EXTRA, private_size},
    {DC_VERSION, spec_version},
    {DC_DRIVER, driver_version},
    {DC_ENUMRESOLUTIONS, resolutions},
    {DC_FILEDEPENDENCIES, file_dependencies},
    {DC_TRUETYPE, truetype},
    {DC_ORIENTATION, orientation},
    {DC_COPIES, copies},
    {DC_BINADJUST, bin_adjust},
    {DC_COLLATE, one},
    {DC_PRINTRATEUNIT, one},
    {DC_PRINTRATE, print_rate},
    {DC_PRINTRATEPPM, print_rate},
    {DC_STAPLE, staple},
    {DC_COLORDEVICE, color_device},
};

Handler find_handler(WORD capability) {
  for (const CapabilityHandler& h : kHandlers)
    if (h.capability == capability) return h.handler;
  return nullptr;
}

}  // namespace

DWORD device_capabilities(HANDLE printer, LPCWSTR deviceName, WORD capability, void* output,
                          const DEVMODEW* devmode, HMODULE strings) {
  // The handler is looked up before the working record is built, so an unanswered capability never
  // loads the model.
  const Handler handler = find_handler(capability);
  if (!handler) return kCapabilityFailed;
  WorkingRecord work;
  // Every build error collapses into the same kCapabilityFailed result.
  if (work.build(printer, deviceName, devmode, strings) != WorkingRecordError::None) return kCapabilityFailed;
  return handler(Query{work.model(), work.record(), output, strings, printer});
}
