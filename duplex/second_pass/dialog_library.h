// The dialog library (KLSPOOL) as the second pass uses it: loaded only
// from this program's own folder, whatever folder the spool file names,
// so a file cannot make the program run code from elsewhere; and the
// dialog values it is handed (a 156-byte DEVMODEA block and a 1032-byte
// ProcessorBlock copy) filled from a page record.
#pragma once

#include <string>

#include "kernel/windef.h"
#include "spool_reader.h"

namespace second_pass {

using OpenDuplexDlgFn = int (*)(HINSTANCE, HWND, int, int, int, HGLOBAL, void*, void*);
using RegisterBitmapControlFn = BOOL (*)(HINSTANCE);

// The module file for `name` (its file part only) in `folder`: the name
// itself when that file exists, else this platform's form of a module of
// that name (lib<NAME>.so).
std::u16string library_file(const std::u16string& folder, const std::u16string& name);

class DialogLibrary {
 public:
  DialogLibrary() = default;
  ~DialogLibrary();
  DialogLibrary(const DialogLibrary&) = delete;
  DialogLibrary& operator=(const DialogLibrary&) = delete;

  // Loads `name` from this program's folder and registers the picture
  // control; false when the module or an entry is missing.
  bool load(const std::u16string& name);
  // The dialog's answer for a page record: true only for OK.
  bool ask(int which, WORD picture, const ChunkRecord& page) const;

 private:
  HMODULE module_ = nullptr;
  OpenDuplexDlgFn open_ = nullptr;
};

// The values a dialog reads, from a page record (exposed for tests).
void fill_devmode_block(BYTE* devmodeA, const ChunkRecord& page);
void fill_processor_block(BYTE* block, const ChunkRecord& page);
constexpr std::size_t kDevmodeABytes = 156;
constexpr std::size_t kProcessorBlockBytes = 1032;

}  // namespace second_pass
