// A fresh system root for one test: a new temporary folder becomes drive C:
// (KL_SYSTEM_ROOT) with Windows\System32, the user's temp folder and a
// configuration file (kernel/system_config.h). The destructor puts the
// environment and the current directory back and deletes the folder.
//
//   TempSystemRoot root;             // country 1, language 0x0409
//   root.set_country(49);            // rewrites C:\Windows\klplatform.ini
//   root.write_file("Windows\\a.txt", "text");
//   std::string p = root.posix("Windows\\a.txt");
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/windef.h"

class TempSystemRoot {
 public:
  TempSystemRoot();
  ~TempSystemRoot();
  TempSystemRoot(const TempSystemRoot&) = delete;
  TempSystemRoot& operator=(const TempSystemRoot&) = delete;

  // The POSIX folder of drive C:.
  const std::string& path() const { return path_; }
  // The POSIX path of a path below the root ("Windows\\x" or "Windows/x"),
  // taken literally (no case matching).
  std::string posix(std::string_view relative) const;

  // Settings written to C:\Windows\klplatform.ini; an empty value removes
  // the key.
  void set_country(int code);
  void set_language(LANGID id);
  void set_config(const std::string& key, const std::string& value);

  // Creates the folders of `relative` and writes `contents` to it.
  void write_file(std::string_view relative, std::string_view contents) const;
  // The contents of a file below the root, or nullopt when it is missing.
  std::optional<std::string> read_file(std::string_view relative) const;

 private:
  void write_config() const;

  std::string path_;
  std::optional<std::string> saved_root_;
  std::u16string saved_cwd_;
  std::map<std::string, std::string> config_;
};
