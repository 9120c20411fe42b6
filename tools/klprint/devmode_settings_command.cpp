// klprint devmode defaults [--printer NAME] [-o FILE]
//   writes (with -o) or shows the effective default record of a printer:
//   the defaults of its model and defaults file, its stored default record,
//   its printer data. Without --printer, the built-in default printer
//   (added on first use).
// klprint devmode merge FILE [--printer NAME]
//   shows the record FILE merged over that default record.
// Both print the record field by field. Exit codes: 0 done; 1 a printer,
// model or file problem; 2 a bad command line.
#include "devmode_settings_command.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/model/model_loader.h"
#include "common/settings/devmode_check.h"
#include "common/settings/devmode_merge.h"
#include "devmode_fields.h"
#include "file_bytes.h"
#include "kernel/errors.h"
#include "kernel/strings.h"
#include "printer_settings_support.h"
#include "spooler/winspool.h"

namespace {

constexpr std::size_t kMaxRecordFile = 1 << 20;

struct Options {
  const char* printer = nullptr;
  const char* output = nullptr;
  const char* input = nullptr;
};

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: klprint devmode defaults [--printer NAME] [-o FILE]\n"
               "       klprint devmode merge FILE [--printer NAME]\n");
}

int fail(const std::string& message) {
  std::fprintf(stderr, "klprint devmode: %s\n", message.c_str());
  return 1;
}

bool parse(int argc, char** argv, bool wantsInput, Options& o) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--printer") == 0 && i + 1 < argc) o.printer = argv[++i];
    else if (!wantsInput && std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) o.output = argv[++i];
    else if (wantsInput && o.input == nullptr && argv[i][0] != '-') o.input = argv[i];
    else return false;
  }
  return !wantsInput || o.input != nullptr;
}

// Opens the named printer, or the built-in default one.
HANDLE open_printer(const char* name, std::string* error) {
  if (name == nullptr) {
    if (!ensure_default_printer(error)) return nullptr;
    name = kBuiltInPrinterName;
  } else if (!ensure_system_root()) {
    *error = "no system root: set KL_SYSTEM_ROOT or HOME";
    return nullptr;
  }
  HANDLE h = nullptr;
  const std::u16string wide = kl_utf8_to_utf16(name);
  if (!OpenPrinterW(wide.c_str(), &h, nullptr)) {
    *error = std::string("no printer named ") + name + ": error " + std::to_string(GetLastError());
    return nullptr;
  }
  return h;
}

// The printer's effective default record, with its model kept for a merge.
struct Defaults {
  HANDLE printer = nullptr;
  ModelData* model = nullptr;
  DriverDevmode record;
  ~Defaults() {
    if (model != nullptr) free_model_data(model);
    if (printer != nullptr) ClosePrinter(printer);
  }
};

bool load_defaults(const char* printerName, Defaults& d, std::string* error) {
  d.printer = open_printer(printerName, error);
  if (d.printer == nullptr) return false;
  d.model = load_printer_model(d.printer, error);
  return d.model != nullptr && effective_default_record(d.printer, d.model, &d.record, error);
}

void print_record(const DriverDevmode& r) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
  print_public_fields(stdout, bytes, kDevmodePublicSize);
  print_private_fields(stdout, bytes + kDevmodePublicSize);
}

}  // namespace

int run_devmode_defaults(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, false, o)) {
    usage(stderr);
    return 2;
  }
  Defaults d;
  std::string error;
  if (!load_defaults(o.printer, d, &error)) return fail(error);
  if (o.output == nullptr) {
    print_record(d.record);
    return 0;
  }
  std::ofstream out(o.output, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(reinterpret_cast<const char*>(&d.record), sizeof d.record) || !out.flush())
    return fail(std::string("cannot write ") + o.output);
  return 0;
}

int run_devmode_merge(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, true, o)) {
    usage(stderr);
    return 2;
  }
  std::vector<unsigned char> bytes;
  std::string read_error;
  if (!read_file_bytes(o.input, bytes, &read_error, kMaxRecordFile)) return fail("cannot read " + read_error);
  const DevmodeBytesInfo info = inspect_devmode_bytes(bytes.data(), bytes.size());
  if (info.kind != DevmodeBytesKind::Own && info.kind != DevmodeBytesKind::Foreign)
    return fail(std::string(o.input) + ": not a settings record (" + devmode_bytes_kind_text(info.kind) + ")");
  // The record is read at its own alignment from a copy.
  std::vector<DEVMODEW> aligned((bytes.size() + sizeof(DEVMODEW) - 1) / sizeof(DEVMODEW) + 1);
  std::memcpy(aligned.data(), bytes.data(), bytes.size());
  Defaults d;
  std::string error;
  if (!load_defaults(o.printer, d, &error)) return fail(error);
  if (!merge_devmode(&d.record, aligned.data(), d.model, d.printer))
    return fail(std::string("cannot merge ") + o.input);
  if (info.kind == DevmodeBytesKind::Foreign)
    std::printf("%s: foreign record; only its public fields were merged\n", o.input);
  print_record(d.record);
  return 0;
}
