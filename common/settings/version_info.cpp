// Version resources; see version_info.h.
//
// A block is: u16 total length, u16 value length, u16 type (1 text, 0
// binary), the NUL-terminated wide key, padding to 4 bytes, the value
// (value length bytes for binary, characters for text), padding to 4,
// then child blocks up to the total length.
#include "common/settings/version_info.h"

#include <cstring>
#include <vector>

#include "kernel/modules.h"
#include "kernel/resources.h"
#include "kernel/strings.h"

namespace {

struct Block {
  const BYTE* base = nullptr;
  size_t length = 0;         // the block's bytes, within its parent
  std::u16string key;
  const BYTE* value = nullptr;
  size_t valueBytes = 0;
  size_t childrenOffset = 0; // from base
};

WORD word_at(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
size_t align4(size_t n) { return (n + 3) & ~size_t{3}; }

// Reads the block at `p` with `left` bytes available.
bool read_block(const BYTE* p, size_t left, Block& b) {
  if (left < 6) return false;
  const size_t length = word_at(p);
  const size_t valueLength = word_at(p + 2);
  const WORD type = word_at(p + 4);
  if (length < 6 || length > left) return false;
  b = Block{};
  b.base = p;
  b.length = length;
  size_t pos = 6;
  for (;;) {
    if (pos + 2 > length) return false;
    const WORD c = word_at(p + pos);
    pos += 2;
    if (c == 0) break;
    b.key += static_cast<char16_t>(c);
  }
  pos = align4(pos);
  const size_t valueBytes = type == 1 ? valueLength * 2 : valueLength;
  if (pos > length || valueBytes > length - pos) {
    // A text value without room for itself (some writers count bytes).
    b.value = nullptr;
    b.valueBytes = 0;
    b.childrenOffset = length;
    return pos <= length;
  }
  b.value = p + pos;
  b.valueBytes = valueBytes;
  b.childrenOffset = align4(pos + valueBytes);
  if (b.childrenOffset > length) b.childrenOffset = length;
  return true;
}

// Calls `visit` for each child block; stops at the first damaged one.
template <class Visit>
void for_each_child(const Block& parent, Visit visit) {
  size_t pos = parent.childrenOffset;
  while (pos + 6 <= parent.length) {
    Block child;
    if (!read_block(parent.base + pos, parent.length - pos, child)) return;
    if (!visit(child)) return;
    pos += align4(child.length);
  }
}

std::u16string text_value(const Block& b) {
  std::u16string s;
  for (size_t i = 0; b.value != nullptr && i + 2 <= b.valueBytes; i += 2) {
    const WORD c = word_at(b.value + i);
    if (c == 0) break;
    s += static_cast<char16_t>(c);
  }
  return s;
}

std::u16string hex8(DWORD v) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string s(8, u'0');
  for (int i = 7; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 0xF];
  return s;
}

}  // namespace

BOOL version_block_product_version(const BYTE* block, size_t size, std::u16string& out) {
  Block root;
  if (block == nullptr || !read_block(block, size, root)) return FALSE;
  // The first translation: VarFileInfo\Translation, language then code page.
  std::u16string wanted;
  for_each_child(root, [&](const Block& child) {
    if (child.key != u"VarFileInfo") return true;
    for_each_child(child, [&](const Block& var) {
      if (var.key == u"Translation" && var.value != nullptr && var.valueBytes >= 4)
        wanted = hex8((static_cast<DWORD>(word_at(var.value)) << 16) | word_at(var.value + 2));
      return wanted.empty();
    });
    return wanted.empty();
  });
  BOOL found = FALSE;
  for_each_child(root, [&](const Block& child) {
    if (child.key != u"StringFileInfo") return true;
    for_each_child(child, [&](const Block& table) {
      if (!wanted.empty() && kl_wcsicmp(table.key.c_str(), wanted.c_str()) != 0) return true;
      for_each_child(table, [&](const Block& entry) {
        if (entry.key != u"ProductVersion") return true;
        out = text_value(entry);
        found = TRUE;
        return false;
      });
      return false;
    });
    return found == FALSE;
  });
  return found;
}

BOOL file_product_version(LPCWSTR path, std::u16string& out) {
  HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return FALSE;
  BOOL ok = FALSE;
  if (HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION)) {
    const DWORD size = SizeofResource(module, res);
    const void* data = LockResource(LoadResource(module, res));
    if (data != nullptr && size > 0) {
      std::vector<BYTE> copy(size);
      std::memcpy(copy.data(), data, size);
      ok = version_block_product_version(copy.data(), copy.size(), out);
    }
  }
  FreeLibrary(module);
  return ok;
}

BOOL version_at_least(LPCWSTR version, int major, int minor) {
  long parts[2] = {0, 0};
  int part = 0;
  for (LPCWSTR p = version; p != nullptr && *p != 0 && part < 2; ++p) {
    if (*p >= u'0' && *p <= u'9') {
      if (parts[part] < 100000) parts[part] = parts[part] * 10 + (*p - u'0');
    } else if (*p == u'.' || *p == u',') {
      ++part;
    } else if (*p != u' ') {
      break;
    }
  }
  if (parts[0] != major) return parts[0] > major ? TRUE : FALSE;
  return parts[1] >= minor ? TRUE : FALSE;
}
