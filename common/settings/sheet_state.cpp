// Building and destroying the SheetState; see sheet_state.h.
#include "common/settings/sheet_state.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/model/model_cache.h"
#include "common/settings/default_record_repair.h"
#include "common/settings/devmode_defaults.h"
#include "common/settings/devmode_merge.h"
#include "common/settings/driver_names.h"
#include "common/settings/file_list.h"
#include "common/settings/metric_locale.h"
#include "common/settings/printer_forms.h"
#include "common/settings/printer_info.h"
#include "common/settings/processor_block.h"
#include "common/settings/record_printer_data.h"
#include "kernel/environment.h"
#include "kernel/memory.h"
#include "kernel/strings.h"
#include "spooler/winspool.h"

namespace {

constexpr WCHAR kFallbackHelpFile[] = u"\\pscript.hlp";
constexpr WORD kDuplexRequest = 0x100;

// A heap copy of `text` (NULL stays NULL).
LPWSTR heap_copy(HANDLE heap, LPCWSTR text) {
  // Copies the terminator too; it returns NULL when the allocation fails, and the copy is freed
  // only when the whole heap is destroyed.
  if (text == nullptr) return nullptr;
  const size_t bytes = (std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR);
  auto* copy = static_cast<LPWSTR>(HeapAlloc(heap, 0, bytes));
  if (copy != nullptr) std::memcpy(copy, text, bytes);
  return copy;
}

// The state lives inside its own private heap, so HeapDestroy frees the state and every heap_copy
// string at once; the zeroed allocation leaves all other fields zero or NULL.
SheetState* new_state(HANDLE printer) {
  HANDLE heap = HeapCreate(0, kSheetHeapInitialSize, 0);
  if (heap == nullptr) return nullptr;
  auto* state = static_cast<SheetState*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(SheetState)));
  if (state == nullptr) {
    HeapDestroy(heap);
    return nullptr;
  }
  // Both self-pointers are what sheet_state_valid checks.
  state->selfCheckFirst = state;
  state->selfCheckLast = state;
  state->printer = printer;
  state->heap = heap;
  state->pendingWatermark = -1;
  return state;
}

// The driver's help file, or the driver directory's generic one.
std::u16string help_file(HANDLE printer) {
  // Uses the driver's level-3 help file when it is non-empty, else the generic file in the driver
  // directory; if that directory cannot be read, the result is empty.
  const std::vector<BYTE> info = read_driver_info(printer, 3);
  if (info.size() >= sizeof(DRIVER_INFO_3W)) {
    LPCWSTR help = reinterpret_cast<const DRIVER_INFO_3W*>(info.data())->pHelpFile;
    if (help != nullptr && help[0] != 0) return help;
  }
  WCHAR folder[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), sizeof folder, &needed))
    return {};
  return std::u16string(folder) + kFallbackHelpFile;
}

// Step 4: what the state keeps of the printer's information.
void take_printer_info(SheetState* s, const PRINTER_INFO_2W& info) {
  s->driverName = heap_copy(s->heap, info.pDriverName);
  s->portName = heap_copy(s->heap, info.pPortName);
  const std::u16string help = help_file(s->printer);
  s->helpFile = heap_copy(s->heap, help.c_str());
  s->ownProcessor = is_own_print_processor(info.pPrintProcessor, info.pPortName);
}

// Steps 5 to 7: the working record.
void build_settings(SheetState* s, const std::vector<BYTE>& level2, const DEVMODEW* incoming, HMODULE strings) {
  const auto& info = *reinterpret_cast<const PRINTER_INFO_2W*>(level2.data());
  const DevmodeDefaultsInput input{info.pDriverName, s->model, user_locale_is_metric(), s->printer,
                                   nullptr,          strings,  FALSE};
  // Layers the record: built defaults first, then the stored record only when its driver version
  // matches; the incoming record is merged only in that case and when repair did not replace the
  // default record.
  build_default_devmode(&s->settings, input);
  const DEVMODEW* stored = record_within(level2, info.pDevMode);
  if (stored != nullptr && stored->dmDriverVersion == kDevmodeDriverVersion) {
    merge_devmode(&s->settings, stored, s->model, s->printer);
    if (!s->defaultRecordReplaced && incoming != nullptr) merge_devmode(&s->settings, incoming, s->model, s->printer);
  }
  // The printer data is applied after the merges, so its values override them; the processor block
  // is synced last.
  apply_printer_data(s->printer, s->settings.priv);
  sync_processor_block(&s->settings);
}

// Step 8: the file-list names and the atom name.
void read_file_names(SheetState* s) {
  std::u16string list;
  // Without a file-list path every name keeps its zeroed state.
  if (!printer_file_list_path(s->printer, list)) return;
  read_file_list_value(list.c_str(), FileListKey::WatermarkInformation, s->watermarkFile);
  read_file_list_value(list.c_str(), FileListKey::COptionInformation, s->commandOptionFile);
  read_file_list_value(list.c_str(), FileListKey::DefaultInformation, s->defaultsFile);
  read_file_list_value(list.c_str(), FileListKey::ExDefaultInformation, s->modelDefaultsFile);
  read_file_list_value(list.c_str(), FileListKey::PrinterInformation, s->printerInfoFile);
  std::u16string dataFile;
  model_atom_name(printer_data_file(s->printer, dataFile) ? dataFile.c_str() : nullptr, s->atomName);
}

// Step 9: a printer that does not use the package's processor asks
// nothing of it.
void clear_processor_requests(DriverDevmode& record) {
  ProcessorBlock& block = record.priv.processor;
  block.duplexMode &= static_cast<WORD>(~kDuplexRequest);
  block.processorName[0] = 0;
  block.useProcessor = 0;
  block.pagesPerSheet = 0;
}

// Counts only the feature's options whose name is non-empty.
int named_option_count(const ModelData* model, unsigned feature) {
  const FeatureRecord* f = model_feature(model, feature);
  int count = 0;
  for (int i = 0; i < feature_option_count(f); ++i)
    if (text_or_empty(feature_option_at(f, i)->name)[0] != 0) ++count;
  return count;
}

// Step 13: the names the print log carries.
void fill_print_log(DriverDevmode& record) {
  WCHAR computer[33] = {};
  DWORD size = 33;
  // Each name is copied only when the call succeeds; otherwise the field keeps its value.
  if (GetComputerNameW(computer, &size)) lstrcpynW(record.priv.printLogItem4, computer, 33);
  WCHAR user[64] = {};
  size = 64;
  if (GetUserNameW(user, &size)) lstrcpynW(record.priv.processor.printLogUser, user, 64);
}

void keep_printer_settings(SheetState* s, const PrinterSettings& read) {
  // After the copy, the language index, version and size are overwritten with this state's fixed
  // values.
  std::memcpy(&s->printerSettings, &read, sizeof read);
  s->printerSettings.languageIndex = 0;
  s->printerSettings.version = kPrinterSettingsVersion;
  s->printerSettings.size = kPrinterSettingsSize;
}

SheetState* abandon(SheetState* s) {
  // Releases the model and destroys the heap holding `s`, so the caller returns NULL and never
  // touches `s` again.
  destroy_sheet_state(s);
  return nullptr;
}

}  // namespace

void model_atom_name(LPCWSTR modelPath, WCHAR (&out)[MAX_PATH]) {
  if (modelPath == nullptr || modelPath[0] == 0) {
    lstrcpynW(out, kAtomFallback, MAX_PATH);
    return;
  }
  // Keeps the file name after the last backslash up to its first dot: a path ending in model.dat
  // gives kAtomPrefix followed by "model". A name that starts with a dot is kept whole.
  std::u16string name = modelPath;
  const size_t slash = name.find_last_of(u'\\');
  if (slash != std::u16string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find(u'.');
  if (dot != std::u16string::npos && dot > 0) name.resize(dot);
  lstrcpynW(out, (std::u16string(kAtomPrefix) + name).c_str(), MAX_PATH);
}

SheetState* create_sheet_state(HANDLE printer, const DEVMODEW* incoming, HMODULE strings) {
  SheetState* s = new_state(printer);
  if (s == nullptr) return nullptr;
  std::u16string modelPath;
  // A model is required; any failure after new_state goes through abandon, which releases what was
  // taken.
  if (printer_data_file(printer, modelPath)) s->model = model_cache_acquire(modelPath.c_str(), true, nullptr);
  if (s->model == nullptr) return abandon(s);
  // The repair runs before the level-2 information is read, and its result decides whether the
  // incoming record is merged.
  s->defaultRecordReplaced = repair_default_record(printer, s->model, strings);
  const std::vector<BYTE> level2 = read_printer_info(printer, 2);
  if (level2.size() < sizeof(PRINTER_INFO_2W)) return abandon(s);
  take_printer_info(s, *reinterpret_cast<const PRINTER_INFO_2W*>(level2.data()));
  build_settings(s, level2, incoming, strings);
  read_file_names(s);
  if (!s->ownProcessor) clear_processor_requests(s->settings);
  s->multiplePageCount = named_option_count(s->model, kFeatureMultiplePage);
  s->hrcCount = named_option_count(s->model, kFeatureHRC);
  s->paperLookup = lookup_paper(&s->settings, s->model, &s->paper);
  add_model_forms(printer, s->model);
  fill_print_log(s->settings);
  PrinterSettings read{};
  read_printer_settings(printer, s->model, strings, SettingsBuilder::Interface, &read);
  keep_printer_settings(s, read);
  return s;
}

BOOL sheet_state_valid(const SheetState* state) {
  return state != nullptr && state->selfCheckFirst == state && state->selfCheckLast == state;
}

void destroy_sheet_state(SheetState* state) {
  if (state == nullptr) return;
  if (state->model != nullptr) model_cache_release(state->model);
  // The state itself lives in this heap, so `state` is invalid once it returns.
  HeapDestroy(state->heap);
}
