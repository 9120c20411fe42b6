// The TrueType-to-resident substitution table and its lookups.
#include "text/substitution_table.h"

#include <strings.h>

#include <cstring>

#include "common/model/model_data.h"
#include "common/model/model_layout.h"
#include "text/code_page.h"

// Declared with kSubstitutionCount elements, so an initializer with more entries does not compile.
// substitute_for takes the first case-insensitive match in this order; several TrueType names
// share one resident font, such as both Albertus names giving "Alaska".
const FaceSubstitution kFaceSubstitutions[kSubstitutionCount] = {
    {"Albertus", "Alaska"},
    {"Albertus Medium", "Alaska"},
    {"Albertus Extra Bold", "Alaska-Extrabold"},
    {"Antique Olive", "Antique-Oakland"},
    {"Antique Olive Bold", "Antique-Oakland-Bold"},
    {"Antique Olive Italic", "Antique-Oakland-italic"},
    {"CG Times", "PC-Tennessee"},
    {"CG Times Bold", "PC-Tennessee-Bold"},
    {"CG Times Italic", "PC-Tennessee-Italic"},
    {"CG Times Bold Italic", "PC-Tennessee-BoldItalic"},
    {"Clarendon Condensed", "Cleveland-Condensed"},
    {"Courier New", "Brougham"},
    {"Courier New Bold", "Brougham-Bold"},
    {"Courier New Italic", "Brougham-Italic"},
    {"Courier New Bold Italic", "Brougham-BoldItalic"},
    {"Coronet", "Connecticut"},
    {"Garamond Antiqua", "Guatemala"},
    {"Garamond Halbfett", "Guatemala-Bold"},
    {"Garamond Kursiv", "Guatemala-Italic"},
    {"Garamond Kursiv Halbfett", "Guatemala-BoldItalic"},
    {"Garamond", "Guatemala"},
    {"Garamond Bold", "Guatemala-Bold"},
    {"Garamond Italic", "Guatemala-Italic"},
    {"Garamond Bold Italic", "Guatemala-BoldItalic"},
    {"Marigold", "Maryland"},
    {"CG Omega", "Oklahoma"},
    {"CG Omega Bold", "Oklahoma-Bold"},
    {"CG Omega Italic", "Oklahoma-Italic"},
    {"CG Omega Bold Italic", "Oklahoma-BoldItalic"},
    {"Univers Condensed", "Utah-Condensed"},
    {"Univers Condensed Bold", "Utah-Condensed-Bold"},
    {"Univers Condensed Italic", "Utah-Condensed-Italic"},
    {"Letter Gothic", "Letter-Gothic"},
    {"Letter Gothic Bold", "Letter-Gothic-Bold"},
    {"Letter Gothic Oblique", "Letter-Gothic-Italic"},
    {"W Dingbats", "Wingdings"},
    {"Wingdings", "Wingdings"},
    {"Univers Condensed Bold Italic", "Utah-Condensed-BoldItalic"},
    {"Univers", "Utah"},
    {"Univers Bold", "Utah-Bold"},
    {"Univers Italic", "Utah-Italic"},
    {"Univers Bold Italic", "Utah-BoldItalic"},
    {"MS Sans Serif", "Utah"},
    {"Bermuda Script", "Bermuda-Script"},
    {"Germany", "Germany"},
    {"San Diego", "San-Diego"},
    {"US Roman", "US-Roman"},
    {"Albertville", "Alaska"},
    {"Albertville Extrabold", "Alaska-Extrabold"},
    {"Alaska", "Alaska"},
    {"Alaska Extrabold", "Alaska-Extrabold"},
    {"Antique Oakland", "Antique-Oakland"},
    {"Antique Oakland Bold", "Antique-Oakland-Bold"},
    {"Antique Oakland Oblique", "Antique-Oakland-italic"},
    {"Helsinki", "Arial"},
    {"Helsinki Bold", "Arial-Bold"},
    {"Helsinki BoldOblique", "Arial-BoldItalic"},
    {"Helsinki Oblique", "Arial-Italic"},
    {"KV Symbol", "Symbol"},
    {"Brussels Light", "PC-Brussels"},
    {"Brussels Demi", "PC-Brussels-Bold"},
    {"Brussels LightItalic", "PC-Brussels-Italic"},
    {"Brussels DemiItalic", "PC-Brussels-BoldItalic"},
    {"Tennessee", "Times-New-Roman"},
    {"Tennessee Bold", "Times-New-Roman-Bold"},
    {"Tennessee Italic", "Times-New-Roman-Italic"},
    {"Tennessee BoldItalic", "Times-New-Roman-BoldItalic"},
    {"Tennessee Roman", "Times-New-Roman"},
    {"Times New Roman Bold", "Times-New-Roman-Bold"},
    {"Times New Roman Italic", "Times-New-Roman-Italic"},
    {"Times New Roman Bold Italic", "Times-New-Roman-BoldItalic"},
    {"Times New Roman", "Times-New-Roman"},
    {"Arial", "Arial"},
    {"Arial Bold", "Arial-Bold"},
    {"Arial Italic", "Arial-Italic"},
    {"Arial Bold Italic", "Arial-BoldItalic"},
};

namespace {

// Face names are compared in at most this many ANSI characters.
constexpr std::size_t kFaceNameLimit = 80;

// The face name of `ifi` in ANSI; characters 1252 lacks become '?'.
void ansi_face_name(const IFIMETRICS* ifi, char (&out)[kFaceNameLimit + 1]) {
  // n counts the characters written, so a face name offset of 0 leaves an empty string.
  std::size_t n = 0;
  if (ifi->dpwszFaceName > 0) {
    // dpwszFaceName is a byte offset from the start of the IFIMETRICS.
    const auto* name = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName);
    const auto* end = reinterpret_cast<const BYTE*>(ifi) + ifi->cjThis;
    // Stops at 80 characters, at the terminating zero, or when the next WCHAR would not lie wholly
    // inside the cjThis bytes of the structure. A longer name is cut to 80 characters and then
    // matches no table entry, since all of them are shorter.
    for (; n < kFaceNameLimit && reinterpret_cast<const BYTE*>(name + n + 1) <= end && name[n]; ++n) {
      BYTE code;
      // No table name holds '?', so a face with such a character finds no substitute.
      out[n] = cp1252_code(name[n], &code) ? static_cast<char>(code) : '?';
    }
  }
  // out has kFaceNameLimit + 1 characters, so the terminator fits even when n reaches 80.
  out[n] = 0;
}

}  // namespace

const char* substitute_for(const char* face) {
  // A linear scan; the first match wins.
  for (const FaceSubstitution& s : kFaceSubstitutions)
    if (strcasecmp(s.trueTypeFace, face) == 0) return s.residentFont;
  return nullptr;
}

ULONG substituting_face(const IFIMETRICS* ifi, const ModelData* model) {
  char face[kFaceNameLimit + 1];
  ansi_face_name(ifi, face);
  const char* resident = substitute_for(face);
  // Without a table pair the model's font list is not searched.
  if (!resident) return 0;
  const int count = model_font_count(model);
  // The first model font whose name equals the resident name, compared without regard to case,
  // gives the result; null entries are skipped.
  for (int i = 0; i < count; ++i) {
    const FontRecord* entry = model_font_at(model, i);
    // Positions are 1-based so that 0 can mean none: a match at index 0 returns 1.
    if (entry && strcasecmp(text_or_empty(entry->name), resident) == 0) return static_cast<ULONG>(i + 1);
  }
  return 0;
}
