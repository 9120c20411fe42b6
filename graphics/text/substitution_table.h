// The TrueType faces the driver prints in a resident font of the printer
// instead of downloading them: 76 pairs of a TrueType face name (matched
// without regard to case) and the resident font's name as the model's
// font list spells it.
#pragma once

#include "engine/ifimetrics.h"
#include "kernel/windef.h"

struct ModelData;

struct FaceSubstitution {
  const char* trueTypeFace;
  const char* residentFont;
};

inline constexpr ULONG kSubstitutionCount = 76;
extern const FaceSubstitution kFaceSubstitutions[kSubstitutionCount];

// The resident font standing in for `face` (ANSI), or null.
const char* substitute_for(const char* face);

// The device face (1-based position in the model's font list) that prints
// the face of `ifi`, or 0 when the table or the model has none.
ULONG substituting_face(const IFIMETRICS* ifi, const ModelData* model);
