// The resident-font table, searched in this order.
#include "common/model/resident_fonts.h"

namespace {

struct ResidentFont {
  // Names are compared exactly, so the comparison is case-sensitive.
  const char* name;
  // The resource number returned for the name. Zero is not used here because it means "unknown".
  int number;
};

// The table is searched from the top and the first matching name wins. A name listed twice would
// only ever give its first number.
constexpr ResidentFont kResidentFonts[kResidentFontCount] = {
    {"PC-Brussels", 1}, {"PC-Brussels-Bold", 2},
    {"PC-Brussels-Italic", 3}, {"PC-Brussels-BoldItalic", 4},
    {"PC-Tennessee", 5}, {"PC-Tennessee-Bold", 6},
    {"PC-Tennessee-Italic", 7}, {"PC-Tennessee-BoldItalic", 8},
    {"Utah", 9}, {"Utah-Bold", 10},
    {"Utah-Italic", 11}, {"Utah-BoldItalic", 12},
    {"Brougham", 13}, {"Brougham-Bold", 14},
    {"Brougham-Italic", 15}, {"Brougham-BoldItalic", 16},
    {"Atlanta", 17}, {"Atlanta-Bold", 18},
    {"Atlanta-Italic", 19}, {"Atlanta-BoldItalic", 20},
    {"Calgary", 21}, {"Copenhagen", 22},
    {"Copenhagen-Bold", 23}, {"Copenhagen-Italic", 24},
    {"Copenhagen-BoldItalic", 25}, {"Portugal", 26},
    {"Portugal-Bold", 27}, {"Portugal-Italic", 28},
    {"Portugal-BoldItalic", 29}, {"Alaska", 30},
    {"Alaska-Extrabold", 31}, {"Antique-Oakland", 32},
    {"Antique-Oakland-Bold", 33}, {"Antique-Oakland-italic", 34},
    {"Cleveland-Condensed", 35}, {"Connecticut", 36},
    {"Guatemala", 37}, {"Guatemala-Bold", 38},
    {"Guatemala-Italic", 39}, {"Guatemala-BoldItalic", 40},
    {"Letter-Gothic", 41}, {"Letter-Gothic-Bold", 42},
    {"Letter-Gothic-Italic", 43}, {"Maryland", 44},
    {"Oklahoma", 45}, {"Oklahoma-Bold", 46},
    {"Oklahoma-Italic", 47}, {"Oklahoma-BoldItalic", 48},
    {"Utah-Condensed", 49}, {"Utah-Condensed-Bold", 50},
    {"Utah-Condensed-Italic", 51}, {"Utah-Condensed-BoldItalic", 52},
    {"Arial", 53}, {"Arial-Bold", 54},
    {"Arial-Italic", 55}, {"Arial-BoldItalic", 56},
    {"Times-New-Roman", 57}, {"Times-New-Roman-Bold", 58},
    {"Times-New-Roman-Italic", 59}, {"Times-New-Roman-BoldItalic", 60},
    {"Symbol", 61}, {"Wingdings", 62},
    {"OCR-A", 63}, {"OCR-B", 64},
    {"Bermuda-Script", 65}, {"Germany", 66},
    {"San-Diego", 67}, {"US-Roman", 68},
    {"Letter-Goth16.6", 69}, {"Letter-Goth16.6-Italic", 70},
    {"Letter-Goth16.6-Bold", 71}, {"Letter-Goth16.6-BoldItalic", 72},
    {"Brougham10", 73}, {"Brougham10-Bold", 75},
    {"Brougham10-Italic", 74}, {"Brougham10-BoldItalic", 76},
    {"Brougham12", 77}, {"Brougham12-Bold", 79},
    {"Brougham12-Italic", 78}, {"Brougham12-BoldItalic", 80},
};

}  // namespace

int resident_font_number(std::string_view name) {
  // The search is linear over all kResidentFontCount entries.
  for (const ResidentFont& f : kResidentFonts)
    if (name == f.name) return f.number;
  // Zero is never a table number, so callers can test the result against 0 to detect an unknown
  // name.
  return 0;
}
