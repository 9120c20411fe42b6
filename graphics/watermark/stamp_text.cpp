// The stamp text of stamp_text.h: templates read, values chosen by their
// code letters, and the small formatter that stands in for printf.
#include "watermark/stamp_text.h"

#include <string>
#include <vector>

namespace {

// String ids of the language module; each name table is read by adding a time field to its id,
// such as kMonthNames + usMonth - 1.
constexpr UINT kWeekdayNames = 14000;
constexpr UINT kMonthNames = 14007;
constexpr UINT kShortWeekdayNames = 3923;
constexpr UINT kLowerDesignators = 3988;
constexpr UINT kUpperDesignators = 3997;
constexpr UINT kDateTemplates = 3990;
constexpr UINT kTimeTemplates = 13951;
// Caps the values taken from a template's codes; letters after the fourth value are not read.
constexpr int kMaxValues = 4;
constexpr size_t kMaxChars = kStampTextChars - 1;

// One conversion's value: isName chooses name, which %s takes, or number, which %d takes.
struct Value {
  bool isName = false;
  long number = 0;
  std::u16string name;
};

using Values = std::vector<Value>;

// Reads string id through the caller's callback and fails with no callback or a length of 0 or
// less; the length is cut so at most 63 characters are kept.
bool load(const StampStrings& s, UINT id, std::u16string* out) {
  WCHAR buf[kStampTextChars] = {};
  const int n = s.load ? s.load(s.context, id, buf, kStampTextChars) : 0;
  if (n <= 0) return false;
  out->assign(buf, static_cast<size_t>(n < kStampTextChars ? n : kStampTextChars - 1));
  return true;
}

bool add_name(const StampStrings& s, UINT id, Values* v) {
  Value x;
  x.isName = true;
  if (!load(s, id, &x.name)) return false;
  v->push_back(std::move(x));
  return true;
}

void add_number(long n, Values* v) {
  Value x;
  x.number = n;
  v->push_back(std::move(x));
}

// Zero padding goes after the sign and space padding before it: -42 at width 5 gives "-0042" with
// zeros and "  -42" without.
void append_number(long n, int width, bool zeros, std::u16string* out) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  const size_t sign = n < 0 ? 1 : 0;
  std::string pad;
  if (digits.size() + sign < static_cast<size_t>(width)) pad.assign(width - digits.size() - sign, zeros ? '0' : ' ');
  const std::string text = zeros ? std::string(sign, '-') + pad + digits : pad + std::string(sign, '-') + digits;
  out->append(text.begin(), text.end());
}

// False when the format has a conversion it may not have, or one without
// a value of its kind.
bool format(const std::u16string& fmt, const Values& values, std::u16string* out) {
  // next indexes the value the next conversion takes; values left unused at the end are not an
  // error.
  size_t next = 0;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != u'%') {
      out->push_back(fmt[i]);
      continue;
    }
    if (++i >= fmt.size()) return false;
    if (fmt[i] == u'%') {
      out->push_back(u'%');
      continue;
    }
    bool zeros = false;
    int width = 0;
    // Only one '0' flag and one width digit are read: "%02d" turns 5 into "05", while "%12d" fails
    // because '2' is neither d nor s.
    if (fmt[i] == u'0') zeros = true, ++i;
    if (i < fmt.size() && fmt[i] >= u'1' && fmt[i] <= u'9') width = fmt[i++] - u'0';
    if (i >= fmt.size() || (fmt[i] != u'd' && fmt[i] != u's') || next >= values.size()) return false;
    const Value& v = values[next++];
    // A %s never reads a number and a %d never reads a name.
    if ((fmt[i] == u's') != v.isName) return false;
    if (v.isName) {
      // Names are space-padded on the left; the '0' flag does not apply to them.
      if (v.name.size() < static_cast<size_t>(width)) out->append(width - v.name.size(), u' ');
      out->append(v.name);
    } else {
      append_number(v.number, width, zeros, out);
    }
  }
  if (out->size() > kMaxChars) out->resize(kMaxChars);
  return true;
}

// Splits "comment\nformat\ncodes[\n...]"; false with fewer than two line feeds.
bool split_template(const std::u16string& t, std::u16string* fmt, std::u16string* codes) {
  // The first line is skipped: "x\n%d/%d\ndm" gives format "%d/%d" and codes "dm", and the codes
  // end at a third line feed if there is one.
  const size_t a = t.find(u'\n');
  if (a == std::u16string::npos) return false;
  const size_t b = t.find(u'\n', a + 1);
  if (b == std::u16string::npos) return false;
  *fmt = t.substr(a + 1, b - a - 1);
  const size_t c = t.find(u'\n', b + 1);
  *codes = t.substr(b + 1, c == std::u16string::npos ? std::u16string::npos : c - b - 1);
  return true;
}

// "y" may carry "-digits" (minus) or "digits" (plus); at most six digits count.
long year_with_offset(const std::u16string& codes, size_t* i, long year) {
  // Leaves *i on the last character it consumed, so the caller's loop resumes after it: with year
  // 2024, "y-3" gives 2021 and "y5" gives 2029.
  size_t j = *i + 1;
  const bool minus = j < codes.size() && codes[j] == u'-';
  if (minus) ++j;
  long offset = 0;
  size_t digits = 0;
  for (; j < codes.size() && codes[j] >= u'0' && codes[j] <= u'9'; ++j)
    if (digits++ < 6) offset = offset * 10 + (codes[j] - u'0');
  if (digits == 0 && minus) j = *i + 1;  // a lone '-' is skipped as any other character
  *i = j - 1;
  return minus ? year - offset : year + offset;
}

// False when a name string is missing.
bool date_values(const std::u16string& codes, const ENG_TIME_FIELDS& t, const StampStrings& s, Values* v) {
  // Letters give values in their order and unknown letters are skipped; time_in_range has already
  // bounded month and weekday, so the name ids stay inside their tables.
  for (size_t i = 0; i < codes.size() && v->size() < kMaxValues; ++i) {
    switch (codes[i]) {
      case u'M': if (!add_name(s, kMonthNames + t.usMonth - 1u, v)) return false; break;
      case u'W': if (!add_name(s, kShortWeekdayNames + t.usWeekday, v)) return false; break;
      case u'w': if (!add_name(s, kWeekdayNames + t.usWeekday, v)) return false; break;
      case u'd': add_number(t.usDay, v); break;
      case u'm': add_number(t.usMonth, v); break;
      case u'y': add_number(year_with_offset(codes, &i, t.usYear), v); break;
      default: break;
    }
  }
  return true;
}

// 13..23 become 1..11 and 0..12 stay as they are: 23 gives 1 + 10 = 11.
long hour12(const ENG_TIME_FIELDS& t) { return t.usHour / 13 + t.usHour % 13; }

bool time_values(const std::u16string& codes, const ENG_TIME_FIELDS& t, const StampStrings& s, Values* v) {
  for (size_t i = 0; i < codes.size() && v->size() < kMaxValues; ++i) {
    switch (codes[i]) {
      // usHour / 12 is 0 before noon and 1 from noon on, choosing between two designator strings.
      case u'A': if (!add_name(s, kUpperDesignators + t.usHour / 12u, v)) return false; break;
      case u'a': if (!add_name(s, kLowerDesignators + t.usHour / 12u, v)) return false; break;
      case u'H': add_number(hour12(t), v); break;
      case u'h': add_number(t.usHour, v); break;
      case u'm': add_number(t.usMinute, v); break;
      case u's': add_number(t.usSecond, v); break;
      default: break;
    }
  }
  return true;
}

enum class Part { Text, Missing, NoStamp };

using ValuesOf = bool (*)(const std::u16string&, const ENG_TIME_FIELDS&, const StampStrings&, Values*);

// A style's template: Text, Missing (the built-in format applies) or
// NoStamp (a name it needs is missing).
Part from_template(UINT id, const ENG_TIME_FIELDS& t, const StampStrings& s, ValuesOf valuesOf, std::u16string* out) {
  std::u16string tmpl, fmt, codes;
  if (!load(s, id, &tmpl) || !split_template(tmpl, &fmt, &codes)) return Part::Missing;
  Values v;
  if (!valuesOf(codes, t, s, &v)) return Part::NoStamp;
  // out is cleared because format may have written part of the text before failing.
  return format(fmt, v, out) ? Part::Text : (out->clear(), Part::Missing);
}

// Styles 0 and 1 start with the weekday name; 0 and 4 give day, month name and year, while 1 and 5
// give month/day/year, so style 5 on 14 March 2024 gives "3/14/2024". Any other style returns true
// with no text.
bool built_in_date(int ds, const ENG_TIME_FIELDS& t, const StampStrings& s, std::u16string* out) {
  Values v;
  const char16_t* fmt = nullptr;
  switch (ds) {
    case 0: fmt = u"%s,%d %s %d"; break;
    case 1: fmt = u"%s,%d/%d/%d"; break;
    case 4: fmt = u"%d %s %d"; break;
    case 5: fmt = u"%d/%d/%d"; break;
    default: return true;  // no date
  }
  if (ds <= 1 && !add_name(s, kWeekdayNames + t.usWeekday, &v)) return false;
  if (ds == 0 || ds == 4) {
    add_number(t.usDay, &v);
    if (!add_name(s, kMonthNames + t.usMonth - 1u, &v)) return false;
  } else {
    add_number(t.usMonth, &v);
    add_number(t.usDay, &v);
  }
  add_number(t.usYear, &v);
  return format(fmt, v, out);
}

// Styles 16 and 17 use hour12 and an AM/PM name, and 0 and 16 show seconds: style 17 at 13:05
// gives "1:05 PM". Other styles write nothing.
void built_in_time(int ts, const ENG_TIME_FIELDS& t, std::u16string* out) {
  Values v;
  const char16_t* fmt = nullptr;
  const bool twelve = ts == 16 || ts == 17;
  switch (ts) {
    case 0: fmt = u"%d:%02d:%02d"; break;
    case 1: fmt = u"%d:%02d"; break;
    case 16: fmt = u"%d:%02d:%02d %s"; break;
    case 17: fmt = u"%d:%02d %s"; break;
    default: return;  // no time
  }
  add_number(twelve ? hour12(t) : t.usHour, &v);
  add_number(t.usMinute, &v);
  if (ts == 0 || ts == 16) add_number(t.usSecond, &v);
  if (twelve) {
    Value d;
    d.isName = true;
    d.name = t.usHour < 12 ? u"AM" : u"PM";
    v.push_back(d);
  }
  (void)format(fmt, v, out);
}

// Bounds only the fields used as table offsets.
bool time_in_range(const ENG_TIME_FIELDS& t) {
  return t.usMonth >= 1 && t.usMonth <= 12 && t.usWeekday <= 6 && t.usHour <= 23;
}

}  // namespace

bool compose_stamp_text(DWORD flags, const ENG_TIME_FIELDS& t, const StampStrings& s, WCHAR (&out)[kStampTextChars]) {
  // Cleared first, so every false return leaves an empty string.
  out[0] = 0;
  if (!time_in_range(t)) return false;
  // flags 0x2100 give ds 1 and ts 1; the all-ones values 7 and 31 skip that part.
  const int ds = static_cast<int>((flags & 0xE000) >> 13);
  const int ts = static_cast<int>((flags & 0x1F00) >> 8);
  std::u16string date, time;
  if (ds != 7) {
    const Part p = from_template(kDateTemplates + ds, t, s, date_values, &date);
    // A missing name ends the whole stamp, but a missing or rejected template falls back to the
    // style's built-in format.
    if (p == Part::NoStamp) return false;
    if (p == Part::Missing && !built_in_date(ds, t, s, &date)) return false;
  }
  if (ts != 31) {
    const Part p = from_template(kTimeTemplates + ts, t, s, time_values, &time);
    if (p == Part::NoStamp) return false;
    if (p == Part::Missing) built_in_time(ts, t, &time);
  }
  std::u16string text = date;
  if (!date.empty() && !time.empty()) text += u' ';
  text += time;
  // For example, date style 2 with no template and time style 31 print nothing, so there is no
  // stamp.
  if (text.empty()) return false;
  if (text.size() > kMaxChars) text.resize(kMaxChars);
  text.copy(out, text.size());
  out[text.size()] = 0;
  return true;
}
