// Forms: the machine's paper sizes. The built-in forms are added to the
// store the first time any form call runs; they cannot be deleted. Sizes
// are in thousandths of a millimetre.
#include <cstring>

#include "registry/store.h"
#include "spooler/spooler_internal.h"

using namespace kl::spool;
using kl::store::Mode;
using kl::store::Stmt;

namespace {

// Sizes are in thousandths of a millimetre. When seeded, each form's imageable area is the whole
// sheet.
struct BuiltinForm {
  const char16_t* name;
  LONG cx;
  LONG cy;
};

// In the order of their paper-size codes (Letter = 1, ...), then the
// further sizes the driver's models use.
constexpr BuiltinForm kBuiltinForms[] = {
    {u"Letter", 215900, 279400},
    {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},
    {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},
    {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},
    {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},
    {u"A4 Small", 210000, 297000},
    {u"A5", 148000, 210000},
    {u"B4 (JIS)", 257000, 364000},
    {u"B5 (JIS)", 182000, 257000},
    {u"Folio", 215900, 330200},
    {u"Quarto", 215000, 275000},
    {u"10x14", 254000, 355600},
    {u"11x17", 279400, 431800},
    {u"Note", 215900, 279400},
    {u"Envelope #9", 98425, 225425},
    {u"Envelope #10", 104775, 241300},
    {u"Envelope #11", 114300, 263525},
    {u"Envelope #12", 120650, 279400},
    {u"Envelope #14", 127000, 292100},
    {u"C size sheet", 431800, 558800},
    {u"D size sheet", 558800, 863600},
    {u"E size sheet", 863600, 1117600},
    {u"Envelope DL", 110000, 220000},
    {u"Envelope C5", 162000, 229000},
    {u"Envelope C3", 324000, 458000},
    {u"Envelope C4", 229000, 324000},
    {u"Envelope C6", 114000, 162000},
    {u"Envelope C65", 114000, 229000},
    {u"Envelope B4", 250000, 353000},
    {u"Envelope B5", 176000, 250000},
    {u"Envelope B6", 176000, 125000},
    {u"Envelope", 110000, 230000},
    {u"Envelope Monarch", 98425, 190500},
    {u"6 3/4 Envelope", 92075, 165100},
    {u"US Std Fanfold", 377825, 279400},
    {u"German Std Fanfold", 215900, 304800},
    {u"German Legal Fanfold", 215900, 330200},
    {u"B4 (ISO)", 250000, 353000},
    {u"Japanese Postcard", 100000, 148000},
    {u"A6", 105000, 148000},
    {u"B6 (JIS)", 128000, 182000},
    {u"Japanese Envelope Chou #3", 120000, 235000},
    {u"Japanese Envelope Chou #4", 90000, 205000},
};

// AddFormW rejects longer names with ERROR_INVALID_FORM_NAME.
constexpr size_t kMaxFormNameChars = 63;

struct FormRow {
  std::u16string name;
  DWORD flags = 0;
  SIZEL size{};
  RECTL area{};
};

// rc & 0xFF keeps SQLite's primary code from an extended one, so any constraint failure is
// reported as ERROR_FILE_EXISTS. The folded name is bound too, so a name that differs only in case
// can hit that.
DWORD insert_form(sqlite3* db, const FormRow& f) {
  Stmt q(db,
         "INSERT INTO forms(name, fold, flags, cx, cy, left_edge, top_edge, right_edge, bottom_edge)"
         " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  q.bind(1, f.name).bind(2, kl::store::fold(f.name)).bind(3, static_cast<std::int64_t>(f.flags));
  q.bind(4, f.size.cx).bind(5, f.size.cy).bind(6, f.area.left).bind(7, f.area.top);
  q.bind(8, f.area.right).bind(9, f.area.bottom);
  int rc = q.step();
  if ((rc & 0xFF) == SQLITE_CONSTRAINT) return ERROR_FILE_EXISTS;
  return rc == SQLITE_DONE ? ERROR_SUCCESS : kl::store::error_from_sqlite(rc, Mode::Write);
}

// Adds the built-in forms once per store.
DWORD ensure_builtins(sqlite3* db) {
  // The meta marker is checked first, so once seeding has happened this is a single read. Because
  // it may insert, every caller runs inside a Mode::Write transaction, even EnumFormsW and
  // GetFormW.
  Stmt seen(db, "SELECT 1 FROM meta WHERE key = 'builtin_forms'");
  int rc = seen.step();
  if (rc == SQLITE_ROW) return ERROR_SUCCESS;
  if (rc != SQLITE_DONE) return kl::store::error_from_sqlite(rc, Mode::Write);
  for (const auto& b : kBuiltinForms) {
    // Example: A4 gets size {210000, 297000} and area {0, 0, 210000, 297000}.
    FormRow f{b.name, FORM_BUILTIN, {b.cx, b.cy}, {0, 0, b.cx, b.cy}};
    DWORD r = insert_form(db, f);
    // A form already stored under a built-in's name is kept and skipped, not treated as a failure.
    if (r != ERROR_SUCCESS && r != ERROR_FILE_EXISTS) return r;
  }
  // The marker is written only after every built-in insert has returned success or
  // ERROR_FILE_EXISTS.
  return kl::store::exec(db, "INSERT INTO meta(key, value) VALUES('builtin_forms', 1)");
}

// Seeds the built-ins first. An empty `only` lists every form ordered by id; otherwise forms are
// matched by folded name. Stored integers are narrowed to LONG.
DWORD list_forms(sqlite3* db, std::u16string_view only, std::vector<FormRow>* out) {
  DWORD rc = ensure_builtins(db);
  if (rc != ERROR_SUCCESS) return rc;
  Stmt q(db, only.empty()
                 ? "SELECT name, flags, cx, cy, left_edge, top_edge, right_edge, bottom_edge FROM forms ORDER BY id"
                 : "SELECT name, flags, cx, cy, left_edge, top_edge, right_edge, bottom_edge FROM forms WHERE fold = ?1");
  if (!only.empty()) q.bind(1, kl::store::fold(only));
  int s;
  while ((s = q.step()) == SQLITE_ROW) {
    FormRow f;
    f.name = q.u16(0);
    f.flags = static_cast<DWORD>(q.int64(1));
    f.size = {static_cast<LONG>(q.int64(2)), static_cast<LONG>(q.int64(3))};
    f.area = {static_cast<LONG>(q.int64(4)), static_cast<LONG>(q.int64(5)), static_cast<LONG>(q.int64(6)),
              static_cast<LONG>(q.int64(7))};
    out->push_back(std::move(f));
  }
  return s == SQLITE_DONE ? ERROR_SUCCESS : kl::store::error_from_sqlite(s, Mode::Read);
}

// The name is always added to the Packer. The record is copied only when out is non-NULL, which is
// not the case in the measuring pass.
void fill_form(Packer& p, FORM_INFO_1W* out, const FormRow& f) {
  FORM_INFO_1W info{f.flags, p.str(f.name), f.size, f.area};
  if (out) std::memcpy(out, &info, sizeof info);
}

}  // namespace

// returned is zeroed before the level check and set only when packing succeeds, so every failure
// after the argument check leaves it 0. The fixed part is one FORM_INFO_1W per form, with the
// names after them.
extern "C" BOOL EnumFormsW(HANDLE hPrinter, DWORD level, LPBYTE buf, DWORD cb, LPDWORD needed, LPDWORD returned) {
  PrinterHandle h;
  if (!check_handle(hPrinter, 0, &h)) return FALSE;
  if (!needed || !returned) return result(ERROR_INVALID_PARAMETER);
  *returned = 0;
  if (level != 1) return result(ERROR_INVALID_LEVEL);
  std::vector<FormRow> forms;
  DWORD rc = kl::store::transact(Mode::Write, [&](sqlite3* db) { return list_forms(db, {}, &forms); });
  if (rc != ERROR_SUCCESS) return result(rc);
  BOOL ok = pack_into(buf, cb, needed, forms.size() * sizeof(FORM_INFO_1W), [&](Packer& p, BYTE* base) {
    for (size_t i = 0; i < forms.size(); ++i)
      fill_form(p, base ? reinterpret_cast<FORM_INFO_1W*>(base) + i : nullptr, forms[i]);
  });
  if (ok) *returned = static_cast<DWORD>(forms.size());
  return ok;
}

extern "C" BOOL GetFormW(HANDLE hPrinter, LPCWSTR name, DWORD level, LPBYTE buf, DWORD cb, LPDWORD needed) {
  PrinterHandle h;
  if (!check_handle(hPrinter, 0, &h)) return FALSE;
  if (!needed) return result(ERROR_INVALID_PARAMETER);
  if (level != 1) return result(ERROR_INVALID_LEVEL);
  if (!name || !*name) return result(ERROR_INVALID_FORM_NAME);
  std::vector<FormRow> forms;
  DWORD rc = kl::store::transact(Mode::Write, [&](sqlite3* db) { return list_forms(db, name, &forms); });
  if (rc != ERROR_SUCCESS) return result(rc);
  if (forms.empty()) return result(ERROR_INVALID_FORM_NAME);
  return pack_into(buf, cb, needed, sizeof(FORM_INFO_1W), [&](Packer& p, BYTE* base) {
    // base may be NULL here; fill_form then only measures.
    fill_form(p, reinterpret_cast<FORM_INFO_1W*>(base), forms[0]);
  });
}

// An invalid handle fails with ERROR_INVALID_HANDLE, and the handle needs its admin right. Only
// FORM_USER and FORM_PRINTER are accepted, so FORM_BUILTIN rows come only from seeding.
extern "C" BOOL AddFormW(HANDLE hPrinter, DWORD level, LPBYTE data) {
  PrinterHandle h;
  if (!get_handle(hPrinter, &h)) return result(ERROR_INVALID_HANDLE);
  if ((h.access & admin_right(h)) == 0) return result(ERROR_ACCESS_DENIED);
  if (level != 1) return result(ERROR_INVALID_LEVEL);
  if (!data) return result(ERROR_INVALID_PARAMETER);
  const auto& in = *reinterpret_cast<const FORM_INFO_1W*>(data);
  if (!in.pName || !*in.pName || std::u16string_view(in.pName).size() > kMaxFormNameChars) return result(ERROR_INVALID_FORM_NAME);
  if (in.Flags != FORM_USER && in.Flags != FORM_PRINTER) return result(ERROR_INVALID_PARAMETER);
  const RECTL& a = in.ImageableArea;
  // The area must be non-empty and inside the sheet. Example: for a 100000 by 150000 sheet, {0, 0,
  // 100000, 150000} passes and a right edge of 100001 fails.
  if (in.Size.cx <= 0 || in.Size.cy <= 0 || a.left < 0 || a.top < 0 || a.right <= a.left ||
      a.bottom <= a.top || a.right > in.Size.cx || a.bottom > in.Size.cy)
    return result(ERROR_INVALID_FORM_SIZE);
  FormRow f{in.pName, in.Flags, in.Size, in.ImageableArea};
  return result(kl::store::transact(Mode::Write, [&](sqlite3* db) {
    // Seeding first means a new form named like a built-in, such as "a4", fails with
    // ERROR_FILE_EXISTS.
    DWORD rc = ensure_builtins(db);
    return rc == ERROR_SUCCESS ? insert_form(db, f) : rc;
  }));
}

extern "C" BOOL DeleteFormW(HANDLE hPrinter, LPCWSTR name) {
  PrinterHandle h;
  if (!get_handle(hPrinter, &h)) return result(ERROR_INVALID_HANDLE);
  if ((h.access & admin_right(h)) == 0) return result(ERROR_ACCESS_DENIED);
  if (!name || !*name) return result(ERROR_INVALID_FORM_NAME);
  return result(kl::store::transact(Mode::Write, [&](sqlite3* db) {
    std::vector<FormRow> forms;
    DWORD rc = list_forms(db, name, &forms);
    if (rc != ERROR_SUCCESS) return rc;
    if (forms.empty()) return static_cast<DWORD>(ERROR_INVALID_FORM_NAME);
    // Only a form whose flags equal FORM_BUILTIN is refused; the delete then removes every row
    // with that folded name.
    if (forms[0].flags == FORM_BUILTIN) return static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    Stmt q(db, "DELETE FROM forms WHERE fold = ?1");
    q.bind(1, kl::store::fold(name));
    int s = q.step();
    return s == SQLITE_DONE ? ERROR_SUCCESS : kl::store::error_from_sqlite(s, Mode::Write);
  }));
}
