// Relocation of a stored ModelData image: every reference (a byte offset
// from the image start) becomes an address, and the canonical features are
// entered in `featureSlots`. A damaged or hostile image is refused whole.
#pragma once

#include <cstddef>

#include "common/model/model_layout.h"

// Checks every reference of the image of `size` bytes and, only when all
// are sound, relocates it in place. The buffer must hold kImageTrailer zero
// bytes after `size` (model_compiler.h). Returns false, leaving the image
// untouched, when any check fails:
//  - `totalSize` equals `size`, the size holds the header, format version 3;
//  - every reference points past the header and inside the image (an
//    offset equal to the size is outside), at a 4-byte boundary;
//  - every record lies wholly inside the image, after the previous record
//    in the order header, features each with its options, fonts, so that
//    chains only move forward, end, and no record is relocated twice;
//  - every string ends inside the image;
//  - a feature's canonical index is at most 17 (custom), no canonical index
//    occurs twice, and its option record size is that of its index;
//  - the feature count equals uiFeatureCount + installableCount;
//  - a rule block has its entry size and its entries fit in the image.
bool relocate_model(ModelData* image, std::size_t size);
