// Metafile device contexts: CreateEnhMetaFileW makes a DC whose calls are
// recorded (gdi/emf_recorder.h), measured against a reference device (the
// DC given, or the screen); CloseEnhMetaFile ends the recording, writes
// the file when one was named and hands back the metafile; CopyEnhMetaFileW
// copies a metafile into memory or a file.
#include <cstring>

#include "gdi/dc_private.h"
#include "gdi/emf_recorder.h"
#include "gdi/metafile_private.h"
#include "kernel/errors.h"
#include "kernel/files.h"

namespace {

// The screen a metafile is measured against when no reference DC is
// given.
constexpr SIZEL kScreenPixels{1920, 1080};
constexpr LONG kScreenDpi = 96;

// The description: the application's name and the picture's title, each
// ending in a null, and a second null after the last.
std::u16string description_of(LPCWSTR text) {
  std::u16string out;
  if (!text) return out;
  for (int strings = 0; strings < 2 && *text; ++strings) {
    while (*text) out.push_back(*text++);
    out.push_back(u'\0');
    ++text;
  }
  out.push_back(u'\0');
  return out;
}

bool write_all(HANDLE file, const std::vector<BYTE>& bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// Writes `bytes` to a new file at `path`; false with the last error.
bool write_file(LPCWSTR path, const std::vector<BYTE>& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = write_all(file, bytes);
  const DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  return ok;
}

void measure_reference(HDC ref, EmfRecorder* r) {
  if (!ref) {
    r->device_pixels = kScreenPixels;
    r->device_mm = SIZEL{kScreenPixels.cx * 254 / (10 * kScreenDpi), kScreenPixels.cy * 254 / (10 * kScreenDpi)};
    return;
  }
  r->device_pixels = SIZEL{GetDeviceCaps(ref, HORZRES), GetDeviceCaps(ref, VERTRES)};
  r->device_mm = SIZEL{GetDeviceCaps(ref, HORZSIZE), GetDeviceCaps(ref, VERTSIZE)};
}

}  // namespace

EmfRecorder::~EmfRecorder() {
  emf_recorder_detach(this);
  if (file) CloseHandle(file);
}

extern "C" {

HDC CreateEnhMetaFileW(HDC ref, LPCWSTR path, const RECT* frame, LPCWSTR description) {
  if (ref && !dc_of(ref)) return nullptr;
  auto recorder = std::make_shared<EmfRecorder>();
  measure_reference(ref, recorder.get());
  recorder->description = description_of(description);
  if (frame) {
    recorder->frame_given = true;
    recorder->frame = RECTL{frame->left, frame->top, frame->right, frame->bottom};
  }
  if (path) {
    recorder->file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (recorder->file == INVALID_HANDLE_VALUE) {
      recorder->file = nullptr;
      return nullptr;
    }
    recorder->path = path;
  }
  HDC hdc = CreateCompatibleDC(ref);
  if (!hdc) return nullptr;
  DeviceContext* dc = dc_of(hdc);
  if (!ref) dc->dpi_x = dc->dpi_y = kScreenDpi;
  dc->recorder = recorder;
  emf_recorder_attach(recorder.get());
  return hdc;
}

HENHMETAFILE CloseEnhMetaFile(HDC hdc) {
  EmfRecorder* r = emf_recorder(hdc);
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const std::vector<BYTE> bytes = r->finish();
  bool ok = true;
  if (r->file) {
    ok = write_all(r->file, bytes);
    const DWORD error = GetLastError();
    CloseHandle(r->file);
    r->file = nullptr;
    SetLastError(error);
  }
  const DWORD error = GetLastError();
  DeleteDC(hdc);
  if (!ok) {
    SetLastError(error);
    return nullptr;
  }
  return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
}

HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE mf, LPCWSTR path) {
  const auto bytes = metafile_bytes(mf);
  if (!bytes) return nullptr;
  if (path && !write_file(path, *bytes)) return nullptr;
  return SetEnhMetaFileBits(static_cast<UINT>(bytes->size()), bytes->data());
}

}  // extern "C"
