// klprint print: prints documents (enhanced metafiles, EMF spool files,
// PDF, PNG and PBM pictures, plain UTF-8 text) or, with no input, the test
// page, through the graphics driver on a printer of the system root. The
// job's bytes go to the printer's port, or with -o to a file (the
// spooler's per-job output file, so the port keeps its last job).
//
//   klprint print [--printer NAME] [--set FIELD=VALUE ...] [-o FILE]
//                 [--preview DIR] [--fit] [--pages LIST] [--raw FILE ...] [--yes]
//                 [INPUT ...]
//
// Exit codes: 0 printed; 1 the job failed or was refused (unbuilt
// feature, unreadable input, driver failure); 2 bad command line.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "default_printer.h"
#include "file_bytes.h"
#include "host/document_settings.h"
#include "host/document_source.h"
#include "host/feature_gate.h"
#include "host/job_settings.h"
#include "host/print_job.h"
#include "host/raw_page_source.h"
#include "host/test_page.h"
#include "host/text_raster.h"
#include "kernel/errors.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "manual_duplex.h"
#include "page_list.h"
#include "reader/preview_writer.h"
#include "spooler/winspool.h"

namespace {

// inputs and raw are parallel: each input pushes one entry to both, so raw[i] tells how input i is
// read.
struct PrintArgs {
  std::string printer;
  std::vector<std::string> settings;
  std::string output;
  std::string preview;
  bool fit = false;
  bool yes = false;   // --yes: dialogs take their defaults at once
  PageList pages;
  std::string font;   // --set font=NAME (text documents)
  int points = 0;     // --set size=POINTS
  std::vector<std::string> inputs;
  std::vector<bool> raw;  // per input: its bytes go as they are (--raw)
};

void print_usage(std::FILE* out) {
  std::fprintf(out,
               "usage: klprint print [--printer NAME] [--set FIELD=VALUE ...] [-o FILE] [--preview DIR] [--fit]\n"
               "                     [--pages LIST] [--raw FILE ...] [--yes] [INPUT ...]\n"
               "  prints documents, one after another as one job, or the test page when no INPUT is\n"
               "  given, on the default printer or NAME. A document is read by its content, else its\n"
               "  extension: an enhanced metafile (.emf, fitted to the printable area), an EMF spool\n"
               "  file (.spl, its settings records change the settings of the pages after them), PDF\n"
               "  (each page fitted to the printable area and halftoned), PNG or PBM (each picture one\n"
               "  page, at its own size: the resolution a PNG states, else the job's), or plain UTF-8\n"
               "  text (Courier New 10 pt, tabs every 8 columns, long lines wrapped, a form feed starts\n"
               "  a page)\n"
               "  --set FIELD=VALUE  a setting of the job (repeat for several); for text also\n"
               "                     font=NAME and size=POINTS\n"
               "  -o FILE            write the job to FILE instead of the printer's port\n"
               "  --preview DIR      also decode the job and write its pages to DIR as PNG and PBM\n"
               "  --fit              enlarge or reduce each picture to fill the printable area,\n"
               "                     keeping its aspect ratio\n"
               "  --pages LIST       print only these pages of the job, counted from 1: numbers and\n"
               "                     ranges such as 1-3,7 or 5- (to the end)\n"
               "  --raw FILE         a page of the job carrying FILE's bytes unchanged, sent through\n"
               "                     GDI's PASSTHROUGH escape as applications send printer data\n"
               "  --yes              answer the job's dialogs (turning the stack over for manual\n"
               "                     two-sided printing) with their defaults at once\n"
               "settings (numbers in decimal or 0x hexadecimal):\n");
  // The list of settings comes from setting_help_lines, so it matches what apply_setting accepts.
  for (const std::string& line : setting_help_lines()) std::fprintf(out, "  %s\n", line.c_str());
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "klprint print: %s\n", message.c_str());
  print_usage(stderr);
  return 2;
}

// The text settings given with --set: 1 taken, 0 not a text setting, 2 a
// bad value.
int parse_text_option(const std::string& s, PrintArgs* a, std::string* error) {
  const std::size_t eq = s.find('=');
  if (eq == std::string::npos) return 0;
  std::string name = s.substr(0, eq);
  // Only the name is lowercased, so "FONT=Arial" is taken and the value keeps its case.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string value = s.substr(eq + 1);
  if (name == "font") {
    // The face name must be 1 to 31 bytes long; an empty value or one of 32 bytes or more is
    // refused.
    if (value.empty() || value.size() >= 32) {
      *error = "font: a face name of 1 to 31 characters";
      return 2;
    }
    a->font = value;
    return 1;
  }
  if (name == "size") {
    long points = 0;
    // parse_setting_number accepts the same number forms as other settings, so "0x10" gives 16
    // points.
    if (!parse_setting_number(value, &points) || points < 4 || points > 72) {
      *error = "size: a whole number of points from 4 to 72";
      return 2;
    }
    a->points = static_cast<int>(points);
    return 1;
  }
  return 0;
}

// 0 when parsed, 2 for a bad command line, -1 for --help.
int parse(int argc, char** argv, PrintArgs* a, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    // A missing or empty following argument is an error. Otherwise the value is taken and i is
    // advanced past it, so a value is never read as an option.
    auto value = [&](std::string* out) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        *error = "option " + opt + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    // --help ends parsing at once, even after other options or errors that have not yet been
    // reached.
    if (opt == "--help" || opt == "-h") return -1;
    if (opt == "--printer" || opt == "-p") {
      if (!value(&a->printer)) return 2;
    } else if (opt == "--set" || opt == "-s") {
      std::string s;
      if (!value(&s)) return 2;
      // Text settings are handled first and never reach apply_setting. Other settings are tried on
      // a throwaway record so that a bad one fails at parse time, and the string is kept for the
      // real settings later.
      const int text_option = parse_text_option(s, a, error);
      if (text_option == 2) return 2;
      if (text_option == 1) continue;
      DriverDevmode probe{};
      if (!apply_setting(&probe, s, error)) return 2;
      a->settings.push_back(s);
    } else if (opt == "-o" || opt == "--output") {
      // Only -o is refused when given twice; a repeated --printer, --preview or --pages keeps its
      // last value.
      if (!a->output.empty()) {
        *error = "-o given twice";
        return 2;
      }
      if (!value(&a->output)) return 2;
    } else if (opt == "--preview") {
      if (!value(&a->preview)) return 2;
    } else if (opt == "--fit") {
      a->fit = true;
    } else if (opt == "--yes" || opt == "-y") {
      a->yes = true;
    } else if (opt == "--pages") {
      std::string list;
      if (!value(&list)) return 2;
      // On success parse replaces the previous list, so the last --pages given is the one used.
      if (!PageList::parse(list, &a->pages, error)) {
        *error = "--pages: " + *error;
        return 2;
      }
    } else if (opt == "--raw") {
      std::string file;
      if (!value(&file)) return 2;
      a->inputs.push_back(file);
      a->raw.push_back(true);
    } else if (opt.size() > 1 && opt[0] == '-') {
      *error = "unknown option " + opt;
      return 2;
    } else {
      a->inputs.push_back(opt);
      a->raw.push_back(false);
    }
  }
  return 0;
}

std::unique_ptr<PageSource> open_raw(const std::string& path, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!read_file_bytes(path, bytes, error)) {
    *error = "cannot read " + *error;
    return nullptr;
  }
  // The file's bytes are moved into the page source unchanged, without any format detection.
  return std::make_unique<RawPageSource>(std::move(bytes));
}

std::string narrow(const std::u16string& s) { return kl_utf16_to_utf8(std::u16string_view(s)); }

struct PrinterFacts {
  std::string port, driver, model;
};

PrinterFacts printer_facts(HANDLE printer) {
  PrinterFacts f;
  DWORD needed = 0;
  // The first call only asks for the size. The buffer has at least one byte so that data() is
  // valid when needed is 0. If the second call fails, port and driver stay empty.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed ? needed : 1);
  if (GetPrinterW(printer, 2, buf.data(), needed, &needed)) {
    const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    f.port = kl_utf16_to_utf8(p->pPortName);
    f.driver = kl_utf16_to_utf8(p->pDriverName);
  }
  std::u16string model = printer_model_path(printer);
  // Only the last component after a backslash of the model path is kept.
  const std::size_t slash = model.find_last_of(u'\\');
  f.model = narrow(slash == std::u16string::npos ? model : model.substr(slash + 1));
  return f;
}

// Codes 2 and 3 name the two-sided modes, and every other value shows as "off".
const char* duplex_name(short d) { return d == 2 ? "long edge" : d == 3 ? "short edge" : "off"; }

std::vector<std::string> test_page_lines(const std::string& name, const PrinterFacts& f, const DriverDevmode& s,
                                         const std::string& output) {
  char line[256];
  std::vector<std::string> lines;
  lines.push_back("Printer: " + name);
  lines.push_back("Model: " + f.driver + (f.model.empty() ? "" : " (" + f.model + ")"));
  lines.push_back("Port: " + f.port + (output.empty() ? "" : "   (this job written to " + output + ")"));
  std::snprintf(line, sizeof line, "Paper: %s (code %d), %s, %d dpi, scale %d %%",
                narrow(std::u16string(s.dm.dmFormName, kl_wcsnlen(s.dm.dmFormName, 32))).c_str(), s.dm.dmPaperSize,
                s.dm.dmOrientation == 2 ? "landscape" : "portrait", s.dm.dmPrintQuality, s.dm.dmScale);
  lines.push_back(line);
  std::snprintf(line, sizeof line, "Copies: %d, two-sided: %s, toner save: %s, media %u, source %d",
                s.dm.dmCopies, duplex_name(s.dm.dmDuplex), s.priv.Economy ? "on" : "off", s.priv.MediaType,
                s.dm.dmDefaultSource);
  lines.push_back(line);
  // The language is chosen by the same 0x8000 printerCaps bit that the model command reads.
  lines.push_back(std::string("Language: ") + ((s.priv.printerCaps & 0x8000) ? "PJL with PCL 5e" : "PJL with HBP") +
                  ", raster: " + raster_method_name(s));
  std::time_t now = std::time(nullptr);
  char when[64];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  lines.push_back(std::string("Printed: ") + when + " by klprint " + KL_VERSION);
  return lines;
}

long long file_size(const std::u16string& windows_path) {
  std::string posix;
  struct stat st{};
  // -1 means the path could not be resolved or stat failed; the caller then reports 0 bytes.
  if (!kl_resolve_path(windows_path.c_str(), posix) || ::stat(posix.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

// The finished job is read back from the file it went to and decoded into page images. A port that
// does not resolve to a file cannot be previewed.
int write_previews(const std::u16string& output, const std::string& dir) {
  std::string posix;
  if (!kl_resolve_path(output.c_str(), posix)) {
    std::fprintf(stderr, "klprint print: no file to preview (the job went to %s)\n", narrow(output).c_str());
    return 1;
  }
  std::vector<std::uint8_t> bytes;
  std::size_t pages = 0;
  std::string error;
  if (!read_file_bytes(posix, bytes, &error)) error = "cannot read " + error;
  else if (!kl::reader::write_job_previews(bytes, dir, &pages, &error)) error = "preview: " + error;
  if (!error.empty()) {
    std::fprintf(stderr, "klprint print: %s\n", error.c_str());
    return 1;
  }
  std::printf("preview: %zu page(s) in %s\n", pages, dir.c_str());
  return 0;
}

int print(const PrintArgs& a) {
  // Inputs are read before anything is printed, so a bad file stops the job.
  std::unique_ptr<PageSource> source;
  // Every input is opened into this sequence before the printer is opened. The first unreadable or
  // unrecognised file ends the command with 1.
  auto documents = std::make_unique<PageSequence>();
  const DocumentOptions options{a.fit, a.font, a.points};
  for (std::size_t i = 0; i < a.inputs.size(); ++i) {
    const std::string& in = a.inputs[i];
    std::string error;
    if (!check_input_file(in, &error)) {
      std::fprintf(stderr, "klprint print: cannot read %s\n", error.c_str());
      return 1;
    }
    // raw[i] chooses a byte-for-byte page over a document read by its content or extension.
    std::unique_ptr<PageSource> document = a.raw[i] ? open_raw(in, &error) : open_document(in, options, &error);
    if (!document) {
      std::fprintf(stderr, "klprint print: %s\n", error.c_str());
      return 1;
    }
    documents->add(std::move(document));
  }
  std::string name;
  // The handle is used only to build settings and facts and is closed before printing;
  // print_document receives the printer's name.
  HANDLE printer = open_command_printer("print", a.printer, &name);
  if (!printer) return 1;
  const std::u16string wname = kl_utf8_to_utf16(name);
  std::string error;
  DriverDevmode settings{};
  const bool settings_ok = document_settings(printer, wname, a.settings, &settings, &error);
  const PrinterFacts facts = printer_facts(printer);
  ClosePrinter(printer);
  if (!settings_ok) {
    std::fprintf(stderr, "klprint print: %s\n", error.c_str());
    return 1;
  }
  // Notes about replaced defaults are printed first. Any feature still unbuilt after that refuses
  // the whole job with 1 before a page is made.
  for (const std::string& note : avoid_unbuilt_defaults(&settings, a.settings))
    std::fprintf(stderr, "klprint print: note: %s\n", note.c_str());
  const std::vector<std::string> refused = unbuilt_features(settings);
  for (const std::string& r : refused) std::fprintf(stderr, "klprint print: refused: %s\n", r.c_str());
  if (!refused.empty()) return 1;

  // A pointer to the test page is kept so its warning can be read after printing, while source
  // owns the object.
  TestPageSource* test_page = nullptr;
  if (a.inputs.empty()) {
    // With no inputs, the empty document sequence is dropped and the test page becomes the source.
    auto tp = std::make_unique<TestPageSource>(test_page_lines(name, facts, settings, a.output), kTestPageFont);
    test_page = tp.get();
    source = std::move(tp);
  } else {
    source = std::move(documents);
  }

  PrintRequest req;
  req.printer = wname;
  req.settings = &settings;
  // With several inputs, only the first one names the job.
  req.document = a.inputs.empty() ? u"Test page" : kl_utf8_to_utf16(a.inputs.front());
  if (!a.output.empty()) req.output_file = kl_windows_path_of(a.output);
  req.source = source.get();
  // The filter is installed only when a list was given. It captures `a` by reference, which holds
  // because print_document returns before this function does.
  if (!a.pages.all()) req.include_page = [&a](int page) { return a.pages.contains(page); };
  const bool terminal = isatty(STDERR_FILENO) != 0;
  // Progress lines are written only when stderr is a terminal.
  req.on_page = [terminal](int done, int total, const PageInfo& page) {
    if (terminal)
      std::fprintf(stderr, "page %d of %d (%ld x %ld pixels at %ld x %ld dpi)\n", done, total,
                   static_cast<long>(page.width), static_cast<long>(page.height), static_cast<long>(page.dpi_x),
                   static_cast<long>(page.dpi_y));
  };
  const bool manual_duplex = asks_manual_duplex(settings);
  // The second pass writes to the same place as the job: the -o file if given, otherwise the
  // printer's port.
  if (manual_duplex && !prepare_manual_duplex(a.yes, a.output.empty() ? facts.port : a.output, &error)) {
    std::fprintf(stderr, "klprint print: %s\n", error.c_str());
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  PrintResult result = print_document(req);
  if (manual_duplex) {
    std::string second_pass;
    // Once prepared, finish is always called, even after a failed job, so the environment is
    // restored. Its error replaces the result only when the job itself succeeded.
    if (!finish_manual_duplex(&second_pass) && result.ok) {
      result.ok = false;
      result.error = second_pass;
    }
  }
  // A failure at StartDocW during a manual two-sided job gets the note about the spool file added.
  if (manual_duplex && !result.ok && result.error.rfind("StartDocW", 0) == 0)
    result.error += std::string("; ") + manual_duplex_start_note();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (test_page && !test_page->warning().empty())
    std::fprintf(stderr, "klprint print: %s\n", test_page->warning().c_str());
  for (const std::string& note : source->notes()) std::fprintf(stderr, "klprint print: note: %s\n", note.c_str());
  // The note is built only when the driver reported a page count, since beyond_note needs the
  // document's length.
  if (result.document_pages > 0 && !a.pages.beyond_note(result.document_pages).empty())
    std::fprintf(stderr, "klprint print: note: %s\n", a.pages.beyond_note(result.document_pages).c_str());
  if (!result.ok) {
    std::fprintf(stderr, "klprint print: %s\n", result.error.c_str());
    // This error code adds a second line saying which kind of failure occurred.
    if (result.last_error == ERROR_CALL_NOT_IMPLEMENTED)
      std::fprintf(stderr, "klprint print: the driver cannot print yet: a handler this job needs is not built\n");
    return 1;
  }
  // The size is measured on the job's output after printing, whether that is the -o file or the
  // port.
  const long long bytes = file_size(result.output);
  std::string where = a.output;
  // Without -o, the port name is shown, followed by its file path when it resolves to one.
  if (where.empty()) {
    std::string posix;
    where = "port " + narrow(result.output);
    if (kl_resolve_path(result.output.c_str(), posix)) where += " (" + posix + ")";
  }
  std::printf("printed %d page(s), %lld bytes in %.2f s to %s\n", result.pages, bytes < 0 ? 0 : bytes, seconds,
              where.c_str());
  // When a preview is asked for, its exit code becomes the command's exit code.
  if (!a.preview.empty()) return write_previews(result.output, a.preview);
  return 0;
}

}  // namespace

int run_print(int argc, char** argv) {
  PrintArgs args;
  std::string error;
  // parse returns -1 for --help, 2 for a bad command line and 0 when the arguments are ready.
  const int rc = parse(argc, argv, &args, &error);
  if (rc == -1) {
    print_usage(stdout);
    return 0;
  }
  if (rc != 0) return usage_error(error);
  return print(args);
}
