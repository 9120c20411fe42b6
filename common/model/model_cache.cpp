// The interface module's ModelData cache (see model_cache.h).
#include "common/model/model_cache.h"

#include "common/model/model_paths.h"

namespace {

struct Cache {
  LPCRITICAL_SECTION lock = nullptr;
  ModelData* image = nullptr;
  unsigned uses = 0;
};

Cache g_cache;  // one per module: common is linked into each module

// Enters the section on construction and leaves it on destruction. A null section means no
// locking, so the calls below still work before attach and after detach.
class Guard {
 public:
  explicit Guard(LPCRITICAL_SECTION cs) : cs_(cs) {
    if (cs_ != nullptr) EnterCriticalSection(cs_);
  }
  ~Guard() {
    if (cs_ != nullptr) LeaveCriticalSection(cs_);
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  LPCRITICAL_SECTION cs_;
};

}  // namespace

void model_cache_attach(LPCRITICAL_SECTION lock) { g_cache.lock = lock; }

void model_cache_detach() {
  // Takes a copy so the guard leaves the same section it entered. Clearing g_cache.lock afterwards
  // sends later acquires to private loads.
  LPCRITICAL_SECTION lock = g_cache.lock;
  {
    Guard guard(lock);
    free_model_data(g_cache.image);
    g_cache.image = nullptr;
    g_cache.uses = 0;
  }
  g_cache.lock = nullptr;
}

ModelData* model_cache_acquire(LPCWSTR path, bool may_share, ModelError* error) {
  if (g_cache.lock == nullptr) return load_model_for_ui(path, error);
  Guard guard(g_cache.lock);
  if (error != nullptr) *error = ModelError::None;
  if (may_share && g_cache.image != nullptr && same_path(g_cache.image->sourcePath.get(), path)) {
    ++g_cache.uses;
    return g_cache.image;
  }
  ModelData* image = load_model_for_ui(path, error);
  // The cached image is replaced only when nobody holds it. Otherwise the new image stays private,
  // and release frees it because it does not equal g_cache.image.
  if (image != nullptr && g_cache.uses == 0) {
    free_model_data(g_cache.image);
    g_cache.image = image;
    g_cache.uses = 1;
  }
  return image;
}

void model_cache_release(ModelData* md) {
  if (md == nullptr) return;
  Guard guard(g_cache.lock);
  if (md == g_cache.image) {
    // The count never goes below zero. An unused cached image stays loaded until a later acquire
    // replaces it or detach frees it.
    if (g_cache.uses > 0) --g_cache.uses;
    return;
  }
  free_model_data(md);
}
