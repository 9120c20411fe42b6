// Shared-object names and their per-process holder counts.
#include "kernel/named_objects.h"

#include <sys/mman.h>

#include <map>
#include <mutex>

#include "kernel/paths.h"
#include "kernel/strings.h"

namespace {

struct Holders {
  int count = 0;
  bool created = false;
};

std::mutex g_mutex;
// Allocated once and never destroyed, so releases made while static objects are torn down at exit
// still find the map; every access goes through g_mutex.
std::map<std::string, Holders>& holders() {
  static auto* m = new std::map<std::string, Holders>();
  return *m;
}

uint64_t fnv1a(const void* data, size_t size) {
  uint64_t h = 0xcbf29ce484222325ULL;
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
  return h;
}

// Keeps only the lowest `digits` nibbles, most significant first: hex(0x1234, 2) is "34", so the
// 12-digit root hash carries 48 bits.
std::string hex(uint64_t v, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 0xF];
  return s;
}

bool starts_with_folded(std::u16string_view s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && kl_wcsnicmp(s.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

std::string kl_shared_name(LPCWSTR name) {
  if (!name || !*name) return {};
  std::u16string folded(name);
  // Only the first matching prefix is removed, compared without case, so "global\x" and "X" share
  // one name.
  for (std::u16string_view prefix : {u"Local\\", u"Global\\"}) {
    if (starts_with_folded(folded, prefix)) {
      folded.erase(0, prefix.size());
      break;
    }
  }
  for (auto& c : folded) c = kl_towupper(c);
  std::string root = kl_system_root();
  // A readable tail helps when looking at /dev/shm; the hashes make it unique.
  std::string text;
  for (WCHAR c : folded) {
    if (text.size() >= 32) break;
    bool plain = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
    // At most 32 characters, and any character outside A-Z, 0-9, '_' and '-' becomes '_', so
    // "my.lock" gives "MY_LOCK".
    text += plain ? static_cast<char>(c) : '_';
  }
  // The name hash covers every folded UTF-16 code unit, not the cut text, so names that differ
  // after 32 characters still get different names.
  return "/kl-" + hex(fnv1a(root.data(), root.size()), 12) + "-" +
         hex(fnv1a(folded.data(), folded.size() * sizeof(char16_t)), 16) + "-" + text;
}

void kl_shared_name_hold(const std::string& posixName, bool created) {
  std::lock_guard lock(g_mutex);
  Holders& h = holders()[posixName];
  ++h.count;
  h.created = h.created || created;
}

void kl_shared_name_release(const std::string& posixName) {
  std::lock_guard lock(g_mutex);
  auto it = holders().find(posixName);
  if (it == holders().end()) return;
  if (--it->second.count > 0) return;
  // Only a process that marked itself creator removes the POSIX name; others just drop their
  // entry.
  if (it->second.created) shm_unlink(posixName.c_str());
  holders().erase(it);
}
