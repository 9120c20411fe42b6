// The interface-side and graphics-side loaders of ModelData.
#include "common/model/model_loader.h"

#include <cstring>

#include "common/model/model_compiler.h"
#include "common/model/model_file.h"
#include "common/model/model_paths.h"
#include "common/model/parser.h"
#include "common/model/relocate.h"
#include "common/model/value_convert.h"
#include "kernel/memory.h"

namespace {

// A stored image must be larger than this to be considered at all.
constexpr std::size_t kMinStoredSize = 536;

void set_error(ModelError* out, ModelError e) {
  if (out != nullptr) *out = e;
}

// The cache path of `path`, or false when there is no usable one: it does
// not fit, or it names the model description itself (a model whose own
// extension is BPD), which must never be read as a cache nor overwritten.
bool cache_path_of(LPCWSTR path, WCHAR (&out)[MAX_PATH * 4]) {
  return model_cache_path(path, out, sizeof out / sizeof out[0]) && !same_file_path(out, path);
}

}  // namespace

const char* model_error_text(ModelError e) {
  switch (e) {
    case ModelError::None: return "no error";
    case ModelError::CannotRead: return "cannot read the model description";
    case ModelError::BadModel: return "the model description cannot be parsed";
    case ModelError::OutOfMemory: return "out of memory";
  }
  return "unknown error";
}

void free_model_data(ModelData* md) {
  if (md != nullptr) GlobalFree(md);
}

std::int32_t scan_file_version(const void* text, std::size_t size) {
  static constexpr std::string_view kKey = "FileVersion";
  const std::string_view t(static_cast<const char*>(text), text != nullptr ? size : 0);
  const std::size_t at = t.find(kKey);
  if (at == std::string_view::npos) return 0;
  const std::size_t open = t.find('"', at + kKey.size());
  if (open == std::string_view::npos) return 0;
  const std::size_t close = t.find('"', open + 1);
  if (close == std::string_view::npos) return 0;
  std::int32_t v = 0;
  return parse_real(t.substr(open + 1, close - open - 1), v) ? v : 0;
}

ModelData* compile_model_text(const void* text, std::size_t size, LPCWSTR sourcePath, ModelError* error) {
  ParseState* state = parse_model_text(static_cast<const unsigned char*>(text), size, sourcePath);
  if (state == nullptr) {
    set_error(error, ModelError::BadModel);
    return nullptr;
  }
  ModelData* image = compile_model(state);
  if (image == nullptr) set_error(error, ModelError::OutOfMemory);
  return image;
}

ModelData* load_model_from_text(const void* text, std::size_t size, LPCWSTR sourcePath, ModelError* error) {
  set_error(error, ModelError::None);
  ModelData* image = compile_model_text(text, size, sourcePath, error);
  if (image == nullptr) return nullptr;
  if (!relocate_model(image, image->totalSize)) {  // cannot happen for a fresh image
    free_model_data(image);
    set_error(error, ModelError::BadModel);
    return nullptr;
  }
  return image;
}

bool accept_stored_model(ModelData* image, std::size_t size, LPCWSTR path) {
  if (image == nullptr || size <= kMinStoredSize || image->totalSize != size) return false;
  if (image->formatVersion != kModelFormatVersion) return false;
  if (!relocate_model(image, size)) return false;
  return path == nullptr || same_file_name(image->sourcePath.get(), path);
}

namespace {

// Loads the .BPD beside `path`: maps it, checks the size (and, for the
// interface side, the FileVersion), copies it into a private buffer with
// the zero trailer and accepts the copy when its own checks pass there.
ModelData* load_stored(LPCWSTR path, bool compare_version, std::int32_t version) {
  WCHAR cache[MAX_PATH * 4];
  if (!cache_path_of(path, cache)) return nullptr;
  MappedFile file;
  if (!file.open(cache) || file.size() <= kMinStoredSize) return nullptr;
  ModelData head;
  std::memcpy(&head, file.data(), sizeof head);
  if (head.totalSize != file.size()) return nullptr;
  if (compare_version && (version == 0 || head.fileVersion != version)) return nullptr;
  auto* copy = static_cast<std::uint8_t*>(GlobalAlloc(GPTR, file.size() + kImageTrailer));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, file.data(), file.size());
  auto* image = reinterpret_cast<ModelData*>(copy);
  // The copy is checked again: the file may have changed since the test above.
  if (!accept_stored_model(image, file.size(), path) ||
      (compare_version && image->fileVersion != version)) {
    GlobalFree(copy);
    return nullptr;
  }
  return image;
}

}  // namespace

ModelData* load_model_for_ui(LPCWSTR path, ModelError* error) {
  set_error(error, ModelError::None);
  MappedFile text;
  if (path == nullptr || !text.open(path)) {
    set_error(error, ModelError::CannotRead);
    return nullptr;
  }
  const std::int32_t version = scan_file_version(text.data(), text.size());
  if (ModelData* cached = load_stored(path, true, version)) return cached;
  ModelData* image = compile_model_text(text.data(), text.size(), path, error);
  text.close();
  if (image == nullptr) return nullptr;
  WCHAR cache[MAX_PATH * 4];
  if (cache_path_of(path, cache)) (void)write_file_bytes(cache, image, image->totalSize);
  if (!relocate_model(image, image->totalSize)) {
    free_model_data(image);
    set_error(error, ModelError::BadModel);
    return nullptr;
  }
  return image;
}

ModelData* load_model_for_graphics(LPCWSTR path, ModelError* error) {
  set_error(error, ModelError::None);
  if (path == nullptr) {
    set_error(error, ModelError::CannotRead);
    return nullptr;
  }
  if (ModelData* cached = load_stored(path, false, 0)) return cached;
  MappedFile text;
  if (!text.open(path)) {
    set_error(error, ModelError::CannotRead);
    return nullptr;
  }
  return load_model_from_text(text.data(), text.size(), path, error);
}
