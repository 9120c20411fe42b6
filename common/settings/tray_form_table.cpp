// The TrayFormTable formats; see tray_form_table.h.
#include "common/settings/tray_form_table.h"

#include <cstring>

#include "common/settings/printer_data_values.h"
#include "kernel/errors.h"
#include "registry/winreg.h"
#include "spooler/winspool.h"

namespace {

// The printer data value names; the size value holds the table's byte count, with the size field
// included.
constexpr WCHAR kTableValue[] = u"TrayFormTable";
constexpr WCHAR kSizeValue[] = u"TrayFormSize";

// Reads a little-endian u16 from two bytes, so the result does not depend on the host's alignment
// or byte order.
WORD word_at(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Reads a NUL-terminated wide string at `pos`, moving past its
// terminator; FALSE when no terminator lies before `end`.
bool take_string(const BYTE* bytes, size_t end, size_t& pos, std::u16string& out) {
  // The bound pos + 2 <= end keeps every read inside the table. A string cut off by the end leaves
  // pos at end and returns false.
  out.clear();
  while (pos + 2 <= end) {
    const WORD c = word_at(bytes + pos);
    pos += 2;
    if (c == 0) return true;
    out += static_cast<char16_t>(c);
  }
  return false;
}

void put_word(std::vector<BYTE>& out, WORD w) {
  out.push_back(static_cast<BYTE>(w & 0xFF));
  out.push_back(static_cast<BYTE>(w >> 8));
}

// Embedded NULs are dropped, so the terminator is the string's only 0 word and the three strings
// of an entry read back exactly as written.
void put_string(std::vector<BYTE>& out, const std::u16string& s) {
  for (char16_t c : s)
    if (c != 0) put_word(out, c);
  put_word(out, 0);
}

}  // namespace

BOOL parse_tray_form_table(const BYTE* bytes, size_t length, std::vector<TrayFormEntry>& out) {
  out.clear();
  // The smallest valid table is the size field plus the final 0, the bytes 04 00 00 00, which
  // parses as zero entries.
  if (bytes == nullptr || length < 4 || (length & 1) != 0 || word_at(bytes) != length) return FALSE;
  size_t pos = 2;
  while (pos + 2 <= length) {
    // A 0 word where a tray name would start is the final 0. It is accepted only when it is the
    // table's last word, so trailing bytes make the table fail.
    if (word_at(bytes + pos) == 0) return pos + 2 == length ? TRUE : FALSE;
    TrayFormEntry e;
    if (!take_string(bytes, length, pos, e.tray) || !take_string(bytes, length, pos, e.form) ||
        !take_string(bytes, length, pos, e.printerForm) || pos + 2 > length)
      return FALSE;
    e.value = word_at(bytes + pos);
    pos += 2;
    out.push_back(std::move(e));
  }
  // The walk reached the end without meeting the final 0.
  return FALSE;
}

BOOL parse_old_tray_form_table(const BYTE* bytes, size_t length, std::vector<TrayFormEntry>& out) {
  out.clear();
  // Six bytes is one entry of three empty strings. Entries keep value 0, since the old format has
  // no value.
  if (bytes == nullptr || length < 6 || (length & 1) != 0) return FALSE;
  size_t pos = 0;
  while (pos < length) {
    TrayFormEntry e;
    if (!take_string(bytes, length, pos, e.tray) || !take_string(bytes, length, pos, e.form) ||
        !take_string(bytes, length, pos, e.printerForm))
      return FALSE;
    out.push_back(std::move(e));
  }
  return pos == length ? TRUE : FALSE;
}

std::vector<BYTE> encode_tray_form_table(const std::vector<TrayFormEntry>& entries) {
  std::vector<BYTE> out;
  // A placeholder for the size field, patched once the table's length is known.
  put_word(out, 0);
  for (const TrayFormEntry& e : entries) {
    // An empty tray name would read back as the end of the table.
    put_string(out, e.tray.empty() ? std::u16string(u" ") : e.tray);
    put_string(out, e.form);
    put_string(out, e.printerForm);
    put_word(out, e.value);
  }
  put_word(out, 0);
  // The size field is a u16, so a longer table cannot be described. It yields empty, which the
  // writer treats as failure.
  if (out.size() > 0xFFFF) return {};
  out[0] = static_cast<BYTE>(out.size() & 0xFF);
  out[1] = static_cast<BYTE>(out.size() >> 8);
  return out;
}

BOOL read_tray_form_table(HANDLE printer, std::vector<BYTE>& body) {
  std::vector<BYTE> bytes;
  std::vector<TrayFormEntry> entries;
  if (!get_printer_bytes(printer, kTableValue, bytes, nullptr) ||
      !parse_tray_form_table(bytes.data(), bytes.size(), entries))
    return FALSE;
  // The body starts after the size field, so it holds the entries and the final 0 word.
  body.assign(bytes.begin() + 2, bytes.end());
  return TRUE;
}

BOOL read_tray_form_entries(HANDLE printer, std::vector<TrayFormEntry>& out) {
  std::vector<BYTE> bytes;
  if (!get_printer_bytes(printer, kTableValue, bytes, nullptr)) return FALSE;
  return parse_tray_form_table(bytes.data(), bytes.size(), out);
}

BOOL write_tray_form_table(HANDLE printer, const std::vector<TrayFormEntry>& entries) {
  const std::vector<BYTE> bytes = encode_tray_form_table(entries);
  if (bytes.empty()) return FALSE;
  const DWORD rc = SetPrinterDataW(printer, kTableValue, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  // When the table write fails, TrayFormSize is left as it was.
  if (rc != ERROR_SUCCESS) return FALSE;
  return set_printer_dword(printer, kSizeValue, static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL upgrade_tray_form_table(HANDLE printer) {
  std::vector<BYTE> bytes;
  // A failed read counts as no table, which needs no upgrade.
  if (!get_printer_bytes(printer, kTableValue, bytes, nullptr)) return TRUE;
  std::vector<TrayFormEntry> entries;
  if (parse_tray_form_table(bytes.data(), bytes.size(), entries)) return TRUE;
  if (!parse_old_tray_form_table(bytes.data(), bytes.size(), entries)) return FALSE;
  // The rewrite gives every entry value 0 and adds the size field and the final 0.
  return write_tray_form_table(printer, entries);
}
