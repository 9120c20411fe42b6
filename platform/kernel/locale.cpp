// Locale answers from the system configuration and two small tables: what
// the stand-in knows of each language and of each country.
#include "kernel/locale.h"

#include <string>

#include "kernel/errors.h"
#include "kernel/strings.h"
#include "kernel/system_config.h"

namespace {

// Used when the configuration has no value, or one of zero or less, and as the entry to fall back
// on when no language entry matches.
constexpr LANGID kDefaultLangId = 0x0409;
constexpr long kDefaultCountry = 1;

// Its country is reported as LOCALE_IDEFAULTCOUNTRY, and as LOCALE_ICOUNTRY when a caller names
// this exact LCID rather than the configured language.
struct Language {
  LANGID id;
  const char16_t* iso;
  WORD country;  // the language's home country code
  const char16_t* decimal;
  const char16_t* thousand;
};

// Each id appears once. Where several regions share a primary language, the first one listed wins
// the fallback pass of find_language: any id with primary 0x009 falls back to 0x0409.
constexpr Language kLanguages[] = {
    {0x0409, u"en", 1, u".", u","},        {0x0809, u"en", 44, u".", u","},
    {0x1009, u"en", 2, u".", u","},        {0x0C09, u"en", 61, u".", u","},
    {0x0407, u"de", 49, u",", u"."},       {0x0807, u"de", 41, u".", u"'"},
    {0x0C07, u"de", 43, u",", u"."},       {0x040C, u"fr", 33, u",", u"\u00a0"},
    {0x080C, u"fr", 32, u",", u"."},       {0x0C0C, u"fr", 2, u",", u"\u00a0"},
    {0x0410, u"it", 39, u",", u"."},       {0x0C0A, u"es", 34, u",", u"."},
    {0x080A, u"es", 52, u".", u","},       {0x0413, u"nl", 31, u",", u"."},
    {0x0416, u"pt", 55, u",", u"."},       {0x0816, u"pt", 351, u",", u"."},
    {0x0406, u"da", 45, u",", u"."},       {0x041D, u"sv", 46, u",", u"\u00a0"},
    {0x0414, u"nb", 47, u",", u"\u00a0"},  {0x040B, u"fi", 358, u",", u"\u00a0"},
    {0x0415, u"pl", 48, u",", u"\u00a0"},  {0x0405, u"cs", 420, u",", u"\u00a0"},
    {0x040E, u"hu", 36, u",", u"\u00a0"},  {0x0419, u"ru", 7, u",", u"\u00a0"},
    {0x041F, u"tr", 90, u",", u"."},       {0x0408, u"el", 30, u",", u"."},
    {0x0411, u"ja", 81, u".", u","},       {0x0412, u"ko", 82, u".", u","},
    {0x0804, u"zh", 86, u".", u","},       {0x0404, u"zh", 886, u".", u","},
};

struct Country {
  WORD code;
  const char16_t* iso;
};

constexpr Country kCountries[] = {
    {1, u"US"},   {2, u"CA"},   {7, u"RU"},   {30, u"GR"},  {31, u"NL"},  {32, u"BE"},
    {33, u"FR"},  {34, u"ES"},  {36, u"HU"},  {39, u"IT"},  {41, u"CH"},  {43, u"AT"},
    {44, u"GB"},  {45, u"DK"},  {46, u"SE"},  {47, u"NO"},  {48, u"PL"},  {49, u"DE"},
    {52, u"MX"},  {55, u"BR"},  {61, u"AU"},  {81, u"JP"},  {82, u"KR"},  {86, u"CN"},
    {90, u"TR"},  {351, u"PT"}, {358, u"FI"}, {420, u"CZ"}, {886, u"TW"},
};

// Countries whose default paper is Letter; everywhere else it is A4.
constexpr WORD kLetterCountries[] = {1, 2, 52, 56, 57, 58, 63};

// Exact id first, then the first entry with the same primary language. 0x1407 matches no id but
// shares primary 0x007 with 0x0407, so it gets that entry. Only the configured-language path keeps
// such a near match; answers_for rejects it for an explicit LCID.
const Language* find_language(LANGID id) {
  for (const Language& l : kLanguages)
    if (l.id == id) return &l;
  for (const Language& l : kLanguages)  // same primary language, any region
    if (PRIMARYLANGID(l.id) == PRIMARYLANGID(id)) return &l;
  return nullptr;
}

LANGID configured_language() {
  long v = kl_config_number("LanguageId", kDefaultLangId);
  return v > 0 ? static_cast<LANGID>(v) : kDefaultLangId;
}

DWORD configured_country() {
  long v = kl_config_number("Country", kDefaultCountry);
  return v > 0 ? static_cast<DWORD>(v) : kDefaultCountry;
}

bool letter_country(DWORD country) {
  for (WORD c : kLetterCountries)
    if (c == country) return true;
  return false;
}

const char16_t* country_iso(DWORD country) {
  for (const Country& c : kCountries)
    if (c.code == country) return c.iso;
  return nullptr;
}

// What a locale answers: the configured defaults, or a known language's.
struct Answers {
  const Language* language;
  LANGID id;
  DWORD country;
};

// Fails only for an explicit LCID whose language id is not listed exactly. The configured branch
// matches by language id alone, so with LanguageId 0x0407 and Country 41, an LCID of 0x0407 with
// any sort reports country 41, not the table's 49. A configured id missing from the table still
// answers, with the default entry's separators and names.
bool answers_for(LCID locale, Answers& out) {
  LANGID lang = LANGIDFROMLCID(locale);
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || lang == 0x0400 ||
      lang == 0x0800 || lang == configured_language()) {
    out.id = configured_language();
    out.country = configured_country();
    out.language = find_language(out.id);
    if (!out.language) out.language = find_language(kDefaultLangId);
    return true;
  }
  // Reached only when the configured language is not 0x007F. The id stays 0x007F, so
  // LOCALE_ILANGUAGE reads "007f".
  if (locale == LOCALE_INVARIANT) {
    out = {find_language(kDefaultLangId), LOCALE_INVARIANT, kDefaultCountry};
    return true;
  }
  const Language* l = find_language(lang);
  if (!l || l->id != lang) return false;
  out = {l, lang, l->country};
  return true;
}

bool is_numeric(LCTYPE type) {
  return type == LOCALE_ICOUNTRY || type == LOCALE_IDEFAULTCOUNTRY || type == LOCALE_IMEASURE ||
         type == LOCALE_IPAPERSIZE || type == LOCALE_ILANGUAGE;
}

// The answer as text, and as a number for numeric types.
bool answer(const Answers& a, LCTYPE type, std::u16string& text, DWORD& number) {
  // Sets both forms, so a numeric type can answer either way: country 44 gives number 44 and text
  // "44".
  auto decimal = [&](DWORD v) {
    number = v;
    text = kl_utf8_to_utf16(std::to_string(v));
  };
  switch (type) {
    case LOCALE_ICOUNTRY: decimal(a.country); return true;
    case LOCALE_IDEFAULTCOUNTRY: decimal(a.language->country); return true;
    // Only country 1 yields 1; every other country yields 0.
    case LOCALE_IMEASURE: decimal(a.country == 1 ? 1 : 0); return true;
    case LOCALE_IPAPERSIZE: decimal(letter_country(a.country) ? 1 : 9); return true;
    case LOCALE_ILANGUAGE: {
      WCHAR buf[8];
      // Four lowercase hex digits, zero-padded: 0x0C07 becomes "0c07".
      wsprintfW(buf, u"%04x", a.id);
      text = buf;
      number = a.id;
      return true;
    }
    case LOCALE_SDECIMAL: text = a.language->decimal; return true;
    case LOCALE_STHOUSAND: text = a.language->thousand; return true;
    case LOCALE_SISO639LANGNAME: text = a.language->iso; return true;
    case LOCALE_SISO3166CTRYNAME: {
      const char16_t* iso = country_iso(a.country);
      // A country missing from kCountries, such as a configured 56, still answers as US.
      text = iso ? iso : u"US";
      return true;
    }
    default: return false;
  }
}

}  // namespace

extern "C" LANGID GetUserDefaultLangID() { return configured_language(); }
extern "C" LANGID GetSystemDefaultLangID() { return configured_language(); }
extern "C" LANGID GetUserDefaultUILanguage() { return configured_language(); }
extern "C" LCID GetUserDefaultLCID() { return MAKELCID(configured_language(), 0); }
extern "C" LCID GetSystemDefaultLCID() { return MAKELCID(configured_language(), 0); }

extern "C" int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cch) {
  // data may be null only when cch is 0, the size query.
  if (cch < 0 || (cch > 0 && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool asNumber = (type & LOCALE_RETURN_NUMBER) != 0;
  // LOCALE_NOUSEROVERRIDE is accepted and ignored, since every answer comes from the configuration
  // or the tables.
  LCTYPE base = type & ~(LOCALE_RETURN_NUMBER | LOCALE_NOUSEROVERRIDE);
  Answers a{};
  if (!answers_for(locale, a)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string text;
  DWORD number = 0;
  // Runs after the locale check, so an unknown locale reports ERROR_INVALID_PARAMETER even when
  // the type is also bad.
  if (!answer(a, base, text, number) || (asNumber && !is_numeric(base))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (asNumber) {
    // The DWORD takes two WCHARs of the caller's buffer.
    if (cch == 0) return 2;
    if (cch < 2) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    // Low word first: 351 fills the first WCHAR and leaves the second 0.
    data[0] = static_cast<WCHAR>(number & 0xFFFF);
    data[1] = static_cast<WCHAR>(number >> 16);
    return 2;
  }
  // Counts the terminator: "en" needs 3, and cch 0 returns that without touching data.
  int needed = static_cast<int>(text.size() + 1);
  if (cch == 0) return needed;
  if (cch < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  kl_wcscpy(data, static_cast<size_t>(cch), text.c_str());
  return needed;
}
