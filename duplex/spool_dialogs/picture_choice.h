// Which duplex dialog and picture KLSPOOL shows, from the dialog values
// (the page's orientation and paper source) and the page's ProcessorBlock
// copy:
//   d       = D table[picture index] (portrait {0,0,0,1,1,0,0}, other
//             orientations {0,0,0,1,1,1,1}); flipped when the page is turned
//             by 180 degrees (u32 576 = 1 and u32 580 = 180), and flipped
//             again for booklet layouts 1 and 2 (byte 560)
//   family  "Y" when byte 1024 has 0x2, else "T"
//   source  "M" for manual feed (4), 258, or automatic (7) with the
//           processor's source 258 (u16 984); else "C"
//   picture "ODD_<family>_<source>_D<d + 1>"
//   template index 0: 104 (M) or 100 (C), a first dialog; otherwise 106 (M)
//           or 101 + d (C), a second dialog
// A first dialog's picture controls all show "EVEN_T_C" or "EVEN_T_M" by
// the source letter.
#pragma once

#include <string>

#include "kernel/windef.h"

namespace spool_dialogs {

constexpr std::size_t kProcessorBlockBytes = 1032;

struct DialogChoice {
  std::string picture;  // the second dialog's bitmap name
  WORD templateId = 0;
  bool first = false;   // a first dialog (templates 100 and 104)
  char source = 'C';
};

DialogChoice choose_dialog(WORD orientation, WORD defaultSource, const BYTE* processorBlock, WORD pictureIndex);
// The bitmap a picture control of the dialog shows.
std::string control_bitmap(const DialogChoice& choice);
// The label's string number (control 152): 3063 or 2100.
UINT label_string(WORD defaultSource, const BYTE* processorBlock);

}  // namespace spool_dialogs
