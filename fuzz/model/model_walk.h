// Reads everything a caller of the model queries may read, so that the
// sanitizers see any reference that leads outside an image.
#pragma once

#include <cstddef>
#include <cstring>

#include "common/model/model_data.h"

// Each string passes through text_or_empty so a null reference counts as empty, and strlen reads
// up to the terminator, so an unterminated string shows as an overread; the sum is returned only
// so the reads are kept.
inline std::size_t walk_model(const ModelData* md) {
  std::size_t n = std::strlen(text_or_empty(md->nickName)) + std::strlen(text_or_empty(md->jclBegin)) +
                  std::strlen(text_or_empty(md->customPageSizeCode)) + model_sleep_mode_element(md, 2);
  // The path is read character by character up to its terminating 0; a null path adds nothing.
  for (const WCHAR* p = md->sourcePath.get(); p != nullptr && *p != 0; ++p) ++n;
  const int features = model_feature_count(md);
  for (int f = 0; f < features; ++f) {
    const FeatureRecord* feature = model_feature_at(md, f);
    n += std::strlen(text_or_empty(feature->name)) + std::strlen(text_or_empty(feature->translation));
    n += static_cast<std::size_t>(feature_default_index(feature));
    const int options = feature_option_count(feature);
    for (int o = 0; o < options; ++o) {
      const OptionRecord* option = feature_option_at(feature, o);
      n += std::strlen(text_or_empty(option->name)) + std::strlen(text_or_empty(option->code));
      if (const PaperOption* p = as_paper(feature, option))
        n += std::strlen(text_or_empty(p->regionCode)) + static_cast<std::size_t>(p->width & 1);
      if (const ResolutionOption* r = as_resolution(feature, option)) n += std::strlen(text_or_empty(r->jclCode));
      // Only the first 8 features, or fewer when the model has fewer, are asked as the other side
      // of a constraint, which keeps this at most 8 queries per option.
      for (int g = 0; g < features && g < 8; ++g) n += model_constraint_forbids(md, f, o, g, 0) ? 1 : 0;
    }
  }
  // Every canonical feature index up to kCanonicalFeatureCount is queried, whether or not the
  // model has that feature.
  for (unsigned i = 0; i < kCanonicalFeatureCount; ++i) n += model_default_option(md, i) > 0 ? 1 : 0;
  for (int i = 0; i < model_font_count(md); ++i) n += std::strlen(text_or_empty(model_font_at(md, i)->command));
  for (int i = 0; i < model_order_count(md); ++i) n += static_cast<std::size_t>(model_order_at(md, i)->option);
  n += static_cast<std::size_t>(model_default_resolution(md)) + static_cast<std::size_t>(model_default_bin(md));
  // 1200 is only one probe value passed to the query.
  n += model_offers_resolution(md, 1200) ? 1 : 0;
  return n;
}
