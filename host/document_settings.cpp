// Building a document's settings record from the printer's.
#include "host/document_settings.h"

#include <vector>

#include "common/model/model_data.h"
#include "common/settings/devmode_check.h"
#include "common/settings/devmode_defaults.h"
#include "common/settings/devmode_merge.h"
#include "common/settings/metric_locale.h"
#include "common/settings/sheet_state.h"
#include "host/job_settings.h"
#include "spooler/winspool.h"

namespace {

// The stored record of a level (9 the user's, 8 the printer's), checked.
std::vector<BYTE> stored_record(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  GetPrinterW(printer, level, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_8W)) return {};
  std::vector<BYTE> buf(needed);
  if (!GetPrinterW(printer, level, buf.data(), needed, &needed)) return {};
  const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_8W*>(buf.data())->pDevMode;
  if (!dm) return {};
  const BYTE* start = reinterpret_cast<const BYTE*>(dm);
  if (start < buf.data() || start >= buf.data() + buf.size()) return {};
  const std::size_t avail = static_cast<std::size_t>(buf.data() + buf.size() - start);
  if (avail < kDevmodeMinPublicSize) return {};
  const std::size_t size = static_cast<std::size_t>(dm->dmSize) + dm->dmDriverExtra;
  if (size > avail) return {};
  DevmodeBytesInfo info = inspect_devmode_bytes(start, size);
  if (info.kind != DevmodeBytesKind::Own && info.kind != DevmodeBytesKind::Foreign) return {};
  return std::vector<BYTE>(start, start + size);
}

// The resolutions the model's Resolution options name, "300, 600 dpi".
std::string offered_resolutions(const ModelData* model) {
  std::string list;
  const FeatureRecord* f = model_feature(model, kFeatureResolution);
  for (int i = 0; i < feature_option_count(f); ++i) {
    const std::int32_t dpi = name_leading_number(feature_option_at(f, i)->name.get());
    if (dpi <= 0) continue;
    list += (list.empty() ? "" : ", ") + std::to_string(dpi);
  }
  return list.empty() ? std::to_string(model_default_resolution(model)) + " dpi" : list + " dpi";
}

// A resolution the model does not offer would be replaced by its default
// inside the driver, so the job would not be what was asked: refused here.
bool resolution_offered(const DriverDevmode& record, const ModelData* model, std::string* error) {
  const int dpi = record.dm.dmPrintQuality;
  if (model_offers_resolution(model, dpi) || dpi == model_default_resolution(model)) return true;
  *error = "resolution " + std::to_string(dpi) + " dpi is not offered by this printer's model; it offers " +
           offered_resolutions(model);
  return false;
}

}  // namespace

std::u16string printer_model_path(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buf(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buf.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
  return info->pDataFile ? info->pDataFile : u"";
}

namespace {

// Without a usable model the interface module builds no settings; the job
// then starts from the defaults of a model without options.
void model_less_defaults(HANDLE printer, const std::u16string& printer_name, DriverDevmode* out) {
  build_default_devmode(out, printer_name.c_str(), nullptr, user_locale_is_metric(), printer);
  std::vector<BYTE> record = stored_record(printer, 8);
  if (!record.empty()) merge_devmode(out, reinterpret_cast<const DEVMODEW*>(record.data()), nullptr, printer);
}

}  // namespace

bool document_settings(HANDLE printer, const std::u16string& printer_name, const std::vector<std::string>& settings,
                       DriverDevmode* out, std::string* error) {
  // The record an application gets from the interface module for the
  // printer's defaults.
  SheetState* state = create_sheet_state(printer, nullptr);
  if (state != nullptr) *out = state->settings;
  else model_less_defaults(printer, printer_name, out);
  const ModelData* model = state != nullptr ? state->model : nullptr;
  bool ok = true;
  for (const std::string& s : settings)
    if (ok && !apply_setting(out, s, error)) ok = false;
  if (ok && model) ok = resolution_offered(*out, model, error);
  destroy_sheet_state(state);
  return ok;
}
