// The EMF spool file reader: the header's names, the record framing, the
// settings records' sizes and the page offset records' back references.
#include "gdi/emf_spool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace emf {

namespace {

// The memcpy allows unaligned reads, but nothing checks the range here: callers must already know
// that `at` + 4 lies inside `b`.
DWORD dword_at(std::span<const BYTE> b, std::size_t at) {
  DWORD v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

WORD word_at(std::span<const BYTE> b, std::size_t at) {
  WORD v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

std::string num(std::uint64_t v) { return std::to_string(v); }

std::string hex(std::size_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%zx", v);
  return buf;
}

// Fills the error and returns false, so that a failure reads as one `return fail_at(...)`.
bool fail_at(ReadError* e, std::size_t offset, DWORD type, std::string message) {
  e->offset = offset;
  e->type = type;
  e->message = std::move(message);
  return false;
}

// Indexed by record type; entry 0 is null because there is no type 0.
constexpr const char* kNames[EMRI_MAX + 1] = {
    nullptr,
    "EMRI_METAFILE",
    "EMRI_ENGINE_FONT",
    "EMRI_DEVMODE",
    "EMRI_TYPE1_FONT",
    "EMRI_PRESTARTPAGE",
    "EMRI_DESIGNVECTOR",
    "EMRI_SUBSET_FONT",
    "EMRI_DELTA_FONT",
    "EMRI_FORM_METAFILE",
    "EMRI_BW_METAFILE",
    "EMRI_BW_FORM_METAFILE",
    "EMRI_METAFILE_DATA",
    "EMRI_METAFILE_EXT",
    "EMRI_BW_METAFILE_EXT",
    "EMRI_ENGINE_FONT_EXT",
    "EMRI_TYPE1_FONT_EXT",
    "EMRI_DESIGNVECTOR_EXT",
    "EMRI_SUBSET_FONT_EXT",
    "EMRI_DELTA_FONT_EXT",
    "EMRI_PS_JOB_DATA",
    "EMRI_EMBED_FONT_EXT",
};

// Only these types carry a whole metafile; the _EXT types are back references to pages, not pages.
bool is_page(DWORD id) {
  return id == EMRI_METAFILE || id == EMRI_FORM_METAFILE || id == EMRI_BW_METAFILE ||
         id == EMRI_BW_FORM_METAFILE || id == EMRI_METAFILE_DATA;
}

// A NUL-terminated WCHAR string at `offset` inside the first `size` bytes.
bool read_name(std::span<const BYTE> b, std::size_t size, DWORD offset, std::u16string* out) {
  // Offset 0 means the name is absent, and the output stays empty. A name may not start inside the
  // 16-byte fixed header or at or past `size`.
  if (offset == 0) return true;
  if (offset < sizeof(EMFSPOOL_HEADER) || offset >= size) return false;
  // The loop reads whole two-byte units only, and a name with no NUL before `size` is rejected.
  // For example, with cjSize 40 and offset 16, bytes 16 to 39 hold at most 11 characters plus the
  // NUL.
  for (std::size_t at = offset; at + 2 <= size; at += 2) {
    const WCHAR c = word_at(b, at);
    if (c == 0) return true;
    out->push_back(c);
  }
  return false;
}

std::size_t round4(std::size_t v) { return (v + 3) & ~std::size_t{3}; }

}  // namespace

const char* spool_record_name(DWORD id) { return id <= EMRI_MAX ? kNames[id] : nullptr; }

std::string describe_spool(const ReadError& e) {
  std::string what;
  // A type of 0 marks a fault in the header or in a record head too short to name; an unknown type
  // reads as "spool record type 99 at offset 0x80: ...".
  if (e.type == 0) what = "spool file";
  else if (const char* name = spool_record_name(e.type)) what = std::string(name) + " (" + num(e.type) + ")";
  else what = "spool record type " + num(e.type);
  return what + " at offset " + hex(e.offset) + ": " + e.message;
}

bool SpoolReader::open(std::span<const BYTE> bytes, ReadError* error) {
  // done_ is set and the old names and pages are cleared first, so a failed open leaves next()
  // returning false and a reused reader keeps nothing from its previous file.
  done_ = true;
  *error = ReadError{};
  doc_name_.clear();
  output_.clear();
  pages_.clear();
  if (bytes.size() < sizeof(EMFSPOOL_HEADER))
    return fail_at(error, 0, 0, "file of " + num(bytes.size()) + " bytes is too short for a spool header");
  EMFSPOOL_HEADER h;
  std::memcpy(&h, bytes.data(), sizeof h);
  if (h.dwVersion != EMFSPOOL_VERSION) return fail_at(error, 0, 0, "not an EMF spool file (version " + hex(h.dwVersion) + ")");
  // cjSize must cover the fixed header and must not run past the file.
  if (h.cjSize < sizeof h || h.cjSize > bytes.size())
    return fail_at(error, 0, 0, "header record of " + num(h.cjSize) + " bytes in a file of " + num(bytes.size()));
  if (!read_name(bytes, h.cjSize, h.dpszDocName, &doc_name_))
    return fail_at(error, 0, 0, "document name at offset " + num(h.dpszDocName) + " is not a string inside the header");
  if (!read_name(bytes, h.cjSize, h.dpszOutput, &output_))
    return fail_at(error, 0, 0, "output device name at offset " + num(h.dpszOutput) +
                                    " is not a string inside the header");
  file_ = bytes;
  // The first record begins at cjSize rounded up to four and clamped to the file. A cjSize of 42
  // gives 44, but in a 42-byte file it gives 42, and next() then ends at once.
  pos_ = std::min(round4(h.cjSize), bytes.size());
  done_ = false;
  return true;
}

// `back` is measured from this record's start. The target must be a page record seen earlier, or
// that page's metafile 8 bytes on. For example, an EXT record at 0x120 with back 0x100 or 0xF8
// reaches a page at 0x20.
bool SpoolReader::page_offset(std::size_t at, std::span<const BYTE> data, ReadError* error) {
  const DWORD id = dword_at(file_, at);
  if (data.size() < 8) return fail_at(error, at, id, "page offset record of " + num(data.size()) + " bytes, not 8");
  ULONGLONG back;
  std::memcpy(&back, data.data(), 8);
  // This check keeps the subtraction below from wrapping around.
  if (back > at) return fail_at(error, at, id, "page offset " + num(back) + " points before the file's start");
  const std::size_t target = at - static_cast<std::size_t>(back);
  for (std::size_t page : pages_)
    if (target == page || target == page + sizeof(EMRI_HEADER)) return true;
  return fail_at(error, at, id, "page offset " + num(back) + " does not point at a page");
}

bool SpoolReader::next(SpoolItem* item, ReadError* error) {
  *error = ReadError{};
  while (!done_) {
    const std::size_t at = pos_;
    // This cannot underflow, because pos_ is always clamped to the file size.
    const std::size_t left = file_.size() - at;
    if (left == 0) {
      done_ = true;
      return false;
    }
    // Every successful path sets done_ back to false; any failure leaves it true, so iteration
    // stops.
    done_ = true;  // until this record checks
    if (left < sizeof(EMRI_HEADER)) return fail_at(error, at, 0, "record header cut off by the end of the file");
    const DWORD id = dword_at(file_, at);
    const DWORD size = dword_at(file_, at + 4);
    // The test subtracts from `left` instead of adding `size` to `at`, so a huge size cannot wrap.
    // `left` is at least 8 here.
    if (size > left - sizeof(EMRI_HEADER))
      return fail_at(error, at, id, "record data of " + num(size) + " bytes runs past the end of the file (" +
                                        num(left - sizeof(EMRI_HEADER)) + " bytes left)");
    const std::span<const BYTE> data = file_.subspan(at + sizeof(EMRI_HEADER), size);
    // The padding of the last record may run past the end. The clamp lets the next pass see left
    // == 0 and finish cleanly.
    pos_ = std::min(at + sizeof(EMRI_HEADER) + round4(size), file_.size());

    if (is_page(id)) {
      // Only the metafile's first record type is checked; the metafile's contents are not.
      if (size < 8 || dword_at(data, 0) != EMR_HEADER)
        return fail_at(error, at, id, "page record without a metafile header");
      // The offset is kept so that later page offset records can point back at it.
      pages_.push_back(at);
      *item = SpoolItem{SpoolItemKind::Page, at, id, data,
                        id == EMRI_BW_METAFILE || id == EMRI_BW_FORM_METAFILE};
      done_ = false;
      return true;
    }
    if (id == EMRI_DEVMODE) {
      if (size < kSpoolDevmodeMinSize)
        return fail_at(error, at, id, "settings record of " + num(size) + " bytes is shorter than its header");
      // dmSize and dmDriverExtra both lie inside the 76 bytes checked above.
      const WORD public_size = word_at(data, offsetof(DEVMODEW, dmSize));
      const WORD extra = word_at(data, offsetof(DEVMODEW, dmDriverExtra));
      // The sum is taken in size_t so two WORDs cannot overflow. The item is cut to dmSize +
      // dmDriverExtra, dropping any tail: for example, 220 + 0 in a 224-byte record yields 220
      // bytes.
      if (public_size < kSpoolDevmodeMinSize || std::size_t{public_size} + extra > size)
        return fail_at(error, at, id, "settings of " + num(public_size) + " + " + num(extra) +
                                          " bytes do not fit the record's " + num(size));
      *item = SpoolItem{SpoolItemKind::Devmode, at, id, data.first(std::size_t{public_size} + extra), false};
      done_ = false;
      return true;
    }
    // Valid back references and PRESTARTPAGE records are checked but not yielded; the loop moves
    // on.
    if (id == EMRI_METAFILE_EXT || id == EMRI_BW_METAFILE_EXT) {
      if (!page_offset(at, data, error)) return false;
    } else if (id == EMRI_PRESTARTPAGE && size < 8) {
      return fail_at(error, at, id, "record of " + num(size) + " bytes, not 8");
    }
    // Fonts, design vectors, their offset records, job data and types we
    // do not know: skipped, their sizes checked above.
    done_ = false;
  }
  // Reached when done_ was already set on entry, that is after the end or after an error. The
  // message is empty here, since the error was cleared above.
  return false;
}

}  // namespace emf
