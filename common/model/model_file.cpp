// File access of the model loaders.
#include "common/model/model_file.h"

#include "kernel/files.h"
#include "kernel/handles.h"
#include "kernel/mapping.h"

namespace {

// Each WriteFile call takes a DWORD count, so larger writes go in 1 MiB pieces; 2.5 MiB becomes
// writes of 1, 1 and 0.5 MiB.
constexpr DWORD kWriteChunk = 1u << 20;

}  // namespace

bool MappedFile::open(LPCWSTR path) {
  // Releases the handles and view of an earlier open, so one object can be opened again.
  close();
  HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  file_ = h;
  DWORD high = 0;
  const DWORD low = GetFileSize(h, &high);
  if (high != 0 || low > 0x7FFFFFFF) {  // no model file is that big
    close();
    return false;
  }
  // A zero-length file cannot be mapped, so it stays open with null data and size 0.
  if (low == 0) return true;
  mapping_ = CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping_ == nullptr) {
    close();
    return false;
  }
  data_ = static_cast<const std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, low));
  if (data_ == nullptr) {
    close();
    return false;
  }
  size_ = low;
  return true;
}

void MappedFile::close() {
  if (data_ != nullptr) UnmapViewOfFile(data_);
  if (mapping_ != nullptr) CloseHandle(mapping_);
  if (file_ != nullptr) CloseHandle(file_);
  // Resetting every member makes a second close, such as the destructor's after an explicit one,
  // do nothing.
  file_ = mapping_ = nullptr;
  data_ = nullptr;
  size_ = 0;
}

bool write_file_bytes(LPCWSTR path, const void* data, std::size_t size) {
  HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < size) {
    const DWORD want = size - done > kWriteChunk ? kWriteChunk : static_cast<DWORD>(size - done);
    DWORD n = 0;
    // A short write counts as failure and ends the loop, even though WriteFile itself succeeded.
    ok = WriteFile(h, p + done, want, &n, nullptr) && n == want;
    done += n;
  }
  CloseHandle(h);
  if (!ok) DeleteFileW(path);
  return ok;
}
