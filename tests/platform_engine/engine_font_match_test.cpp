// Face matching: a LOGFONTW gets the face it names when installed, else a
// metric-compatible or family-appropriate one, in the style nearest its
// weight and slant; what the style lacks is simulated.
#include "engine_font_test_util.h"

namespace {

using engine_test::Font;
using engine_test::FontTest;
using engine_test::logfont;

// Adds nothing to FontTest; it only gives these tests their own suite name.
class EngineFontMatch : public FontTest {};

constexpr BYTE kFixed = KL_FIXED_PITCH;
constexpr BYTE kVariable = KL_VARIABLE_PITCH;

// A face name matches regardless of case and ignores a leading @, and a named face wins over the
// pitch and family bits, as Courier New asked as variable and swiss still gives Liberation Mono.
// With no name or an unknown one, fixed pitch or modern gives Liberation Mono, roman gives
// Liberation Serif, and anything else gives Liberation Sans. Weights round to the nearest style:
// 600 and 800 give Bold, and 300 gives Regular.
TEST_F(EngineFontMatch, NamesAndFamiliesGetTheirFaces) {
  struct Case {
    const char16_t* face;
    LONG weight;
    bool italic;
    BYTE pitch_and_family;
    const char* family;
    const char* style;
  } cases[] = {
      {u"Arial", FW_NORMAL, false, 0, "Liberation Sans", "Regular"},
      {u"arial", FW_BOLD, false, 0, "Liberation Sans", "Bold"},
      {u"Arial", FW_NORMAL, true, 0, "Liberation Sans", "Italic"},
      {u"Helvetica", 800, true, 0, "Liberation Sans", "Bold Italic"},
      {u"Times New Roman", FW_BOLD, true, 0, "Liberation Serif", "Bold Italic"},
      {u"Times New Roman", FW_DONTCARE, false, 0, "Liberation Serif", "Regular"},
      {u"Courier New", FW_NORMAL, false, 0, "Liberation Mono", "Regular"},
      {u"Courier", 600, false, 0, "Liberation Mono", "Bold"},
      {u"Courier New", 300, false, kVariable | KL_FF_SWISS, "Liberation Mono", "Regular"},  // the name wins
      {u"Liberation Serif", FW_NORMAL, true, 0, "Liberation Serif", "Italic"},
      {u"DejaVu Sans", FW_BOLD, false, 0, "DejaVu Sans", "Bold"},
      {u"DejaVu Sans Mono", FW_NORMAL, false, KL_FF_ROMAN, "DejaVu Sans Mono", "Book"},
      {u"", FW_NORMAL, false, kFixed, "Liberation Mono", "Regular"},
      {u"", FW_NORMAL, false, KL_FF_MODERN, "Liberation Mono", "Regular"},
      {u"", FW_NORMAL, false, kVariable | KL_FF_ROMAN, "Liberation Serif", "Regular"},
      {u"", FW_NORMAL, false, 0, "Liberation Sans", "Regular"},
      {u"No Such Face", FW_NORMAL, false, KL_FF_SWISS, "Liberation Sans", "Regular"},
      {u"No Such Face", FW_BOLD, false, kFixed | KL_FF_MODERN, "Liberation Mono", "Bold"},
      {u"@Arial", FW_NORMAL, false, 0, "Liberation Sans", "Regular"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Requests a height of -40 with the weight, slant and pitch and family bits from the case.
    Font f(logfont(c.face, -40, c.weight, c.italic, c.pitch_and_family));
    ASSERT_NE(f.font, nullptr) << "case " << i;
    const KlFaceInfo& info = kl_font_face_info(f.font);
    EXPECT_EQ(f.family(), c.family) << "case " << i;
    EXPECT_EQ(kl_utf16_to_utf8(info.style), c.style) << "case " << i;
    // These faces have the style asked for: nothing is simulated.
    EXPECT_EQ(f.fo()->flFontType & (FO_SIM_BOLD | FO_SIM_ITALIC), 0u) << "case " << i;
  }
}

TEST_F(EngineFontMatch, FixedPitchRequestsGetMonospacedFaces) {
  // Fixed pitch alone, fixed pitch with roman, and modern alone must each give a monospaced face
  // reported in the modern family.
  for (BYTE pf : {kFixed, static_cast<BYTE>(kFixed | KL_FF_ROMAN), KL_FF_MODERN}) {
    Font f(logfont(u"", -40, FW_NORMAL, false, pf));
    ASSERT_NE(f.font, nullptr);
    EXPECT_TRUE(kl_font_face_info(f.font).fixed_pitch) << "pitch and family " << int{pf};
    EXPECT_EQ(kl_font_text_metrics(f.font).tmPitchAndFamily & 0xF0, KL_FF_MODERN);
    EXPECT_EQ(kl_font_text_metrics(f.font).tmPitchAndFamily & KL_TMPF_FIXED_PITCH, 0) << "set only when proportional";
  }
}

// Bold and italic come from the face or from a simulation, never from
// neither, whichever styles this machine has installed.
TEST_F(EngineFontMatch, StylesTheFaceLacksAreSimulated) {
  for (const char16_t* face : {u"DejaVu Serif", u"DejaVu Sans Mono", u"Liberation Sans"}) {
    for (bool italic : {false, true}) {
      for (LONG weight : {FW_NORMAL, FW_BOLD}) {
        Font f(logfont(face, -40, weight, italic));
        ASSERT_NE(f.font, nullptr);
        const KlFaceInfo& info = kl_font_face_info(f.font);
        const KlTextMetrics& tm = kl_font_text_metrics(f.font);
        FLONG type = f.fo()->flFontType;
        // Treats bit 0 of fs_selection as an italic face and a weight class of 600 or more as a
        // bold face.
        bool face_italic = info.fs_selection & 1;
        bool face_bold = info.weight_class >= 600;
        std::string what = f.family() + " " + kl_utf16_to_utf8(info.style);
        // A style is simulated only when it was asked for and the face lacks it.
        EXPECT_EQ((type & FO_SIM_ITALIC) != 0, italic && !face_italic) << what;
        EXPECT_EQ((type & FO_SIM_BOLD) != 0, weight == FW_BOLD && !face_bold) << what;
        // The metrics report the requested slant and weight whether the face supplies them or they
        // are simulated.
        EXPECT_EQ(tm.tmItalic != 0, italic) << what;
        EXPECT_EQ(tm.tmWeight >= 600, weight == FW_BOLD) << what;
        EXPECT_EQ(face_italic && !italic, false) << what << ": an italic face for an upright request";
      }
    }
  }
}

}  // namespace
