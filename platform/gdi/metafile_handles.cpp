// Enhanced metafile handles: made from a file or from bytes, each holding
// its own copy of the metafile (nBytes of it), its header checked when
// made. Handles are never reused while the process runs, so a deleted one
// is recognised. The records are checked when played.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "gdi/emf_reader.h"
#include "gdi/metafile_private.h"
#include "kernel/errors.h"
#include "kernel/files.h"
#include "kernel/handles.h"

namespace {

using Bytes = std::shared_ptr<const std::vector<BYTE>>;

struct Table {
  std::mutex lock;
  std::map<ULONG_PTR, Bytes> live;
  ULONG_PTR next = 0x4D460000;  // away from other handle ranges
};

Table& table() {
  static Table t;
  return t;
}

// A handle over `bytes` when they begin with a metafile header this GDI
// reads; null with ERROR_INVALID_DATA (ERROR_INVALID_PARAMETER when empty).
HENHMETAFILE make_handle(std::span<const BYTE> bytes) {
  if (bytes.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  emf::Reader reader;
  emf::ReadError error;
  if (!reader.open(bytes, &error)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto copy = std::make_shared<std::vector<BYTE>>(bytes.begin(), bytes.begin() + reader.header().nBytes);
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  t.next += 4;
  t.live.emplace(t.next, std::move(copy));
  return reinterpret_cast<HENHMETAFILE>(t.next);
}

bool read_whole(HANDLE file, std::vector<BYTE>* out) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return false;
  if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > emf::kMaxFileBytes) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  out->resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < out->size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out->size() - done, 1u << 24));
    if (!ReadFile(file, out->data() + done, want, &got, nullptr)) return false;
    if (got == 0) break;
    done += got;
  }
  out->resize(done);
  return true;
}

}  // namespace

std::shared_ptr<const std::vector<BYTE>> metafile_bytes(HENHMETAFILE mf) {
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  const auto it = t.live.find(reinterpret_cast<ULONG_PTR>(mf));
  if (it == t.live.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

extern "C" {

HENHMETAFILE GetEnhMetaFileW(LPCWSTR path) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  std::vector<BYTE> bytes;
  const bool read = read_whole(file, &bytes);
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!read) {
    SetLastError(error);
    return nullptr;
  }
  return make_handle(bytes);
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bits) {
  if (!bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return make_handle(std::span<const BYTE>(bits, size));
}

UINT GetEnhMetaFileBits(HENHMETAFILE mf, UINT size, BYTE* bits) {
  const auto bytes = metafile_bytes(mf);
  if (!bytes) return 0;
  const UINT whole = static_cast<UINT>(bytes->size());
  if (!bits) return whole;
  if (size < whole) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(bits, bytes->data(), whole);
  return whole;
}

// The header record as stored (nSize bytes, at most sizeof(ENHMETAHEADER));
// with no buffer, the size it needs.
UINT GetEnhMetaFileHeader(HENHMETAFILE mf, UINT size, ENHMETAHEADER* header) {
  const auto bytes = metafile_bytes(mf);
  if (!bytes) return 0;
  DWORD stored = 0;
  std::memcpy(&stored, bytes->data() + offsetof(ENHMETAHEADER, nSize), sizeof stored);
  const UINT whole = std::min<UINT>(stored, sizeof(ENHMETAHEADER));
  if (!header) return whole;
  if (size < whole) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memset(header, 0, size < sizeof(ENHMETAHEADER) ? size : sizeof(ENHMETAHEADER));
  std::memcpy(header, bytes->data(), whole);
  return whole;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE mf) {
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  if (t.live.erase(reinterpret_cast<ULONG_PTR>(mf)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
