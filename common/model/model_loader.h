// Loading ModelData for a ModelDescription file.
//
// Interface side (load_model_for_ui): a valid .BPD beside the text is
// taken (larger than 536 bytes, equal to its totalSize, its fileVersion
// equal to the text's non-zero FileVersion, format 3, every reference sound,
// built from a file of the same name); otherwise the text is parsed and
// compiled and the .BPD rewritten (a failed write is ignored).
// Graphics side (load_model_for_graphics): the same checks without the
// FileVersion comparison; it never writes, and falls back to parsing the
// text in memory. Both relocate a private copy, never the file's bytes.
// When the cache path names the ModelDescription itself (its extension is
// already BPD, in any case), neither side reads or writes a cache: the
// text is compiled in memory every time.
#pragma once

#include <cstddef>

#include "common/model/model_layout.h"
#include "kernel/windef.h"

enum class ModelError {
  None = 0,
  CannotRead,   // the ModelDescription cannot be opened or read
  BadModel,     // its text fails to parse (a token too long, ...)
  OutOfMemory,
};

// A short English description of an error, for messages that also name the file.
const char* model_error_text(ModelError e);

// Each returns a relocated image to be freed with free_model_data, or
// nullptr with `error` (when given) saying why.
ModelData* load_model_for_ui(LPCWSTR path, ModelError* error);
ModelData* load_model_for_graphics(LPCWSTR path, ModelError* error);
// Parses, compiles and relocates text held in memory; `sourcePath` is
// recorded as the image's source.
ModelData* load_model_from_text(const void* text, std::size_t size, LPCWSTR sourcePath, ModelError* error);
void free_model_data(ModelData* md);

// The FileVersion of a ModelDescription text: the real number between the
// two double quotes that follow the first "FileVersion"; 0 when absent.
// Reads only within the text.
std::int32_t scan_file_version(const void* text, std::size_t size);

// Checks and relocates a stored image held in a private buffer of `size`
// bytes followed by kImageTrailer zero bytes: the graphics side's checks
// (size above 536 and equal to totalSize, format 3, sound references,
// source file name equal to `path`'s; `path` may be null to skip that).
bool accept_stored_model(ModelData* image, std::size_t size, LPCWSTR path);

// Compiles a parse of the text into the stored (unrelocated) form, for
// writing caches and for tests; nullptr when the text fails to parse.
ModelData* compile_model_text(const void* text, std::size_t size, LPCWSTR sourcePath, ModelError* error);
