// Font files and FreeType faces: each file is read into memory once and
// shared by the fonts realised from it, so FONTOBJ_pvTrueTypeFontFile can
// hand out the whole file. One FreeType library serves the process; faces
// are made and closed under its lock, as FreeType requires.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <new>

#include "engine/font_private.h"
#include "kernel/errors.h"
#include "kernel/fault.h"

namespace {

// FONTOBJ_pvTrueTypeFontFile reports the size in a ULONG; fonts are far
// smaller than this.
constexpr off_t kMaxFontFile = 256L * 1024 * 1024;

std::mutex g_file_mutex;
std::map<std::string, std::weak_ptr<const KlFontFile>> g_files;
std::atomic<ULONG_PTR> g_file_id{1};

std::mutex g_ft_mutex;
FT_Library g_library = nullptr;

bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

bool read_all(const std::string& path, std::vector<BYTE>* out) {
  if (KlFaultHit(KlFault::FileOpen)) return fail(ERROR_FILE_NOT_FOUND);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(ERROR_FILE_NOT_FOUND);
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxFontFile;
  if (!ok) SetLastError(ERROR_BAD_FORMAT);
  try {
    if (ok) out->resize(static_cast<size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    ok = fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  size_t done = 0;
  while (ok && done < out->size()) {
    ssize_t n = KlFaultHit(KlFault::FileRead) ? -1 : read(fd, out->data() + done, out->size() - done);
    if (n <= 0) ok = fail(ERROR_READ_FAULT);
    else done += static_cast<size_t>(n);
  }
  close(fd);
  return ok;
}

}  // namespace

std::shared_ptr<const KlFontFile> kl_font_file_open(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_file_mutex);
  try {
    auto hit = g_files.find(path);
    if (hit != g_files.end())
      if (auto file = hit->second.lock()) return file;
    auto file = std::make_shared<KlFontFile>();
    file->path = path;
    if (!read_all(path, &file->bytes)) return nullptr;
    file->id = g_file_id.fetch_add(1);
    g_files[path] = file;
    return file;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

FT_Face kl_ft_open_face(const KlFontFile& file, int index) {
  std::lock_guard<std::mutex> lock(g_ft_mutex);
  if (!g_library && FT_Init_FreeType(&g_library) != 0) {
    g_library = nullptr;
    return nullptr;
  }
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(g_library, file.bytes.data(), static_cast<FT_Long>(file.bytes.size()), index,
                         &face) != 0)
    return nullptr;
  return face;
}

void kl_ft_close_face(FT_Face face) {
  if (!face) return;
  std::lock_guard<std::mutex> lock(g_ft_mutex);
  FT_Done_Face(face);
}
