// The job checks' message formatter; see message_format.h.
#include "common/capabilities/message_format.h"

#include <cstdio>
#include <string>

#include "common/settings/resource_text.h"
#include "kernel/strings.h"

namespace {

constexpr int kResourceTextCap = 512;

std::u16string number_text(char directive, std::int64_t n) {
  char buf[32];
  switch (directive) {
    // Values are cut to 32 bits before printing. 'X' and any other directive letter fall to the
    // uppercase hex case.
    case 'd': std::snprintf(buf, sizeof buf, "%d", static_cast<int>(n)); break;
    case 'u': std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(n)); break;
    case 'x': std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(n)); break;
    default: std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(n)); break;
  }
  // The digits are ASCII, so each char widens one to one.
  return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

std::u16string expand(HMODULE strings, LPCWSTR format, std::span<const MessageArg> args) {
  std::u16string out;
  size_t next = 0;
  // Each directive that uses an argument takes the next one in order; once they run out it gets
  // null, inserting nothing, and numbers print as 0.
  auto take = [&]() -> const MessageArg* { return next < args.size() ? &args[next++] : nullptr; };
  for (const WCHAR* p = format; p && *p; ++p) {
    // A '%' that ends the format is copied as plain text.
    if (*p != u'%' || p[1] == 0) {
      out.push_back(*p);
      continue;
    }
    const WCHAR d = *++p;
    const MessageArg* arg = nullptr;
    switch (d) {
      case u'%': out.push_back(u'%'); break;
      case u'!': {
        arg = take();
        WCHAR text[kResourceTextCap];
        // The resource number comes from the argument's `number`; a failed or empty load adds
        // nothing.
        if (arg && load_resource_text(strings, static_cast<UINT>(arg->number), text, kResourceTextCap) > 0)
          out += text;
        break;
      }
      case u's':
        arg = take();
        if (arg && arg->text) out += arg->text;
        break;
      case u'c':
        arg = take();
        // A character value of zero adds nothing, so no terminator is placed inside the text.
        if (arg && arg->number) out.push_back(static_cast<WCHAR>(arg->number));
        break;
      case u'd': case u'u': case u'x': case u'X':
        arg = take();
        out += number_text(static_cast<char>(d), arg ? arg->number : 0);
        break;
      default:
        out.push_back(u'%');
        out.push_back(d);
        break;
    }
  }
  return out;
}

}  // namespace

DWORD format_message(HMODULE strings, LPCWSTR format, std::span<const MessageArg> args, LPWSTR out, DWORD cap) {
  const std::u16string text = expand(strings, format, args);
  if (out && cap > 0) {
    // cap - 1 keeps room for the terminator; e.g. a 10-character message with cap 5 writes 4
    // characters and a terminator, and the call returns 11.
    const size_t n = text.size() < cap - 1 ? text.size() : cap - 1;
    text.copy(out, n);
    out[n] = 0;
  }
  return static_cast<DWORD>(text.size() + 1);
}
