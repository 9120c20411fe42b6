// klprint caps: what a printer's driver tells applications it can do, asked
// the way applications ask (DeviceCapabilitiesW, which the spooler answers
// through the driver's interface module), one line or block per capability.
//
//   klprint caps [--printer NAME] [--json] [CAPABILITY ...]
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "default_printer.h"
#include "json_text.h"
#include "kernel/errors.h"
#include "kernel/strings.h"
#include "spooler/winddiui.h"
#include "spooler/winspool.h"

namespace {

// print_usage follows this text with one line per capability from kCapabilities and then the
// option lines.
constexpr char kUsage[] =
    "usage: klprint caps [--printer NAME] [--json] [CAPABILITY ...]\n"
    "  what the printer's driver offers applications, by capability name\n"
    "  (all of them when none is named):\n";

// How a capability's answer is read.
enum class Kind {
  Value,       // the result itself
  Hex,         // the result, in hexadecimal
  Extent,      // width in the low word, height in the high word (0.1 mm)
  Papers,      // DC_PAPERS with DC_PAPERNAMES and DC_PAPERSIZE
  Bins,        // DC_BINS with DC_BINNAMES
  PaperNames,  // 64-character names
  Pairs,       // LONG pairs (resolutions)
  Dwords,      // a DWORD list
  Files,       // a list of file names, each terminated, then an empty one
};

// `name` is matched on the command line and used as the JSON key. `code` goes to
// DeviceCapabilitiesW, `kind` picks the branch of render, and `meaning` is only shown in the usage
// text.
struct Capability {
  const char* name;
  WORD code;
  Kind kind;
  const char* meaning;
};

// Order matters. A full listing follows it, and find_capability returns entries 0 and 2 for the
// paper and bin name aliases.
constexpr Capability kCapabilities[] = {
    {"papers", DC_PAPERS, Kind::Papers, "paper sizes: code, name, width x height (0.1 mm)"},
    {"mediaready", DC_MEDIAREADY, Kind::PaperNames, "papers ready in the printer"},
    {"bins", DC_BINS, Kind::Bins, "paper sources: code and name"},
    {"resolutions", DC_ENUMRESOLUTIONS, Kind::Pairs, "resolutions, dots per inch"},
    {"duplex", DC_DUPLEX, Kind::Value, "1 when the printer prints on both sides"},
    {"copies", DC_COPIES, Kind::Value, "most copies"},
    {"collate", DC_COLLATE, Kind::Value, "1 when the driver collates"},
    {"orientation", DC_ORIENTATION, Kind::Value, "degrees landscape is turned"},
    {"minextent", DC_MINEXTENT, Kind::Extent, "smallest paper (0.1 mm)"},
    {"maxextent", DC_MAXEXTENT, Kind::Extent, "largest paper (0.1 mm)"},
    {"truetype", DC_TRUETYPE, Kind::Hex, "TrueType handling (DCTT_ bits)"},
    {"printrate", DC_PRINTRATE, Kind::Value, "print rate"},
    {"printrateunit", DC_PRINTRATEUNIT, Kind::Value, "print rate unit (1: pages per minute)"},
    {"printrateppm", DC_PRINTRATEPPM, Kind::Value, "pages per minute"},
    {"staple", DC_STAPLE, Kind::Value, "1 when the printer staples"},
    {"colordevice", DC_COLORDEVICE, Kind::Value, "1 for a colour printer"},
    {"binadjust", DC_BINADJUST, Kind::Value, "paper source adjustment"},
    {"fields", DC_FIELDS, Kind::Hex, "settings fields the driver takes (DM_ bits)"},
    {"size", DC_SIZE, Kind::Value, "public size of the settings record"},
    {"extra", DC_EXTRA, Kind::Value, "private size of the settings record"},
    {"version", DC_VERSION, Kind::Hex, "settings record version"},
    {"driver", DC_DRIVER, Kind::Hex, "driver version"},
    {"filedependencies", DC_FILEDEPENDENCIES, Kind::Files, "files the driver needs"},
    {"nup", DC_NUP, Kind::Dwords, "pages per sheet"},
    {"mediatypes", DC_MEDIATYPES, Kind::Dwords, "media type codes"},
    {"mediatypenames", DC_MEDIATYPENAMES, Kind::PaperNames, "media type names"},
    {"personality", DC_PERSONALITY, Kind::Value, "printer languages"},
    {"printermem", DC_PRINTERMEM, Kind::Value, "printer memory (KB)"},
};

// `wanted` points into the static kCapabilities table, so the pointers stay valid for the whole
// run.
struct Args {
  std::string printer;
  bool json = false;
  std::vector<const Capability*> wanted;
};

const Capability* find_capability(const std::string& name) {
  std::string key = name;
  // Example: "DC_PAPERS" becomes "PAPERS" and then matches "papers" case-insensitively. The length
  // check keeps a bare "DC_" from turning into an empty key.
  if (key.size() > 3 && strncasecmp(key.c_str(), "DC_", 3) == 0) key = key.substr(3);
  // The DC_ENUMRESOLUTIONS name differs from the table's "resolutions", so it is mapped before the
  // search.
  if (strcasecmp(key.c_str(), "enumresolutions") == 0) key = "resolutions";
  for (const Capability& c : kCapabilities)
    if (strcasecmp(c.name, key.c_str()) == 0) return &c;
  // The list capabilities also answer to their DC_ names.
  if (strcasecmp(key.c_str(), "papernames") == 0 || strcasecmp(key.c_str(), "papersize") == 0)
    return &kCapabilities[0];
  // Index 2 is "bins" and index 0 is "papers". Reordering the table changes what these aliases
  // return.
  if (strcasecmp(key.c_str(), "binnames") == 0) return &kCapabilities[2];
  return nullptr;
}

void print_usage(std::FILE* out) {
  std::fputs(kUsage, out);
  // Names are padded to 17 columns, the same width run_caps uses for single-line answers.
  for (const Capability& c : kCapabilities) std::fprintf(out, "    %-17s %s\n", c.name, c.meaning);
  std::fputs("  --printer NAME  the printer (default: the default printer)\n"
             "  --json          one JSON object, a member per capability (null: not answered)\n",
             out);
}

// 0 to go on, else the exit status.
int parse(int argc, char** argv, Args* a) {
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "--help" || opt == "-h") {
      print_usage(stdout);
      // -1 signals that help was shown; run_caps turns it into exit status 0.
      return -1;
    }
    if (opt == "--json") {
      a->json = true;
    } else if (opt == "--printer" || opt == "-p") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "klprint caps: %s needs a printer name\n", opt.c_str());
        return 2;
      }
      a->printer = argv[++i];
    } else if (!opt.empty() && opt[0] == '-') {
      std::fprintf(stderr, "klprint caps: unknown option %s\n", opt.c_str());
      print_usage(stderr);
      return 2;
    } else if (const Capability* c = find_capability(opt)) {
      a->wanted.push_back(c);
    } else {
      std::fprintf(stderr, "klprint caps: unknown capability %s (klprint caps --help lists them)\n", opt.c_str());
      return 2;
    }
  }
  // Naming no capability means every one, in table order.
  if (a->wanted.empty())
    for (const Capability& c : kCapabilities) a->wanted.push_back(&c);
  return 0;
}

// One query: the count (or value) and, for lists, the items.
struct Answer {
  // Stays -1, which DeviceCapabilitiesW returns when it cannot answer, if no query is made.
  int result = -1;
  std::vector<BYTE> items;
};

// Asks twice. The first call with no output buffer gives the count. When item_size is nonzero, a
// zeroed buffer of count × item_size plus one WCHAR is filled by the second call. Example: 3 paper
// codes of 2 bytes give an 8-byte buffer.
Answer ask(const std::u16string& printer, WORD code, size_t item_size) {
  Answer a;
  a.result = DeviceCapabilitiesW(printer.c_str(), nullptr, code, nullptr, nullptr);
  // item_size 0 means only the count or value is wanted. A count of 0 or below ends the query with
  // no items.
  if (a.result <= 0 || item_size == 0) return a;
  a.items.assign(static_cast<size_t>(a.result) * item_size + sizeof(WCHAR), 0);
  const int again = DeviceCapabilitiesW(printer.c_str(), nullptr, code, reinterpret_cast<LPWSTR>(a.items.data()),
                                        nullptr);
  // A smaller second answer, including -1, lowers result, so callers never loop over entries the
  // driver did not fill.
  if (again < a.result) a.result = again;
  return a;
}

// Reads one fixed-width slot and stops at the first null or after `width` characters. A name that
// fills its slot has no terminator.
std::string fixed_name(const BYTE* slot, int width) {
  std::u16string s;
  const auto* w = reinterpret_cast<const WCHAR*>(slot);
  for (int i = 0; i < width && w[i]; ++i) s.push_back(w[i]);
  return kl_utf16_to_utf8(s);
}

template <class T>
T item(const Answer& a, size_t index) {
  T v;
  // Copies the bytes out of the byte buffer rather than reading it through a T pointer.
  std::memcpy(&v, a.items.data() + index * sizeof(T), sizeof(T));
  return v;
}

// The capability's answer as text lines (`json` false) or as a JSON value.
std::string render(const std::u16string& printer, const Capability& c, bool json) {
  std::string out;
  char buf[160];
  auto line = [&](const char* text) {
    // In text mode each item gets a two-space indent and a newline, so a non-empty list ends in
    // '\n' and is_block prints it as a block. In JSON the callers add the separators.
    out += json ? std::string(text) : std::string("  ") + text + "\n";
  };
  switch (c.kind) {
    case Kind::Value:
    case Kind::Hex:
    case Kind::Extent: {
      const int v = DeviceCapabilitiesW(printer.c_str(), nullptr, c.code, nullptr, nullptr);
      // Only -1 counts as unanswered; other negative results are printed as numbers.
      if (v == -1) return json ? "null" : "not answered";
      if (c.kind == Kind::Value) std::snprintf(buf, sizeof buf, "%d", v);
      else if (c.kind == Kind::Hex) std::snprintf(buf, sizeof buf, json ? "%d" : "0x%X", v);
      else
        std::snprintf(buf, sizeof buf, json ? "{\"width\": %d, \"height\": %d}" : "%d x %d", v & 0xFFFF,
                      (v >> 16) & 0xFFFF);
      return buf;
    }
    case Kind::Papers: {
      const Answer codes = ask(printer, DC_PAPERS, sizeof(WORD));
      // Only the code list decides whether papers are answered. With zero codes the text result is
      // empty and prints after the name on one line.
      if (codes.result < 0) return json ? "null" : "not answered";
      const Answer names = ask(printer, DC_PAPERNAMES, CCHPAPERNAME * sizeof(WCHAR));
      const Answer sizes = ask(printer, DC_PAPERSIZE, sizeof(POINT));
      if (json) out += "[";
      for (int k = 0; k < codes.result; ++k) {
        // Names and sizes are optional. When their query fails or is shorter, the paper shows an
        // empty name or 0 x 0. The slot for paper k starts k × CCHPAPERNAME × 2 bytes in.
        const std::string name = k < names.result ? fixed_name(names.items.data() + k * CCHPAPERNAME * 2, CCHPAPERNAME) : "";
        const POINT size = k < sizes.result ? item<POINT>(sizes, k) : POINT{0, 0};
        if (json) {
          out += (k ? ", " : "") + std::string("{\"code\": ") + std::to_string(item<WORD>(codes, k)) +
                 ", \"name\": " + json_quote(name) + ", \"width\": " + std::to_string(size.x) +
                 ", \"height\": " + std::to_string(size.y) + "}";
        } else {
          std::snprintf(buf, sizeof buf, "%5u  %-24s %5d x %d", item<WORD>(codes, k), name.c_str(), size.x, size.y);
          line(buf);
        }
      }
      if (json) out += "]";
      return out;
    }
    case Kind::Bins: {
      const Answer codes = ask(printer, DC_BINS, sizeof(WORD));
      // Bins follow the same rule as papers: codes decide, names are optional and are read from
      // fixed CCHBINNAME slots.
      if (codes.result < 0) return json ? "null" : "not answered";
      const Answer names = ask(printer, DC_BINNAMES, CCHBINNAME * sizeof(WCHAR));
      if (json) out += "[";
      for (int k = 0; k < codes.result; ++k) {
        const std::string name = k < names.result ? fixed_name(names.items.data() + k * CCHBINNAME * 2, CCHBINNAME) : "";
        if (json) {
          out += (k ? ", " : "") + std::string("{\"code\": ") + std::to_string(item<WORD>(codes, k)) +
                 ", \"name\": " + json_quote(name) + "}";
        } else {
          std::snprintf(buf, sizeof buf, "%5u  %s", item<WORD>(codes, k), name.c_str());
          line(buf);
        }
      }
      if (json) out += "]";
      return out;
    }
    case Kind::PaperNames:
    case Kind::Pairs:
    case Kind::Dwords: {
      // The width of one item: a name slot, a pair of LONGs, or one DWORD. It sizes both the query
      // buffer and the offsets below.
      const size_t size = c.kind == Kind::PaperNames ? CCHPAPERNAME * sizeof(WCHAR)
                          : c.kind == Kind::Pairs    ? 2 * sizeof(LONG)
                                                     : sizeof(DWORD);
      const Answer a = ask(printer, c.code, size);
      if (a.result < 0) return json ? "null" : "not answered";
      if (json) out += "[";
      for (int k = 0; k < a.result; ++k) {
        std::string text;
        if (c.kind == Kind::PaperNames) {
          text = fixed_name(a.items.data() + k * size, CCHPAPERNAME);
          text = json ? json_quote(text) : text;
        } else if (c.kind == Kind::Pairs) {
          // Pair k is read as LONG items 2k and 2k+1.
          std::snprintf(buf, sizeof buf, json ? "[%d, %d]" : "%d x %d", item<LONG>(a, 2 * k), item<LONG>(a, 2 * k + 1));
          text = buf;
        } else {
          text = std::to_string(item<DWORD>(a, k));
        }
        if (json) out += (k ? ", " : "") + text;
        else line(text.c_str());
      }
      if (json) out += "]";
      // An empty list reads "none" in text. JSON gives "[]".
      if (!json && a.result == 0) return "none";
      return out;
    }
    case Kind::Files: {
      const int n = DeviceCapabilitiesW(printer.c_str(), nullptr, c.code, nullptr, nullptr);
      if (n < 0) return json ? "null" : "not answered";
      if (n == 0) return json ? "[]" : "none";
      // The buffer allows 64 WCHARs per file name plus a final terminator. It is zeroed, so the
      // list always ends in an empty name.
      std::vector<WCHAR> files(static_cast<size_t>(n) * 64 + 1, 0);
      DeviceCapabilitiesW(printer.c_str(), nullptr, c.code, files.data(), nullptr);
      if (json) out += "[";
      int k = 0;
      // Walks the null-terminated names one after another and stops at the first empty one or
      // after n names.
      for (const WCHAR* f = files.data(); *f && k < n; f += kl_wcslen(f) + 1, ++k) {
        const std::string name = kl_utf16_to_utf8(f);
        if (json) out += (k ? ", " : "") + json_quote(name);
        else line(name.c_str());
      }
      if (json) out += "]";
      return out;
    }
  }
  return out;
}

// Lists rendered as text end in a newline. Single values, "not answered" and "none" do not.
bool is_block(const std::string& text) { return !text.empty() && text.back() == '\n'; }

}  // namespace

int run_caps(int argc, char** argv) {
  Args a;
  // parse gives -1 after help (exit 0), 2 for a bad command line, and 0 to go on.
  if (int rc = parse(argc, argv, &a)) return rc < 0 ? 0 : rc;
  std::string name;
  HANDLE h = open_command_printer("caps", a.printer, &name);
  if (!h) return 1;
  // Opening only shows that the printer exists and fixes its name. The queries go by name through
  // DeviceCapabilitiesW, so the handle is closed at once.
  ClosePrinter(h);
  const std::u16string wname = kl_utf8_to_utf16(name);
  // A driver that cannot answer at all (no interface module, no model) is
  // an error, not a list of unanswered capabilities.
  if (DeviceCapabilitiesW(wname.c_str(), nullptr, DC_SIZE, nullptr, nullptr) == -1) {
    std::fprintf(stderr, "klprint caps: the driver of %s does not answer (error %u)\n", name.c_str(),
                 GetLastError());
    return 1;
  }
  if (a.json) {
    std::printf("{\"printer\": %s", json_quote(name).c_str());
    // The first member is the printer's name. Each capability follows on its own line, and an
    // unanswered one gets null from render.
    for (const Capability* c : a.wanted) std::printf(",\n \"%s\": %s", c->name, render(wname, *c, true).c_str());
    std::printf("}\n");
    return 0;
  }
  std::printf("printer           %s\n", name.c_str());
  for (const Capability* c : a.wanted) {
    const std::string text = render(wname, *c, false);
    // Block answers go under "name:". Single answers share a line with the padded name.
    if (is_block(text)) std::printf("%s:\n%s", c->name, text.c_str());
    else std::printf("%-17s %s\n", c->name, text.c_str());
  }
  return 0;
}
