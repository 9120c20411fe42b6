// The picture control class "QRK5UD_2" of the duplex dialogs: it shows one
// of KLSPOOL's bitmaps, chosen when it is created from the dialog on screen
// (a first dialog's controls all show the EVEN picture of its source, a
// second dialog's the picture chosen for it). Style bit 0x80 centres a
// bitmap that fits (others are stretched over the control); 0x40 paints the
// background light grey instead of the window colour. The bitmap's handle
// is kept in GWLP_USERDATA.
#pragma once

#include "kernel/windef.h"

namespace spool_dialogs {

inline constexpr char16_t kPictureClass[] = u"QRK5UD_2";

// Registers the class once per process, under the language module's
// instance when there is one, else `instance`.
void register_picture_class(HINSTANCE instance);

}  // namespace spool_dialogs
