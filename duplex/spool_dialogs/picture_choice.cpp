// The choice of dialog and picture (picture_choice.h).
#include "picture_choice.h"

#include <cstring>

namespace spool_dialogs {

namespace {

constexpr int kPortraitTable[7] = {0, 0, 0, 1, 1, 0, 0};
constexpr int kOtherTable[7] = {0, 0, 0, 1, 1, 1, 1};
constexpr WORD kPortrait = 1;
constexpr WORD kManualFeed = 4;
constexpr WORD kAutomatic = 7;
constexpr WORD kManualTray = 258;

// Reads a T from any byte offset with memcpy, so the block need not be aligned for T; the caller
// must keep at + sizeof(T) within the block, and the furthest read in this file is the single byte
// at 1024 of the 1032.
template <class T>
T field(const BYTE* b, std::size_t at) {
  T v;
  std::memcpy(&v, b + at, sizeof v);
  return v;
}

// Only the automatic source consults the block: s = 7 with u16 984 = 258 gives 'M', s = 7 with any
// other value gives 'C', and 4 or 258 give 'M' without reading the block.
char source_letter(WORD s, const BYTE* block) {
  if (s == kManualFeed || s == kManualTray) return 'M';
  if (s == kAutomatic && field<WORD>(block, 984) == kManualTray) return 'M';
  return 'C';
}

}  // namespace

DialogChoice choose_dialog(WORD orientation, WORD defaultSource, const BYTE* block, WORD pictureIndex) {
  const int index = pictureIndex <= 6 ? pictureIndex : 0;  // no table entry beyond 6: the first column
  int d = orientation == kPortrait ? kPortraitTable[index] : kOtherTable[index];
  // Each flip is 1 - d, so the two flips cancel when both apply: portrait index 3 starts at d = 1,
  // the 180-degree turn makes it 0 and booklet layout 1 makes it 1 again.
  if (field<DWORD>(block, 576) == 1 && field<DWORD>(block, 580) == 180) d = 1 - d;
  if (block[560] == 1 || block[560] == 2) d = 1 - d;
  DialogChoice c;
  c.source = source_letter(defaultSource, block);
  const char family = (block[1024] & 0x2) ? 'Y' : 'T';
  // d is only ever 0 or 1, so the digit is '1' or '2': family 'T', source 'C' and d = 1 give
  // "ODD_T_C_D2".
  c.picture = std::string("ODD_") + family + "_" + c.source + "_D" + static_cast<char>('1' + d);
  if (pictureIndex == 0) {
    c.templateId = c.source == 'M' ? 104 : 100;
    c.first = true;
  } else {
    // For source 'M', template 106 is used whatever d is, though the picture name still carries d.
    c.templateId = c.source == 'M' ? 106 : static_cast<WORD>(101 + d);
  }
  return c;
}

std::string control_bitmap(const DialogChoice& c) {
  if (!c.first) return c.picture;
  return c.source == 'C' ? "EVEN_T_C" : "EVEN_T_M";
}

// Modes 1 and 2 (u16 64) decide by the dialog's own source; any other mode decides by the u16 at
// 984 alone. For example, mode 0 with 260 gives 2100, and mode 0 with 258 gives 3063.
UINT label_string(WORD s, const BYTE* block) {
  const WORD mode = field<WORD>(block, 64);
  if (mode == 1 || mode == 2) return (s == kManualFeed || s == kAutomatic || s == kManualTray) ? 3063 : 2100;
  const WORD p = field<WORD>(block, 984);
  const bool cassette = p == 1 || p == 2 || p == 256 || p == 257 || (p >= 259 && p <= 269);
  return cassette ? 2100 : 3063;
}

}  // namespace spool_dialogs
