// File access of the model loaders, through the platform's calls (so their
// fault points reach the loaders): read-only views of whole files, and
// whole-file writes of the .BPD cache.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/windef.h"

// A read-only view of a whole file. An empty file has no view (data null,
// size 0) and still counts as opened.
class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() { close(); }

  // Opens the file for shared reading and maps it; false when it cannot.
  bool open(LPCWSTR path);
  void close();
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  HANDLE file_ = nullptr;
  HANDLE mapping_ = nullptr;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// Creates or overwrites the file with `size` bytes. False on any failure
// (a partly written file is deleted).
bool write_file_bytes(LPCWSTR path, const void* data, std::size_t size);
