// The stamp text: the built-in date and time formats, templates from the
// language module's strings (English and German names, era years,
// designators), and templates that try to be format strings, which count
// as missing and never reach a printf.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "watermark/stamp_text.h"

namespace {

using Strings = std::map<UINT, std::u16string>;

int load(void* context, UINT id, WCHAR* buffer, int cap) {
  const Strings& s = *static_cast<const Strings*>(context);
  auto it = s.find(id);
  if (it == s.end() || cap <= 0) return 0;
  const int n = static_cast<int>(std::min<size_t>(it->second.size(), static_cast<size_t>(cap - 1)));
  it->second.copy(buffer, static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

Strings names(const char16_t* const (&days)[7], const char16_t* const (&months)[12]) {
  Strings s;
  for (UINT i = 0; i < 7; ++i) s[14000 + i] = days[i];
  for (UINT i = 0; i < 12; ++i) s[14007 + i] = months[i];
  for (UINT i = 0; i < 7; ++i) s[3923 + i] = std::u16string(days[i]).substr(0, 3);
  s[3988] = u"am";
  s[3989] = u"pm";
  s[3997] = u"AM";
  s[3998] = u"PM";
  return s;
}

const char16_t* const kEnglishDays[7] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kEnglishMonths[12] = {u"January", u"February", u"March", u"April", u"May", u"June",
                                             u"July", u"August", u"September", u"October", u"November", u"December"};
const char16_t* const kGermanDays[7] = {u"Sonntag", u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag"};
const char16_t* const kGermanMonths[12] = {u"Januar", u"Februar", u"M\u00e4rz", u"April", u"Mai", u"Juni",
                                            u"Juli", u"August", u"September", u"Oktober", u"November", u"Dezember"};

ENG_TIME_FIELDS at(USHORT hour, USHORT minute, USHORT second) {
  return ENG_TIME_FIELDS{2026, 3, 5, hour, minute, second, 0, 4};  // Thursday 5 March 2026
}

DWORD flags(int ds, int ts) { return 0x80u | static_cast<DWORD>(ds) << 13 | static_cast<DWORD>(ts) << 8; }

std::u16string compose(const Strings& s, DWORD f, const ENG_TIME_FIELDS& t, bool* ok) {
  WCHAR out[kStampTextChars];
  const StampStrings strings{const_cast<Strings*>(&s), load};
  *ok = compose_stamp_text(f, t, strings, out);
  return out;
}

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST(StampText, BuiltInFormats) {
  const Strings en = names(kEnglishDays, kEnglishMonths);
  struct Case {
    int ds, ts;
    ENG_TIME_FIELDS time;
    const char16_t* text;
  };
  const Case cases[] = {
      {0, 0, at(14, 7, 9), u"Thursday,5 March 2026 14:07:09"},
      {1, 1, at(14, 7, 9), u"Thursday,3/5/2026 14:07"},
      {4, 31, at(14, 7, 9), u"5 March 2026"},
      {5, 16, at(23, 59, 58), u"3/5/2026 11:59:58 PM"},
      {7, 17, at(0, 5, 0), u"0:05 AM"},
      {7, 17, at(12, 30, 0), u"12:30 PM"},
      {7, 17, at(13, 0, 0), u"1:00 PM"},
      {2, 0, at(9, 0, 0), u"9:00:00"},  // date style 2 has no built-in format
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(compose(en, flags(c.ds, c.ts), c.time, &ok), c.text) << c.ds << "/" << c.ts;
    EXPECT_TRUE(ok);
  }
  bool ok = true;
  EXPECT_EQ(compose(en, flags(7, 31), at(1, 2, 3), &ok), u"");
  EXPECT_FALSE(ok) << "date style 7 and time style 31 give no stamp";
  EXPECT_EQ(compose(en, flags(3, 2), at(1, 2, 3), &ok), u"");
  EXPECT_FALSE(ok) << "styles without formats or templates";
}

TEST(StampText, TemplatesOfTheLanguageModule) {
  Strings en = names(kEnglishDays, kEnglishMonths);
  en[3992] = u"ISO\n%d-%02d-%02d\nymd";
  en[3993] = u"Era\n%s %d (%s)\nWy-1988M";
  en[3996] = u"Years ahead\n%d\ny12\nignored";
  en[13953] = u"24 hours\n%02d.%02d\nhm";
  en[13954] = u"Designator\n%s %d:%02d\naHm";
  en[13955] = u"Upper designator\n%d %s\nHA";
  Strings de = names(kGermanDays, kGermanMonths);
  de[3990] = u"Lang\n%s, %d. %s %d\nwdMy";
  de[3995] = u"Kurz\n%02d.%02d.%d\ndmy";
  de[13951] = u"24 Stunden\n%d:%02d Uhr\nhm";
  struct Case {
    const char* name;
    const Strings* s;
    int ds, ts;
    ENG_TIME_FIELDS time;
    const char16_t* text;
  };
  const Case cases[] = {
      {"ISO date, 24-hour time", &en, 2, 2, at(8, 4, 0), u"2026-03-05 08.04"},
      {"era year with month", &en, 3, 31, at(8, 4, 0), u"Thu 38 (March)"},
      {"year plus digits, text after the third line feed", &en, 6, 31, at(8, 4, 0), u"2038"},
      {"lower designator", &en, 7, 3, at(15, 9, 0), u"pm 3:09"},
      {"upper designator at midnight", &en, 7, 4, at(0, 9, 0), u"0 AM"},
      {"German long date and time", &de, 0, 0, at(14, 7, 9), u"Donnerstag, 5. M\u00e4rz 2026 14:07 Uhr"},
      {"German short date, built-in time", &de, 5, 1, at(14, 7, 9), u"05.03.2026 14:07"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(narrow(compose(*c.s, flags(c.ds, c.ts), c.time, &ok)), narrow(c.text)) << c.name;
    EXPECT_TRUE(ok) << c.name;
  }
}

TEST(StampText, TemplatesThatAreNotSafeCountAsMissing) {
  // Date style 0 falls back to its built-in format, time style 31 adds none.
  const char16_t* const bad[] = {
      u"\n%n\nd",            // writes memory in printf
      u"\n%x %p\ndd",        // reads it
      u"\n%s\nd",            // a string conversion meeting a number
      u"\n%d\nM",            // a number conversion meeting a name
      u"\n%d %d %d %d %d\ndddd",  // more conversions than values
      u"\n%*d\nd",           // a width taken from the arguments
      u"\n%-5d\nd",          // flags beyond '0'
      u"\n%10d\nd",          // a width of two digits
      u"\n%ld\nd",           // a length modifier
      u"\n100%\nd",          // a lone '%' at the end
  };
  for (const char16_t* t : bad) {
    Strings en = names(kEnglishDays, kEnglishMonths);
    en[3990] = t;
    bool ok = false;
    EXPECT_EQ(compose(en, flags(0, 31), at(1, 2, 3), &ok), u"Thursday,5 March 2026") << narrow(t);
    EXPECT_TRUE(ok);
  }
}

TEST(StampText, MissingNamesAndLongTexts) {
  Strings en = names(kEnglishDays, kEnglishMonths);
  en.erase(14009);  // March
  bool ok = true;
  compose(en, flags(0, 0), at(1, 2, 3), &ok);
  EXPECT_FALSE(ok) << "a missing month name: no stamp";
  en = names(kEnglishDays, kEnglishMonths);
  en[3992] = u"\n%s %s %s %s %s\nMMMMM";
  compose(en, flags(2, 31), at(1, 2, 3), &ok);
  EXPECT_FALSE(ok) << "four values at most: the template counts as missing, and style 2 has no date";
  // The template itself holds 63 characters at most; its names can make
  // the text longer, which is cut to 63.
  en[14009] = std::u16string(20, u'x');
  en[3992] = u"\n%s %s %s %s\nMMMM";
  const std::u16string text = compose(en, flags(2, 0), at(1, 2, 3), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(text.size(), 63u);
  const std::u16string x20(20, u'x');
  EXPECT_EQ(text, x20 + u" " + x20 + u" " + x20 + u" ");
  // A time the clock never gave (month 0) prints nothing rather than
  // asking for name 14006.
  ENG_TIME_FIELDS zero{};
  compose(en, flags(0, 0), zero, &ok);
  EXPECT_FALSE(ok);
}

}  // namespace
