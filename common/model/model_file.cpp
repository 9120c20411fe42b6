// Whole-file reads and writes of the model loaders.
#include "common/model/model_file.h"

#include "kernel/files.h"
#include "kernel/handles.h"
#include "kernel/memory.h"

namespace {

constexpr DWORD kChunk = 1u << 20;

}  // namespace

bool read_file_bytes(LPCWSTR path, std::size_t trailer, FileBytes& out) {
  out = FileBytes{};
  HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD low = GetFileSize(h, &high);
  if ((low == INVALID_FILE_SIZE && high == 0) || high != 0 || low > 0x7FFFFFFF) {
    CloseHandle(h);
    return false;
  }
  auto* data = static_cast<std::uint8_t*>(GlobalAlloc(GPTR, static_cast<std::size_t>(low) + trailer + 1));
  if (data == nullptr) {
    CloseHandle(h);
    return false;
  }
  std::size_t got = 0;
  while (got < low) {
    DWORD want = low - static_cast<DWORD>(got);
    if (want > kChunk) want = kChunk;
    DWORD n = 0;
    if (!ReadFile(h, data + got, want, &n, nullptr) || n == 0) break;
    got += n;
  }
  CloseHandle(h);
  if (got != low) {
    GlobalFree(data);
    return false;
  }
  out.data = data;
  out.size = got;
  return true;
}

void free_file_bytes(FileBytes& bytes) {
  if (bytes.data != nullptr) GlobalFree(bytes.data);
  bytes = FileBytes{};
}

bool write_file_bytes(LPCWSTR path, const void* data, std::size_t size) {
  HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < size) {
    DWORD want = size - done > kChunk ? kChunk : static_cast<DWORD>(size - done);
    DWORD n = 0;
    ok = WriteFile(h, p + done, want, &n, nullptr) && n == want;
    done += n;
  }
  CloseHandle(h);
  if (!ok) DeleteFileW(path);
  return ok;
}
