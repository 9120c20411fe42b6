// The per-test system root.
#include "temp_system_root.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "file_text.h"
#include "kernel/paths.h"

namespace fs = std::filesystem;

namespace {

std::string make_temp_folder() {
  const char* base = getenv("TMPDIR");
  // An empty TMPDIR counts as unset; mkdtemp replaces the XXXXXX in place and creates the folder,
  // so the pattern becomes its path.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/klroot-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  return pattern;
}

}  // namespace

TempSystemRoot::TempSystemRoot() {
  // Saved before setenv replaces it, so the destructor can put it back.
  if (const char* old = getenv("KL_SYSTEM_ROOT")) saved_root_ = old;
  WCHAR cwd[4096];
  DWORD n = GetCurrentDirectoryW(4096, cwd);
  // The directory is kept only when it fit; n >= 4096 means the buffer was too small, and nothing
  // is restored then.
  if (n > 0 && n < 4096) saved_cwd_.assign(cwd, n);
  path_ = make_temp_folder();
  setenv("KL_SYSTEM_ROOT", path_.c_str(), 1);
  fs::create_directories(path_ + "/Windows/System32");
  config_ = {{"Country", "1"}, {"LanguageId", "0x0409"}};
  write_config();
  WCHAR temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);  // creates the user's temp folder
}

TempSystemRoot::~TempSystemRoot() {
  WCHAR cwd[4096];
  DWORD n = GetCurrentDirectoryW(4096, cwd);
  // Changes directory back only when the current one differs or could not be read in full.
  if (!saved_cwd_.empty() && (n >= 4096 || saved_cwd_ != std::u16string(cwd, n)))
    SetCurrentDirectoryW(saved_cwd_.c_str());
  if (saved_root_) setenv("KL_SYSTEM_ROOT", saved_root_->c_str(), 1);
  else unsetenv("KL_SYSTEM_ROOT");
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

std::string TempSystemRoot::posix(std::string_view relative) const {
  std::string out = path_;
  // An empty relative path yields the root itself, without a trailing slash.
  if (!relative.empty()) out += '/';
  for (char c : relative) out += c == '\\' ? '/' : c;
  return out;
}

void TempSystemRoot::set_country(int code) { set_config("Country", std::to_string(code)); }

void TempSystemRoot::set_language(LANGID id) {
  std::ostringstream hex;
  // std::hex drops leading zeros: LANGID 0x0409 is written as "0x409".
  hex << "0x" << std::hex << id;
  set_config("LanguageId", hex.str());
}

void TempSystemRoot::set_config(const std::string& key, const std::string& value) {
  // Every change rewrites the whole file from config_, with keys in the map's sorted order.
  if (value.empty()) config_.erase(key);
  else config_[key] = value;
  write_config();
}

void TempSystemRoot::write_config() const {
  std::string text = "; system root settings\n[System]\n";
  for (const auto& [k, v] : config_) text += k + "=" + v + "\n";
  // posix turns the backslash into a slash below the root.
  write_file("Windows\\klplatform.ini", text);
}

void TempSystemRoot::write_file(std::string_view relative, std::string_view contents) const {
  fs::path p = posix(relative);
  // Missing parent folders are created first; trunc replaces any existing file.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::optional<std::string> TempSystemRoot::read_file(std::string_view relative) const {
  return read_file_text(posix(relative));
}
