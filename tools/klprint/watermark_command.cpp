// klprint watermark: list, add and remove the watermark definitions of the
// shared watermark file, as the watermark editor does (host/watermark_file.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands.h"
#include "default_printer.h"
#include "host/watermark_file.h"
#include "kernel/paths.h"
#include "kernel/strings.h"
#include "profile/profile.h"

namespace {

// The usage text goes to stdout for --help, to stderr with exit code 2 for a bad verb or argument
// count, and is appended to option errors reported by add.
constexpr const char* kUsage =
    "usage: klprint watermark list\n"
    "       klprint watermark add TITLE (--text TEXT | --bitmap FILE.bmp) [--font FACE] [--size POINTS]\n"
    "                             [--style regular|italic|bold|bolditalic] [--angle DEGREES]\n"
    "                             [--darkness PERCENT] [--at X,Y] [--scale PERCENT]\n"
    "       klprint watermark remove TITLE\n"
    "Positions run from -100 to 100 from the page centre (X to the right, Y up); without --at the\n"
    "watermark is centred. A title already present is replaced.\n";

// Prints the message with the command prefix to stderr and returns 1, so a caller can write return
// fail(...) directly.
int fail(const std::string& message) {
  std::fprintf(stderr, "klprint watermark: %s\n", message.c_str());
  return 1;
}

// Accepts only a whole base-10 string inside [lo, hi]. For example, "12x" fails because end stops
// on 'x', and "" fails because end == text. An out-of-range strtol result clamps to LONG_MIN or
// LONG_MAX and then fails the range test.
bool whole_number(const char* text, int lo, int hi, int* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

// Numbers each title from 0 in the order watermark_titles returns them. Each line is the index,
// the title and what the watermark shows, tab-separated, read back from the file through 260-unit
// buffers.
int list(const std::u16string& ini) {
  int n = 0;
  for (const std::u16string& t : watermark_titles(ini)) {
    WCHAR text[260] = {}, file[260] = {};
    GetPrivateProfileStringW(t.c_str(), u"Strings", u"", text, 260, ini.c_str());
    GetPrivateProfileStringW(t.c_str(), u"File", u"", file, 260, ini.c_str());
    // A non-empty Strings value wins, so a section with both keys is listed as text, and one with
    // neither is listed as an empty bitmap path.
    const std::string what = text[0] ? "text \"" + kl_utf16_to_utf8(text) + "\"" : "bitmap " + kl_utf16_to_utf8(file);
    std::printf("%d\t%s\t%s\n", n++, kl_utf16_to_utf8(t.c_str()).c_str(), what.c_str());
  }
  // An empty file is not an error; the command still exits with 0.
  if (n == 0) std::printf("no watermark definitions\n");
  return 0;
}

// Applies one option and its value to d; on false, *error holds the reason. In the range cases, a
// failed whole_number makes the comma expression assign the message and yield false. For example,
// "--size 0" fails with "--size takes 1 to 400". A repeated option keeps its last value.
bool option(WatermarkDefinition* d, const std::string& opt, const char* value, std::string* error) {
  static const char* const kStyles[] = {"regular", "italic", "bold", "bolditalic"};
  if (opt == "--text") d->text = kl_utf8_to_utf16(value);
  else if (opt == "--bitmap") d->file = kl_windows_path_of(value);
  else if (opt == "--font") d->font = kl_utf8_to_utf16(value);
  else if (opt == "--size") return whole_number(value, 1, 400, &d->size) || (*error = "--size takes 1 to 400", false);
  else if (opt == "--angle") return whole_number(value, -360, 360, &d->angle) || (*error = "--angle takes -360 to 360", false);
  else if (opt == "--darkness") return whole_number(value, 0, 100, &d->darkness) || (*error = "--darkness takes 0 to 100", false);
  else if (opt == "--scale") return whole_number(value, 25, 999, &d->scale) || (*error = "--scale takes 25 to 999", false);
  else if (opt == "--style") {
    // The style is the index into kStyles, so "bold" stores 2 and "bolditalic" stores 3.
    for (int i = 0; i < 4; ++i)
      if (std::strcmp(value, kStyles[i]) == 0) return d->style = i, true;
    *error = "--style takes regular, italic, bold or bolditalic";
    return false;
  } else if (opt == "--at") {
    const std::string v = value;
    const size_t comma = v.find(',');
    // "30,-20" gives x 30 and y -20. "30" with no comma fails. "1,2,3" fails because the Y part
    // "2,3" is not a whole number.
    if (comma == std::string::npos || !whole_number(v.substr(0, comma).c_str(), -100, 100, &d->x) ||
        !whole_number(v.substr(comma + 1).c_str(), -100, 100, &d->y)) {
      *error = "--at takes X,Y, each -100 to 100";
      return false;
    }
    // Only an explicit --at turns centring off; otherwise the definition keeps its default
    // autoCenter.
    d->autoCenter = false;
  } else {
    *error = "unknown option " + opt;
    return false;
  }
  return true;
}

int add(const std::u16string& ini, int argc, char** argv) {
  WatermarkDefinition d;
  d.title = kl_utf8_to_utf16(argv[0]);
  // argv[0] is the title and the rest are option/value pairs. For example, "Draft --text DRAFT
  // --size 72" has argc 5, and the loop visits i = 1 and i = 3.
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return fail(std::string("option ") + argv[i] + " needs a value");
    std::string error;
    if (!option(&d, argv[i], argv[i + 1], &error)) return fail(error + "\n" + kUsage);
  }
  // Exactly one source is required: equal empty() results mean either neither or both of --text
  // and --bitmap were given.
  if (d.text.empty() == d.file.empty()) return fail(std::string("give either --text or --bitmap\n") + kUsage);
  std::string error;
  if (!add_watermark(ini, d, &error)) return fail(error);
  std::printf("watermark %s saved\n", argv[0]);
  return 0;
}

}  // namespace

int run_watermark(int argc, char** argv) {
  // --help or -h anywhere after argv[0] wins over every other argument, even inside an add option
  // list.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  const std::string verb = argc >= 2 ? argv[1] : "";
  // list takes nothing else, add needs at least a title, and remove takes exactly one title;
  // anything else exits with 2.
  if (!((verb == "list" && argc == 2) || (verb == "add" && argc >= 3) || (verb == "remove" && argc == 3))) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The system root has to be in place before the watermark file path can be worked out.
  if (!ensure_system_root()) return fail("no system root: set KL_SYSTEM_ROOT or HOME");
  const std::u16string ini = watermark_file_path();
  if (ini.empty()) return fail("the Windows directory is unknown");
  if (verb == "list") return list(ini);
  // Drops argv[0] and the verb so that add sees the title at index 0.
  if (verb == "add") return add(ini, argc - 2, argv + 2);
  std::string error;
  if (!remove_watermark(ini, kl_utf8_to_utf16(argv[2]), &error)) return fail(error);
  std::printf("watermark %s removed\n", argv[2]);
  return 0;
}
