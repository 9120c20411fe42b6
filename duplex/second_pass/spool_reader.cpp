// The DuplexSpoolFile reader (spool_reader.h).
#include "spool_reader.h"

#include <cstring>

#include "kernel/files.h"
#include "kernel/handles.h"

namespace second_pass {

namespace {

// Files larger than this are refused as Unreadable because payload offsets and lengths are 32-bit.
constexpr std::uint64_t kMaxFileBytes = 0xFFFFFFFFull;  // offsets are 32-bit

template <class T>
T field(const BYTE* bytes, std::size_t at) {
  T v;
  std::memcpy(&v, bytes + at, sizeof v);
  return v;
}

// UTF-16 text from `at` to its terminator or the end of the payload.
std::u16string wide_text(const BYTE* p, std::size_t size, std::size_t* at) {
  std::u16string s;
  // An odd trailing byte is ignored. Text without a terminator takes the rest of the payload and
  // moves `at` to the end, so any text read after it comes back empty.
  while (*at + 2 <= size) {
    const char16_t c = field<char16_t>(p, *at);
    *at += 2;
    if (c == 0) return s;
    s.push_back(c);
  }
  *at = size;
  return s;
}

}  // namespace

ChunkRecord decode_record(const BYTE* b) {
  ChunkRecord r;
  // Bytes 12..15 hold the mark, which parse checks and which is not stored; bytes 19 and 38 are
  // skipped.
  r.length = field<DWORD>(b, 0);
  r.payloadOffset = field<DWORD>(b, 4);
  r.type = field<DWORD>(b, 8);
  r.collate = b[16];
  r.newGroup = b[17];
  r.writeFailed = b[18];
  r.copies = field<WORD>(b, 20);
  r.orderFlag = field<WORD>(b, 22);
  r.turned = field<DWORD>(b, 24);
  r.processorSource = field<WORD>(b, 28);
  r.duplexFlags = field<WORD>(b, 30);
  r.pagesPerSheet = b[32];
  r.layoutCode = b[33];
  r.orientation = field<WORD>(b, 34);
  r.defaultSource = field<WORD>(b, 36);
  r.paperFlags = b[39];
  return r;
}

const char* spool_error_text(SpoolError e) {
  switch (e) {
    case SpoolError::None: return "no error";
    case SpoolError::Unreadable: return "the spool file cannot be read";
    case SpoolError::BadMagic: return "a chunk record lacks its KVMD mark";
    case SpoolError::BadOffset: return "a chunk's payload is not where its record says";
    case SpoolError::BadLength: return "a chunk's payload reaches past the end of the file";
    case SpoolError::Truncated: return "the file ends inside a chunk record";
    case SpoolError::MissingPage: return "the file's page numbers skip a page";
  }
  // Only reached for a value outside the enum's listed cases.
  return "damaged spool file";
}

SpoolError SpoolFile::open(const std::u16string& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return SpoolError::Unreadable;
  LARGE_INTEGER size{};
  std::vector<BYTE> bytes;
  bool ok = GetFileSizeEx(f, &size) && size.QuadPart >= 0 &&
            static_cast<std::uint64_t>(size.QuadPart) <= kMaxFileBytes;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file skips ReadFile and parses to no chunks and zero pages. A read that returns
    // fewer bytes than the file size is Unreadable.
    ok = bytes.empty() ||
         (ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
  }
  CloseHandle(f);
  if (!ok) return SpoolError::Unreadable;
  return parse(std::move(bytes));
}

SpoolError SpoolFile::parse(std::vector<BYTE> bytes) {
  // The state is reset first, so a failed parse leaves page_count() at 0.
  bytes_ = std::move(bytes);
  chunks_.clear();
  pages_ = 0;
  const std::uint64_t size = bytes_.size();
  if (size > kMaxFileBytes) return SpoolError::Unreadable;
  std::uint64_t at = 0;
  while (at < size) {
    if (size - at < kRecordBytes) return SpoolError::Truncated;
    const BYTE* rec = bytes_.data() + at;
    if (field<DWORD>(rec, 12) != kMagic) return SpoolError::BadMagic;
    ChunkRecord r = decode_record(rec);
    // A record at 0 must have its payload at 40; with length 100 the next record starts at 140.
    if (r.payloadOffset != at + kRecordBytes) return SpoolError::BadOffset;
    // Comparing against size minus the offset avoids the overflow that offset plus length could
    // cause.
    if (r.length > size - r.payloadOffset) return SpoolError::BadLength;
    chunks_.push_back(r);
    // Each pass moves `at` forward by at least 40, so the loop always ends, and it ends exactly at
    // the file size.
    at = static_cast<std::uint64_t>(r.payloadOffset) + r.length;  // strictly past the record
  }
  DWORD pages = 0;
  for (const ChunkRecord& c : chunks_)
    if (static_cast<int32_t>(c.type) > 0) ++pages;
  for (DWORD i = 1; i <= pages; ++i)
    if (!find(i)) return SpoolError::MissingPage;
  pages_ = pages;
  return SpoolError::None;
}

// A linear scan that returns the first chunk of that type.
const ChunkRecord* SpoolFile::find(DWORD type) const {
  for (const ChunkRecord& c : chunks_)
    if (c.type == type) return &c;
  return nullptr;
}

bool read_printer_info(const SpoolFile& file, PrinterInfo* out) {
  const ChunkRecord* r = file.find(kChunkPrinterInfo);
  if (!r || r->length < sizeof(DWORD)) return false;
  const BYTE* p = file.payload(*r);
  out->lead = field<DWORD>(p, 0);
  std::size_t at = sizeof(DWORD);
  // The four names are read back to back from the same position, so a missing terminator leaves
  // every later name empty.
  out->printer = wide_text(p, r->length, &at);
  out->document = wide_text(p, r->length, &at);
  out->port = wide_text(p, r->length, &at);
  out->library = wide_text(p, r->length, &at);
  return true;
}

bool read_file_name(const SpoolFile& file, std::u16string* out) {
  const ChunkRecord* r = file.find(kChunkFileName);
  if (!r) return false;
  std::size_t at = 0;
  *out = wide_text(file.payload(*r), r->length, &at);
  return true;
}

}  // namespace second_pass
