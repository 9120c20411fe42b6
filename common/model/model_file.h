// Whole-file reads and writes for the model loaders, through the
// platform's file calls (so their fault points reach the loaders).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/windef.h"

// A private, writable copy of a file's bytes, followed by `trailer` zero
// bytes (GlobalAlloc memory; the owner frees it with free_file_bytes).
struct FileBytes {
  std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// Reads the whole file (opened for shared reading). False when it cannot
// be opened or read, or memory runs out.
bool read_file_bytes(LPCWSTR path, std::size_t trailer, FileBytes& out);
void free_file_bytes(FileBytes& bytes);
// Creates or overwrites the file with `size` bytes. False on any failure
// (a partly written file is deleted).
bool write_file_bytes(LPCWSTR path, const void* data, std::size_t size);
