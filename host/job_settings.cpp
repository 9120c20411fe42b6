// The table of settings klprint print takes by name, and their parsers.
#include "host/job_settings.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "host/watermark_choice.h"
#include "kernel/strings.h"

namespace {

// A spelling a field accepts and the number it stands for. Several words may share one value, as
// on, yes and true all give 1.
struct Word {
  const char* text;
  long value;
};

// Case is ignored through strcasecmp, so both setting names and value words match however they are
// typed, e.g. "LANDSCAPE" and "Landscape".
bool same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// True only when every character is a decimal digit. This tells words that spell a number, like
// "600", from names such as "off".
bool is_number_word(const char* text) {
  for (; *text != 0; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

// A number within [lo, hi], or one of `words`; a field that takes listed
// words only (lo > hi) takes a number that one of its words spells.
bool parse_value(const std::string& text, long lo, long hi, const Word* words, std::size_t count, long* out) {
  // Words are tried before any number. So "off" for poster gives 1 from its table even though
  // "off" is no number.
  for (std::size_t i = 0; i < count; ++i)
    if (same(text, words[i].text)) {
      *out = words[i].value;
      return true;
    }
  long v = 0;
  // The same parser as the public one, so hexadecimal such as 0x258 is taken here too.
  if (!parse_setting_number(text, &v)) return false;
  bool listed = false;
  // A number counts as listed only when a digits-only word has its value. For resolution, "600"
  // and "0x258" both give 600 and match {"600",600}. For borders, "1" matches no word, because
  // "solid" is not digits.
  for (std::size_t i = 0; i < count; ++i) listed = listed || (words[i].value == v && is_number_word(words[i].text));
  // Listed numbers skip the range. For a listed-only field (lo 1, hi 0), every other number fails,
  // since each v is below 1 or above 0.
  if (!listed && (v < lo || v > hi)) return false;
  *out = v;
  return true;
}

// On/off spellings shared by every field that is simply switched.
constexpr Word kOnOff[] = {{"on", 1}, {"off", 0}, {"yes", 1}, {"no", 0}, {"true", 1}, {"false", 0}};
constexpr Word kOrientation[] = {{"portrait", 1}, {"landscape", 2}};
// Three spellings for each of the three duplex codes; any number from 1 to 3 is also taken through
// the range.
constexpr Word kDuplex[] = {{"simplex", 1}, {"none", 1}, {"off", 1}, {"long", 2}, {"vertical", 2},
                            {"short", 3}, {"horizontal", 3}};
// Paper names and their codes. set_paper searches this table again to find the form name for a
// code.
constexpr Word kPaper[] = {{"Letter", 1}, {"Tabloid", 3}, {"Ledger", 4}, {"Legal", 5}, {"Statement", 6},
                           {"Executive", 7}, {"A3", 8}, {"A4", 9}, {"A5", 11}, {"B4", 12}, {"B5", 13},
                           {"Folio", 14}, {"Env10", 20}, {"EnvDL", 27}, {"EnvC5", 28}, {"EnvB5", 34},
                           {"Monarch", 37}, {"Postcard", 43}, {"A6", 70}};
constexpr Word kResolution[] = {{"75", 75}, {"150", 150}, {"300", 300}, {"600", 600}, {"1200", 1200}};
constexpr Word kPagesPerSheet[] = {{"1", 1}, {"2", 2}, {"4", 4}, {"9", 9}, {"16", 16}, {"25", 25}};
constexpr Word kBorders[] = {{"none", 0}, {"off", 0}, {"solid", 1}, {"dashed", 2}};
// "off" and "1" both mean no tiling; the tile counts are squares.
constexpr Word kPosterTiles[] = {{"1", 1}, {"off", 1}, {"4", 4}, {"9", 9}, {"16", 16}, {"25", 25}};
// Ranges that no number falls in: only the listed words are taken.
constexpr long kListedOnlyLo = 1, kListedOnlyHi = 0;
// "vector" is another spelling of hpgl2. gmode also takes any number up to 0xFFFF through its
// range.
constexpr Word kGraphics[] = {{"raster", 0}, {"hpgl2", 1}, {"vector", 1}};
constexpr Word kDownload[] = {{"off", 0}, {"outline", 1}, {"outlines", 1}, {"bitmap", 2}, {"bitmaps", 2}};

// The paper code is written to the standard record and to both private fields.
void set_paper(DriverDevmode* r, long v) {
  r->dm.dmPaperSize = static_cast<short>(v);
  r->dm.dmFields |= DM_PAPERSIZE;
  r->priv.paper = static_cast<WORD>(v);
  r->priv.FitPaperSize = static_cast<WORD>(v);
  // The form name follows the code; an unknown code leaves it to the driver.
  std::memset(r->dm.dmFormName, 0, sizeof r->dm.dmFormName);
  r->dm.dmFields &= ~DM_FORMNAME;
  for (const Word& w : kPaper)
    if (w.value == v) {
      std::u16string name = kl_utf8_to_utf16(w.text);
      std::copy(name.begin(), name.end(), r->dm.dmFormName);
      r->dm.dmFields |= DM_FORMNAME;
    }
}

// One row per field. name and alias are the two ways to call it, lo..hi and words bound the value,
// accepts is the text used in errors and help, and apply writes a checked value.
struct Setting {
  const char* name;   // the record's field name
  const char* alias;  // the short form
  long lo, hi;
  const Word* words;
  std::size_t word_count;
  const char* accepts;
  void (*apply)(DriverDevmode*, long);
};

// The length of a word table at compile time, so each row's count follows its table.
template <std::size_t N>
constexpr std::size_t n(const Word (&)[N]) { return N; }

// apply_setting uses the first row whose name or alias matches, and help lists rows in this order.
// Several rows write separate bits of one field (stampFlags, privFlags, bImageProcess), each
// leaving the others as they were.
const Setting kSettings[] = {
    {"dmOrientation", "orientation", 1, 2, kOrientation, n(kOrientation), "portrait or landscape",
     [](DriverDevmode* r, long v) { r->dm.dmOrientation = static_cast<short>(v); r->dm.dmFields |= DM_ORIENTATION; }},
    {"dmPaperSize", "paper", 1, 32767, kPaper, n(kPaper),
     "a paper name (Letter, Legal, Executive, A3, A4, A5, A6, B4, B5, ...) or a paper code", set_paper},
    {"dmCopies", "copies", 1, 999, nullptr, 0, "1 to 999",
     [](DriverDevmode* r, long v) { r->dm.dmCopies = static_cast<short>(v); r->dm.dmFields |= DM_COPIES; }},
    {"dmPrintQuality", "resolution", kListedOnlyLo, kListedOnlyHi, kResolution, n(kResolution), "75, 150, 300, 600 or 1200 (dots per inch)",
     [](DriverDevmode* r, long v) {
       // One value sets both print quality and Y resolution, so the resolution is square.
       r->dm.dmPrintQuality = r->dm.dmYResolution = static_cast<short>(v);
       r->dm.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
       r->priv.ResExt = 0;
     }},
    {"dmDuplex", "duplex", 1, 3, kDuplex, n(kDuplex), "simplex, long or short (1 to 3)",
     [](DriverDevmode* r, long v) {
       r->dm.dmDuplex = static_cast<short>(v);
       r->dm.dmFields |= DM_DUPLEX;
       // Only bit 0x100 of MDuplex follows the duplex code: simplex clears it, long or short sets
       // it. A later mduplex replaces the whole word, while a later duplex changes only this bit.
       r->priv.MDuplex = static_cast<WORD>(v == 1 ? r->priv.MDuplex & ~0x100u : r->priv.MDuplex | 0x100u);
     }},
    {"dmCollate", "collate", 0, 1, kOnOff, n(kOnOff), "on or off",
     [](DriverDevmode* r, long v) {
       r->dm.dmCollate = static_cast<short>(v);
       r->dm.dmFields |= DM_COLLATE;
       r->priv.Collate = static_cast<BYTE>(v);
     }},
    {"dmScale", "scale", 1, 1000, nullptr, 0, "1 to 1000 (percent)",
     [](DriverDevmode* r, long v) { r->dm.dmScale = static_cast<short>(v); r->dm.dmFields |= DM_SCALE; }},
    {"dmDefaultSource", "source", 1, 32767, nullptr, 0, "a paper source code (7 automatic)",
     [](DriverDevmode* r, long v) { r->dm.dmDefaultSource = static_cast<short>(v); r->dm.dmFields |= DM_DEFAULTSOURCE; }},
    {"Economy", "economy", 0, 1, kOnOff, n(kOnOff), "on or off (toner save)",
     [](DriverDevmode* r, long v) { r->priv.Economy = static_cast<WORD>(v); }},
    {"MediaType", "media", 0, 255, nullptr, 0, "a media number of the model (0 regular)",
     [](DriverDevmode* r, long v) { r->priv.MediaType = static_cast<WORD>(v); }},
    {"MultiPage", "nup", kListedOnlyLo, kListedOnlyHi, kPagesPerSheet, n(kPagesPerSheet), "1, 2, 4, 9, 16 or 25 pages per sheet",
     [](DriverDevmode* r, long v) { r->priv.MultiPage = static_cast<SHORT>(v); }},
    {"poster", "poster", kListedOnlyLo, kListedOnlyHi, kPosterTiles, n(kPosterTiles), "4, 9, 16 or 25 tiles (1 for none)",
     [](DriverDevmode* r, long v) { r->priv.MultiPage = static_cast<SHORT>(v == 1 ? 1 : -v); }},
    {"MultiLine", "borders", kListedOnlyLo, kListedOnlyHi, kBorders, n(kBorders), "none, solid or dashed (lines between N-up pages)",
     [](DriverDevmode* r, long v) { r->priv.processor.multiLine = static_cast<BYTE>(v); }},
    {"watermarkFlags", "watermark", 0, 1, kOnOff, n(kOnOff),
     "on, off, or the title of a definition of the watermark file (klprint watermark list)",
     [](DriverDevmode* r, long v) {
       // Only bit 0 changes here; a watermark title never reaches this row.
       r->priv.processor.watermarkFlags = v ? r->priv.processor.watermarkFlags | 1u : r->priv.processor.watermarkFlags & ~1u;
     }},
    {"stampFlags", "stamp", 0, 1, kOnOff, n(kOnOff), "on or off (date and time stamp)",
     [](DriverDevmode* r, long v) {
       r->priv.processor.stampFlags = v ? r->priv.processor.stampFlags | 0x80u : r->priv.processor.stampFlags & ~0x80u;
     }},
    {"macroMode", "macro", 0, 255, nullptr, 0,
     "macro flags (0 none; 0x2 save the document, 0x20 call the macro, 0x4 at the top of the page, 0x10 on "
     "page macropage only, 0x1 save on the memory card)",
     [](DriverDevmode* r, long v) { r->priv.macroMode = static_cast<BYTE>(v); }},
    {"macroId", "macroid", 0, 32767, nullptr, 0, "the macro's number, 0 to 32767",
     [](DriverDevmode* r, long v) { r->priv.macroId = static_cast<DWORD>(v); }},
    {"macroOption", "macropage", 1, 255, nullptr, 0, "the page (or N-up sheet) that calls the macro, 1 to 255",
     [](DriverDevmode* r, long v) { r->priv.macroOption = static_cast<BYTE>(v); }},
    {"printCardList", "cardlist", 0, 1, kOnOff, n(kOnOff), "on or off (print the memory card's list after saving)",
     [](DriverDevmode* r, long v) { r->priv.printCardList = static_cast<BYTE>(v); }},
    {"stampFlags 0xE000", "stampdate", 0, 7, nullptr, 0, "the stamp's date style, 0 to 7 (7 none)",
     [](DriverDevmode* r, long v) {
       DWORD& f = r->priv.processor.stampFlags;
       // The range 0 to 7 shifted by 13 fills the 0xE000 mask exactly; e.g. style 5 gives 0xA000.
       f = (f & ~0xE000u) | static_cast<DWORD>(v) << 13;
     }},
    {"stampFlags 0x1F00", "stamptime", 0, 31, nullptr, 0, "the stamp's time style, 0 to 31 (31 none)",
     [](DriverDevmode* r, long v) {
       DWORD& f = r->priv.processor.stampFlags;
       // 31 shifted by 8 is 0x1F00, so every accepted value stays inside its mask.
       f = (f & ~0x1F00u) | static_cast<DWORD>(v) << 8;
     }},
    {"stampFlags 0x7", "stampplace", 0, 7, nullptr, 0,
     "where the stamp goes: 0 left, 1 centre, 2 right, plus 4 at the bottom",
     [](DriverDevmode* r, long v) {
       DWORD& f = r->priv.processor.stampFlags;
       // e.g. 6 is right (2) plus bottom (4).
       f = (f & ~0x7u) | static_cast<DWORD>(v);
     }},
    {"MDuplex", "mduplex", 0, 0xFFFF, nullptr, 0, "two-sided flags: 0x100 on, 0x200 duplex unit, low byte binding",
     [](DriverDevmode* r, long v) { r->priv.MDuplex = static_cast<WORD>(v); }},
    {"gmode", "graphics", 0, 0xFFFF, kGraphics, n(kGraphics), "raster or hpgl2",
     [](DriverDevmode* r, long v) { r->priv.gmode = static_cast<WORD>(v); }},
    {"DefaultSet", "manual", 0, 1, kOnOff, n(kOnOff), "off (the driver chooses grey rendering and fonts) or on",
     [](DriverDevmode* r, long v) { r->priv.DefaultSet = static_cast<BYTE>(v); }},
    {"UseTTFonts", "devicefonts", 0, 1, kOnOff, n(kOnOff), "on or off (printer's resident fonts)",
     [](DriverDevmode* r, long v) {
       r->priv.privFlags = v ? r->priv.privFlags | PRIV_USE_DEVICE_FONTS : r->priv.privFlags & ~PRIV_USE_DEVICE_FONTS;
     }},
    {"privFlags 0x18000", "download", 0, 2, kDownload, n(kDownload),
     "off, outline or bitmap (TrueType text downloaded as soft fonts)",
     [](DriverDevmode* r, long v) {
       // Both download bits are cleared first, so at most one is ever set, and "off" leaves both
       // clear.
       r->priv.privFlags &= ~(PRIV_TT_OUTLINE | PRIV_TT_BITMAP);
       if (v == 1) r->priv.privFlags |= PRIV_TT_OUTLINE;
       if (v == 2) r->priv.privFlags |= PRIV_TT_BITMAP;
     }},
    {"ImproveGray", "grey", 0, 1, kOnOff, n(kOnOff), "on or off (grey rendering, with manual=on)",
     [](DriverDevmode* r, long v) {
       r->priv.privFlags = v ? r->priv.privFlags | PRIV_IMPROVE_GRAY : r->priv.privFlags & ~PRIV_IMPROVE_GRAY;
     }},
    {"bandingMode", "banding", 0, 4, nullptr, 0, "0 (whole page) to 4 bands",
     [](DriverDevmode* r, long v) { r->priv.bandingMode = static_cast<WORD>(v); }},
    {"bImageProcess 0x2", "rotate", 0, 1, kOnOff, n(kOnOff), "on or off (the page turned by 180 degrees)",
     [](DriverDevmode* r, long v) {
       r->priv.bImageProcess = static_cast<BYTE>(v ? r->priv.bImageProcess | 0x2 : r->priv.bImageProcess & ~0x2);
     }},
    {"bImageProcess 0x1", "mirror", 0, 1, kOnOff, n(kOnOff), "on or off (the page mirrored)",
     [](DriverDevmode* r, long v) {
       r->priv.bImageProcess = static_cast<BYTE>(v ? r->priv.bImageProcess | 0x1 : r->priv.bImageProcess & ~0x1);
     }},
};

}  // namespace

bool parse_setting_number(const std::string& text, long* out) {
  std::string_view t = text;
  int base = 10;
  bool negative = false;
  // The 0x prefix counts only when a digit may follow. A lone "0x" falls to decimal and fails at
  // 'x', and a sign before 0x is refused the same way.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  } else if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  // Nine digits keep any value inside a long, whatever the base.
  if (t.empty() || t.size() > 9) return false;
  long v = 0;
  for (char c : t) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    // Any other character, including spaces or trailing text, refuses the whole text. For example
    // "0x1F" gives 31, but "12 " fails.
    if (d < 0) return false;
    v = v * base + d;
  }
  *out = negative ? -v : v;
  return true;
}

bool apply_setting(DriverDevmode* record, const std::string& assignment, std::string* error) {
  // Only the first '=' splits, so a value may itself hold '='. A missing name ("=5") is refused.
  const std::size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) {
    *error = "setting '" + assignment + "' is not FIELD=VALUE";
    return false;
  }
  const std::string name = assignment.substr(0, eq), text = assignment.substr(eq + 1);
  long onOff = 0;
  // A value that is not on, off, 0 or 1 is taken as a watermark title. "watermark=1" still goes
  // through the table row.
  if ((same(name, "watermark") || same(name, "watermarkFlags")) &&
      !parse_value(text, 0, 1, kOnOff, n(kOnOff), &onOff))
    return choose_named_watermark(record, text, error);
  for (const Setting& s : kSettings) {
    if (!same(name, s.name) && !same(name, s.alias)) continue;
    long v = 0;
    if (!parse_value(text, s.lo, s.hi, s.words, s.word_count, &v)) {
      *error = "bad value '" + text + "' for " + s.alias + ": it takes " + s.accepts;
      return false;
    }
    // Written only after the value has passed, so a refused value leaves the record untouched.
    s.apply(record, v);
    return true;
  }
  *error = "unknown setting '" + name + "' (see klprint print --help)";
  return false;
}

// Lines such as "copies (dmCopies): 1 to 999", in table order.
std::vector<std::string> setting_help_lines() {
  std::vector<std::string> lines;
  for (const Setting& s : kSettings)
    lines.push_back(std::string(s.alias) + " (" + s.name + "): " + s.accepts);
  return lines;
}
