// Private to the engine: which font file a LOGFONTW gets.
#pragma once

#include <string>

#include "engine/wingdi.h"
#include "kernel/windef.h"

struct KlFaceChoice {
  std::string path;    // the font file
  int index = 0;       // the face within a collection
  std::string family;  // as the font lists it
  // The Windows face a metric-compatible stand-in was taken for, as the
  // LOGFONTW named it; empty when the face is what was asked for or only
  // resembles it. The face's IFIMETRICS give this name, as Windows would
  // for the face itself.
  std::string stands_for;
  bool stand_in = false;  // taken as a metric-compatible stand-in
  bool sim_bold = false;
  bool sim_italic = false;
};

// The face for `lf`: the named family when installed, else its listed
// substitutes, else a family of the requested pitch and family, else a
// fixed list of files. False with ERROR_FILE_NOT_FOUND when none exists.
bool kl_font_match(const LOGFONTW& lf, KlFaceChoice* out);
