// DevQueryPrintEx's checks; see job_check.h.
#include "common/capabilities/job_check.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/capabilities/message_format.h"
#include "common/capabilities/working_record.h"
#include "common/settings/devmode_copy.h"
#include "common/settings/option_rules.h"
#include "common/settings/paper_lookup.h"
#include "common/settings/printer_info.h"
#include "common/settings/printer_settings.h"
#include "common/settings/resource_text.h"
#include "common/settings/tray_form_table.h"
#include "kernel/codepage.h"
#include "kernel/strings.h"

namespace {

// Means "no option". Lookups return it when nothing matches and selections_agree skips it; it is
// 255 so that it fits the BYTE selections.
constexpr BYTE kNoOption = 255;

// Reports message `id` and refuses the job.
BOOL refuse(DEVQUERYPRINT_INFO* q, HMODULE strings, UINT id, LPCWSTR paperName = nullptr) {
  // With no error buffer the cap is 0, so format_message only measures and cchNeeded still gets
  // the full length.
  const DWORD cap = q->pszErrorStr ? q->cchErrorStr : 0;
  // Only the tray/form message names the paper, through a format loaded from the string table; the
  // others use "%!" with the message id, which inserts that string resource whole.
  if (id == IDS_JOB_TRAY_FORM) {
    WCHAR format[65] = {};
    load_resource_text(strings, id, format, 65);
    const MessageArg args[] = {MessageArg::string(paperName), MessageArg::string(u"")};
    q->cchNeeded = format_message(strings, format, args, q->pszErrorStr, cap);
  } else {
    const MessageArg args[] = {MessageArg::value(id)};
    q->cchNeeded = format_message(strings, u"%!", args, q->pszErrorStr, cap);
  }
  return FALSE;
}

UINT message_of(WorkingRecordError e) {
  switch (e) {
    case WorkingRecordError::NoModel: return IDS_JOB_NO_MODEL;
    case WorkingRecordError::NoMemory: return IDS_JOB_NO_MEMORY;
    default: return IDS_JOB_NOT_MERGED;
  }
}

// The job's own record in the driver's layout: its public and private
// bytes as far as it has them, the rest zero.
void job_record(const DEVMODEW* job, DriverDevmode* out) {
  // Zeroing first leaves each byte the job's record lacks at zero; the header takes the driver's
  // sizes, so copy_devmode treats the destination as a full driver record.
  std::memset(out, 0, sizeof *out);
  out->dm.dmSpecVersion = kDevmodeSpecVersion;
  out->dm.dmDriverVersion = kDevmodeDriverVersion;
  out->dm.dmSize = kDevmodePublicSize;
  out->dm.dmDriverExtra = kDevmodePrivateSize;
  copy_devmode(job, &out->dm);
}

bool tray_form_allows(HANDLE printer, const WCHAR* paper) {
  std::vector<TrayFormEntry> entries;
  // If the tray-form table cannot be read, any paper passes; otherwise some entry's form must
  // equal the paper's name.
  if (!read_tray_form_entries(printer, entries)) return true;
  for (const TrayFormEntry& e : entries)
    if (e.form == paper) return true;
  return false;
}

// TRUE when the printer's own default record has `paperSize`, or cannot
// be read.
bool printer_default_paper_is(HANDLE printer, short paperSize) {
  const std::vector<BYTE> info = read_printer_info(printer, 2);
  if (info.size() < sizeof(PRINTER_INFO_2W)) return true;
  const DEVMODEW* dm = record_within(info, reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode);
  // A missing default record passes as well.
  return dm == nullptr || dm->dmPaperSize == paperSize;
}

// 0 when the paper and source fit, else the message.
UINT check_paper(const DEVQUERYPRINT_INFO* q, const WorkingRecord& work, DriverDevmode* job, PaperInfo* paper) {
  // The lookup fills `paper` from the job's own record. A user-defined size and an unknown paper
  // are refused before the source is considered.
  const int found = lookup_paper(job, work.model(), paper);
  if (found == kPaperUserSize) return IDS_JOB_USER_SIZE;
  if (found == kPaperNotFound) return IDS_JOB_UNKNOWN_PAPER;
  const DEVMODEW& merged = work.record()->dm;
  // When the merged record sets a source other than DMBIN_FORMSOURCE, the source decides the
  // check; otherwise the printer's tray-form table does.
  if ((merged.dmFields & DM_DEFAULTSOURCE) && merged.dmDefaultSource != DMBIN_FORMSOURCE) {
    const short source = merged.dmDefaultSource;
    if (source == DMBIN_MANUAL || source == DMBIN_ENVMANUAL)
      // The lookup marks a paper that a PageSize option bears as a printer form.
      return paper->flags == kPaperFlagPrinterForm ? 0 : IDS_JOB_SOURCE_PAPER;
    // Any other fixed source passes only when the printer's default record has the job's paper
    // size.
    return printer_default_paper_is(q->hPrinter, job->dm.dmPaperSize) ? 0 : IDS_JOB_TRAY_FORM;
  }
  return tray_form_allows(q->hPrinter, paper->name) ? 0 : IDS_JOB_TRAY_FORM;
}

int option_position(const FeatureRecord* f, const char* name) {
  int position = -1;
  // The position comes from feature_option_by_name; no match gives kNoOption.
  return feature_option_by_name(f, name, &position) ? position : kNoOption;
}

int resolution_position(const ModelData* model, int dpi) {
  const FeatureRecord* f = model_feature(model, kFeatureResolution);
  // `index` counts only options with a positive leading number, so positions follow the same order
  // as the resolution list that device_capabilities reports.
  int index = 0;
  for (int i = 0; i < feature_option_count(f); ++i) {
    const int r = name_leading_number(text_or_empty(feature_option_at(f, i)->name));
    if (r <= 0) continue;
    if (r == dpi) return index;
    ++index;
  }
  return kNoOption;
}

int form_position(const ModelData* model, const WCHAR* form) {
  const FeatureRecord* f = model_feature(model, kFeaturePageSize);
  for (int i = 0; i < feature_option_count(f); ++i) {
    const OptionRecord* o = feature_option_at(f, i);
    // Both the option's name and its translation are converted through the ANSI code page and
    // compared with the form. Empty texts are skipped, and a text too long for 64 wide characters
    // fails the conversion and cannot match.
    for (const char* text : {text_or_empty(o->name), o->translation ? o->translation.get() : ""}) {
      WCHAR wide[64];
      if (*text && MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 64) > 0 && kl_wcscmp(wide, form) == 0) return i;
    }
  }
  return kNoOption;
}

// Sets the selection of canonical feature `index`, when the model has it.
void select(const ModelData* model, BYTE* selections, unsigned index, int option) {
  const FeatureRecord* f = model_feature(model, index);
  // Installable features and features whose group position lies outside the selection array are
  // left unset.
  if (f && !f->installable && f->groupPosition < kOptionSelectionCount)
    selections[f->groupPosition] = static_cast<BYTE>(option);
}

// The record's public fields as option selections.
void map_public_fields(const ModelData* model, DriverDevmode* record) {
  const DEVMODEW& dm = record->dm;
  BYTE* s = record->priv.optionSelections;
  if (dm.dmFields & DM_COLLATE)
    select(model, s, kFeatureCollate,
           option_position(model_feature(model, kFeatureCollate), dm.dmCollate == 1 ? "True" : "False"));
  if (dm.dmFields & DM_DUPLEX) {
    // A dmDuplex of 3 or 2 picks the tumble or no-tumble option; any other value picks "None".
    const char* name = dm.dmDuplex == 3 ? "DuplexTumble" : dm.dmDuplex == 2 ? "DuplexNoTumble" : "None";
    select(model, s, kFeatureDuplex, option_position(model_feature(model, kFeatureDuplex), name));
  }
  if (dm.dmFields & DM_PRINTQUALITY)
    select(model, s, kFeatureResolution, resolution_position(model, dm.dmPrintQuality));
  if (dm.dmFields & DM_FORMNAME) select(model, s, kFeaturePageSize, form_position(model, dm.dmFormName));
  if (dm.dmFields & DM_DEFAULTSOURCE) {
    const int source = static_cast<WORD>(dm.dmDefaultSource);
    // Only source values of 256 and above select a model tray, by their low byte (e.g. 258 selects
    // input-slot option 2); lower values become kNoOption.
    select(model, s, kFeatureInputSlot, source >= 256 ? (source & 0xFF) : kNoOption);
  }
}

// TRUE when no selection conflicts with another or with the installed
// options; a printer without its settings passes.
bool selections_agree(HANDLE printer, const ModelData* model, DriverDevmode* record) {
  PrinterSettings settings{};
  // If the printer's settings cannot be read, this returns true before the record's selections are
  // changed.
  if (!read_printer_settings(printer, model, nullptr, SettingsBuilder::Interface, &settings)) return true;
  // Writes into the working record, so the check runs on the merged selections updated by the
  // job's public fields.
  map_public_fields(model, record);
  const BYTE* user = record->priv.optionSelections;
  for (int f = 0; f < model_feature_count(model); ++f) {
    const FeatureRecord* feature = model_feature_at(model, f);
    if (feature->installable || feature->groupPosition >= kOptionSelectionCount) continue;
    const BYTE option = user[feature->groupPosition];
    if (option == kNoOption) continue;
    // Each selected option is checked against the others and the installed options; any nonzero
    // result from conflict_search refuses the job.
    if (conflict_search(model, settings.installedOptions, user, f, option) != 0) return false;
  }
  return true;
}

bool resolution_offered(const ModelData* model, const DEVMODEW* job) {
  // A record too short to hold dmPrintQuality passes, as does one without the field or with a
  // value of zero or less.
  if (job->dmSize < offsetof(DEVMODEW, dmPrintQuality) + sizeof job->dmPrintQuality) return true;
  if (!(job->dmFields & DM_PRINTQUALITY) || job->dmPrintQuality <= 0) return true;
  // Accepted when the model lists the resolution or it equals the model's default resolution.
  return model_offers_resolution(model, job->dmPrintQuality) || job->dmPrintQuality == model_default_resolution(model);
}

// The paper lookup names the job's paper in its own record, as far as its
// public part reaches.
void write_form_name(DEVMODEW* job, const WCHAR* name) {
  // Written only when the job's record reaches past dmFormName; lstrcpynW truncates to CCHFORMNAME
  // and terminates.
  if (job->dmSize < offsetof(DEVMODEW, dmFormName) + sizeof job->dmFormName) return;
  lstrcpynW(job->dmFormName, name, CCHFORMNAME);
}

}  // namespace

BOOL check_job(DEVQUERYPRINT_INFO* query, HMODULE strings) {
  if (query == nullptr) return FALSE;
  // A job with no settings record passes without any check.
  if (query->pDevMode == nullptr) return TRUE;
  WorkingRecord work;
  const WorkingRecordError built = work.build(query->hPrinter, nullptr, query->pDevMode, strings);
  if (built != WorkingRecordError::None) return refuse(query, strings, message_of(built));

  DriverDevmode job;
  // The paper lookup reads the job's own record, padded to the driver's layout, not the merged
  // one.
  job_record(query->pDevMode, &job);
  PaperInfo paper{};
  const UINT paper_message = check_paper(query, work, &job, &paper);
  // The form name is written back before any paper refusal, so the caller's record changes even
  // when the job is refused.
  if (job.dm.dmFields & DM_PAPERSIZE) write_form_name(query->pDevMode, job.dm.dmFormName);
  if (paper_message) return refuse(query, strings, paper_message, paper.name);
  // The option check uses the merged working record, with the job's public fields mapped over it.
  if (!selections_agree(query->hPrinter, work.model(), work.record())) return refuse(query, strings, IDS_JOB_CONFLICT);
  if (!resolution_offered(work.model(), query->pDevMode)) return refuse(query, strings, IDS_JOB_RESOLUTION);
  return TRUE;
}
