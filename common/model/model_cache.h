// The interface module's process-wide ModelData cache: one loaded image,
// keyed by its source path, with a use count.
//
// Locking: the cache runs under the interface module's one critical
// section, which that module owns (it creates it at process attach and
// also guards other work with it). The module hands it over with
// model_cache_attach; until then, or after model_cache_detach, every
// request loads a private image that release frees.
//
// Rules: a request that may share takes the cached image when the paths
// are equal without regard to case and counts one more use; otherwise the
// image is loaded (load_model_for_ui) and becomes the cached one (count 1)
// only when the cached image is unused, which is then freed. Releasing the
// cached image counts one use less; releasing any other frees it at once.
#pragma once

#include "common/model/model_loader.h"
#include "kernel/sync.h"

void model_cache_attach(LPCRITICAL_SECTION lock);
// Frees the cached image (process detach).
void model_cache_detach();
ModelData* model_cache_acquire(LPCWSTR path, bool may_share, ModelError* error);
void model_cache_release(ModelData* md);
