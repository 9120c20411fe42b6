// The DuplexSpoolFile's chunks on disk (spool_file.h): creation in the
// temp folder, appends that open a chunk when one is pending, the records
// closed in their gaps, the walk that finds a chunk and its replay to the
// spooler.
#include "job/spool_file.h"

#include <cstring>

#include "kernel/errors.h"
#include "kernel/files.h"
#include "kernel/paths.h"
#include "pdev/driver_pdev.h"
#include "spooler/winspool.h"

namespace {

// Payloads are replayed through a stack buffer of this many bytes. For example, a 10000-byte chunk
// goes out as 4096, 4096 and 1808 bytes.
constexpr DWORD kReplayPiece = 4096;

// The open file, closed when it goes out of scope.
class OpenFile {
 public:
  // If CreateFileW fails, the handle is INVALID_HANDLE_VALUE, ok() is false and the last error is
  // CreateFileW's. Other handles may read the file while this one is open.
  OpenFile(const WCHAR* name, DWORD access, DWORD disposition)
      : handle_(CreateFileW(name, access, FILE_SHARE_READ, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OpenFile() {
    if (ok()) CloseHandle(handle_);
  }
  // Copying is deleted, so each handle is closed exactly once, by the one destructor.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// `at` is measured from `method`'s origin. On success, *now receives the new absolute position,
// which is how callers learn the file's end.
bool seek(HANDLE file, LONGLONG at, DWORD method, LONGLONG* now = nullptr) {
  LARGE_INTEGER d{};
  d.QuadPart = at;
  LARGE_INTEGER pos{};
  if (!SetFilePointerEx(file, d, &pos, method)) return false;
  if (now) *now = pos.QuadPart;
  return true;
}

// A short write counts as a failure too, with ERROR_WRITE_FAULT, so callers only ever test one
// result.
bool write_all(HANDLE file, const void* bytes, DWORD length) {
  DWORD written = 0;
  if (!WriteFile(file, bytes, length, &written, nullptr)) return false;
  if (written == length) return true;
  SetLastError(ERROR_WRITE_FAULT);
  return false;
}

// A read cut short by the file's end fails with ERROR_HANDLE_EOF, so a truncated record or payload
// is never half used.
bool read_all(HANDLE file, void* bytes, DWORD length) {
  DWORD got = 0;
  if (!ReadFile(file, bytes, length, &got, nullptr)) return false;
  if (got == length) return true;
  SetLastError(ERROR_HANDLE_EOF);
  return false;
}

// Offsets in the record are 32-bit: a file that would grow past them fails.
bool fits_record(LONGLONG end, DWORD more) {
  // The 40 record bytes are counted even when the chunk is already open. For example, an end of
  // 0xFFFFFF00 with 200 more bytes exceeds 0xFFFFFFFF and fails. A negative end fails as well.
  return end >= 0 && static_cast<unsigned long long>(end) + more + kSpoolRecordBytes <= 0xFFFFFFFFull;
}

// The record reflects the settings and spool state at the moment the chunk closes, not when it
// opened. A record at offset 0 gets payloadOffset 40.
SpoolRecord record_for(const DriverPdev* pdev, DWORD type, DWORD offset, DWORD length) {
  const DriverDevmode& s = pdev->settings;
  const ProcessorBlock& b = s.priv.processor;
  const SpoolState& spool = pdev->spool;
  SpoolRecord r{};
  r.length = length;
  r.payloadOffset = offset + kSpoolRecordBytes;
  r.type = type;
  r.magic = kSpoolMagic;
  // Only a saved collation of exactly 1 is stored as 1; every other value is stored as 0.
  r.savedCollation = spool.savedCollation == 1 ? 1 : 0;
  r.newGroup = spool.newGroup ? 1 : 0;
  r.writeFailed = spool.writeFailed ? 1 : 0;
  r.copies = static_cast<WORD>(s.dm.dmCopies);
  // The flag is inverted: bit 0x40 clear in pageFlags gives 1.
  r.orderFlag = (b.pageFlags & 0x40) ? 0 : 1;
  r.turned = b.rotateFlag;
  // While otherTray is set, AnotherTray replaces both this source and defaultSource below.
  r.processorSource = spool.otherTray ? s.priv.AnotherTray : b.paperSource;
  r.duplexFlags = s.priv.MDuplex;
  r.pagesPerSheet = pdev->pagesPerSheet;
  r.layoutCode = b.layoutCode;
  r.orientation = static_cast<WORD>(s.dm.dmOrientation);
  r.defaultSource = spool.otherTray ? s.priv.AnotherTray : static_cast<WORD>(s.dm.dmDefaultSource);
  r.paperFlags = b.paperFlags;
  return r;
}

// The record of the first chunk of `type`, walking the chain from the
// start. False when the walk meets a damaged record (last error set) or
// the end; *found says which.
bool find_chunk(HANDLE file, DWORD type, SpoolRecord* out, bool* found) {
  *found = false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return false;
  LONGLONG at = 0;
  // The walk stops once fewer bytes than one record remain after `at`.
  while (size.QuadPart - at >= static_cast<LONGLONG>(kSpoolRecordBytes)) {
    SpoolRecord r{};
    if (!seek(file, at, FILE_BEGIN) || !read_all(file, &r, sizeof r)) return false;
    const LONGLONG payload = at + kSpoolRecordBytes;
    // A record is accepted only if its magic matches, it points at the bytes right after itself,
    // and its payload fits inside the file.
    if (r.magic != kSpoolMagic || r.payloadOffset != payload || r.length > size.QuadPart - payload) {
      SetLastError(ERROR_INVALID_DATA);
      return false;
    }
    if (r.type == type) {
      *out = r;
      *found = true;
      return true;
    }
    // The next record starts immediately after this payload.
    at = payload + r.length;
  }
  // Leftover bytes that are too few for a record mean the chain does not end on a chunk boundary.
  if (at != size.QuadPart) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  return true;
}

bool send_payload(DriverPdev* pdev, HANDLE file, const SpoolRecord& r) {
  // Each send seeks afresh, so repeated sends of one record all start at its payload.
  if (!seek(file, r.payloadOffset, FILE_BEGIN)) return false;
  BYTE piece[kReplayPiece];
  for (DWORD left = r.length; left;) {
    const DWORD n = left < kReplayPiece ? left : kReplayPiece;
    if (!read_all(file, piece, n)) return false;
    DWORD written = 0;
    if (!WritePrinter(pdev->printer, piece, n, &written)) return false;
    if (written != n) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    left -= n;
  }
  return true;
}

}  // namespace

BOOL spool_file_create(DriverPdev* pdev) {
  SpoolState& spool = pdev->spool;
  WCHAR folder[MAX_PATH + 1];
  // GetTempPathW returns the length without the terminator when the path fits, and otherwise the
  // size it needs. So n > MAX_PATH means the path did not fit.
  const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  if (n == 0) return FALSE;
  if (n > MAX_PATH) {  // the folder's name does not fit
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  WCHAR name[MAX_PATH];
  // With unique 0, GetTempFileNameW creates the file itself, so only the reopen below can fail
  // after a file exists.
  if (!GetTempFileNameW(folder, u"kv", 0, name)) return FALSE;
  {
    OpenFile file(name, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    if (!file.ok()) {
      const DWORD error = GetLastError();
      // The created name is removed and the open's error restored, so a failure leaves no file
      // behind.
      DeleteFileW(name);
      SetLastError(error);
      return FALSE;
    }
  }
  // tempFileName must hold at least MAX_PATH characters for this copy.
  std::memcpy(spool.tempFileName, name, sizeof name);
  spool.tempFileExists = 1;
  spool.chunkPending = 1;
  spool.recordOffset = 0;
  return TRUE;
}

BOOL spool_file_truncate(DriverPdev* pdev) {
  SpoolState& spool = pdev->spool;
  if (!spool.tempFileExists) return FALSE;
  // CREATE_ALWAYS on the existing file cuts it to zero bytes. Any earlier recordOffset would be
  // stale, hence the reset below.
  OpenFile file(spool.tempFileName, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  if (!file.ok()) return FALSE;
  spool.chunkPending = 1;
  spool.recordOffset = 0;
  return TRUE;
}

void spool_file_delete(DriverPdev* pdev) {
  SpoolState& spool = pdev->spool;
  if (spool.tempFileExists && spool.tempFileName[0]) DeleteFileW(spool.tempFileName);
  spool.tempFileExists = 0;
  spool.tempFileName[0] = 0;
  spool.chunkPending = 0;
  spool.recordOffset = 0;
}

BOOL spool_file_append(DriverPdev* pdev, const void* bytes, DWORD length) {
  SpoolState& spool = pdev->spool;
  if (!spool.tempFileExists) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  OpenFile file(spool.tempFileName, GENERIC_WRITE, OPEN_EXISTING);
  LONGLONG end = 0;
  // Every append reopens the file and seeks to its end; OpenFile closes it again on return.
  if (!file.ok() || !seek(file.get(), 0, FILE_END, &end)) return FALSE;
  if (!fits_record(end, length)) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  if (spool.chunkPending) {
    // The gap is the record, written when the chunk closes.
    if (!seek(file.get(), kSpoolRecordBytes, FILE_CURRENT)) return FALSE;
    // The new chunk's record goes at the old end. On an empty file, recordOffset is 0 and the
    // bytes start at 40.
    spool.recordOffset = static_cast<DWORD>(end);
    spool.chunkPending = 0;
  }
  return write_all(file.get(), bytes, length) ? TRUE : FALSE;
}

BOOL spool_file_close_chunk(DriverPdev* pdev, DWORD type) {
  SpoolState& spool = pdev->spool;
  if (!spool.tempFileExists) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // With no open chunk there is nothing to record, so an empty chunk never appears in the chain.
  if (spool.chunkPending) return TRUE;
  OpenFile file(spool.tempFileName, GENERIC_WRITE, OPEN_EXISTING);
  LONGLONG end = 0;
  if (!file.ok() || !seek(file.get(), 0, FILE_END, &end)) return FALSE;
  const LONGLONG payload = static_cast<LONGLONG>(spool.recordOffset) + kSpoolRecordBytes;
  // The file must reach at least past the record's 40-byte gap before a length can be taken.
  if (end < payload) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  const SpoolRecord r =
      record_for(pdev, type, spool.recordOffset, static_cast<DWORD>(end - payload));
  if (!seek(file.get(), spool.recordOffset, FILE_BEGIN) || !write_all(file.get(), &r, sizeof r))
    return FALSE;
  // The next append opens a new chunk at whatever the end is then.
  spool.chunkPending = 1;
  return TRUE;
}

BOOL spool_file_add_chunk(DriverPdev* pdev, DWORD type, const void* bytes, DWORD length) {
  // A zero length skips the append, so the close finds the chunk pending and writes nothing.
  if (length && !spool_file_append(pdev, bytes, length)) return FALSE;
  return spool_file_close_chunk(pdev, type);
}

BOOL spool_file_replay(DriverPdev* pdev, DWORD type, DWORD times) {
  const SpoolState& spool = pdev->spool;
  if (!spool.tempFileExists) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  OpenFile file(spool.tempFileName, GENERIC_READ, OPEN_EXISTING);
  if (!file.ok()) return FALSE;
  SpoolRecord r{};
  bool found = false;
  if (!find_chunk(file.get(), type, &r, &found)) return FALSE;
  // A type with no chunk, or a `times` of 0, returns TRUE without sending anything.
  for (DWORD i = 0; found && i < times; ++i)
    if (!send_payload(pdev, file.get(), r)) return FALSE;
  return TRUE;
}
