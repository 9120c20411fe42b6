// klprint devmode: shows a stored settings record field by field, and
// writes the default record of a printer without a model description.
//
//   klprint devmode show FILE
//   klprint devmode default -o FILE [--country N]
//
// Exit codes: 0 done; 1 the file cannot be read or is not a settings record
// (wrong size, truncated); 2 bad command line; 3 a foreign record, whose
// public fields are shown.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "commands.h"
#include "common/settings/devmode_check.h"
#include "common/settings/devmode_defaults.h"
#include "common/settings/metric_locale.h"
#include "devmode_fields.h"
#include "file_bytes.h"
#include "host/job_settings.h"
#include "devmode_settings_command.h"

namespace {

// Stored records are at most 64 KiB + 64 KiB; anything far larger is not one.
constexpr std::size_t kMaxRecordFile = 1 << 20;

void print_devmode_usage(std::FILE* out) {
  std::fprintf(out,
               "usage: klprint devmode show FILE\n"
               "       klprint devmode default -o FILE [--country N]\n"
               "       klprint devmode defaults [--printer NAME] [-o FILE]\n"
               "       klprint devmode merge FILE [--printer NAME]\n");
}

// Reads the whole file, refusing anything over kMaxRecordFile, and lets inspect_devmode_bytes
// classify the bytes. The kind decides the exit code: 0 for the driver's own record, 3 for a
// foreign one, 1 for every size or header problem.
int show(const char* path) {
  std::vector<unsigned char> bytes;
  std::string error;
  if (!read_file_bytes(path, bytes, &error, kMaxRecordFile)) {
    std::fprintf(stderr, "klprint devmode: cannot read %s\n", error.c_str());
    return 1;
  }
  const DevmodeBytesInfo info = inspect_devmode_bytes(bytes.data(), bytes.size());
  switch (info.kind) {
    case DevmodeBytesKind::Own:
      std::printf("%s: the driver's own settings record (%zu bytes)\n", path, bytes.size());
      print_public_fields(stdout, bytes.data(), info.publicSize);
      // The private part starts right after the public part, at offset publicSize. It is printed
      // only for the driver's own record.
      print_private_fields(stdout, bytes.data() + info.publicSize);
      return 0;
    case DevmodeBytesKind::Foreign:
      std::printf("%s: foreign settings record (public part %u bytes, private part %u bytes)\n",
                  path, info.publicSize, info.privateSize);
      print_public_fields(stdout, bytes.data(), info.publicSize);
      std::fprintf(stderr,
                   "klprint devmode: %s is not the driver's own record; only its public "
                   "fields are shown\n", path);
      return 3;
    case DevmodeBytesKind::TooShort:
      // A recordSize of zero means there was no record size to compare with, so the message names
      // the missing header instead.
      if (info.recordSize == 0)
        std::fprintf(stderr, "klprint devmode: %s: truncated: %zu bytes, too short for a settings "
                     "record header\n", path, bytes.size());
      else
        std::fprintf(stderr, "klprint devmode: %s: truncated: %zu bytes, the record says %zu\n",
                     path, bytes.size(), info.recordSize);
      return 1;
    case DevmodeBytesKind::TooLong:
      std::fprintf(stderr, "klprint devmode: %s: wrong size: %zu bytes, the record says %zu\n",
                   path, bytes.size(), info.recordSize);
      return 1;
    case DevmodeBytesKind::BadPublicSize:
      std::fprintf(stderr, "klprint devmode: %s: not a settings record: public size %u\n", path,
                   info.publicSize);
      return 1;
  }
  // Reached only when info.kind holds a value the switch does not list.
  return 1;
}

// Accepts only whole numbers from 0 to 99999: "44" gives 44, while "-3" and "100000" are rejected.
// On rejection `country` is left unchanged.
bool parse_country(const char* text, int& country) {
  long value = 0;
  if (!parse_setting_number(text, &value) || value < 0 || value > 99999) return false;
  country = static_cast<int>(value);
  return true;
}

// argv[0] is "devmode" and argv[1] is "default", so options start at index 2. A repeated option
// keeps its last value, and a flag with no value after it falls through to usage.
int write_default(int argc, char** argv) {
  const char* output = nullptr;
  int country = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      output = argv[++i];
    } else if (std::strcmp(argv[i], "--country") == 0 && i + 1 < argc) {
      if (!parse_country(argv[++i], country)) {
        std::fprintf(stderr, "klprint devmode: bad country code '%s'\n", argv[i]);
        return 2;
      }
    } else {
      print_devmode_usage(stderr);
      return 2;
    }
  }
  if (output == nullptr) {
    print_devmode_usage(stderr);
    return 2;
  }
  const BOOL metric = country >= 0 ? is_metric_country(country) : user_locale_is_metric();
  DriverDevmode record;
  // Every pointer argument except the record is null, so the record is built without a model
  // description; the metric flag is the only input.
  build_default_devmode(&record, nullptr, nullptr, metric, nullptr);
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  // The record's raw bytes are written at sizeof record, replacing any existing file. The flush is
  // checked so that a failed write yields exit code 1 rather than 0.
  if (!out || !out.write(reinterpret_cast<const char*>(&record), sizeof record) || !out.flush()) {
    std::fprintf(stderr, "klprint devmode: cannot write %s\n", output);
    return 1;
  }
  return 0;
}

}  // namespace

// argv[0] is "devmode". "show" needs exactly one path after it. defaults, merge and derive receive
// argv shifted by one, so their own argv[0] is the subcommand name.
int run_devmode(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "show") == 0) {
    if (argc != 3) {
      print_devmode_usage(stderr);
      return 2;
    }
    return show(argv[2]);
  }
  if (argc >= 2 && std::strcmp(argv[1], "default") == 0) return write_default(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "defaults") == 0) return run_devmode_defaults(argc - 1, argv + 1);
  if (argc >= 2 && std::strcmp(argv[1], "merge") == 0) return run_devmode_merge(argc - 1, argv + 1);
  if (argc >= 2 && std::strcmp(argv[1], "derive") == 0) return run_devmode_derive(argc - 1, argv + 1);
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    print_devmode_usage(stdout);
    return 0;
  }
  print_devmode_usage(stderr);
  return 2;
}
