// Binary forms of the structured resources: dialog templates, menu
// templates, string-table blocks and bitmaps, and the table of symbolic
// style names the sources may use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "resource_set.h"

namespace rescomp {

// The value of a symbolic constant (WS_CHILD, BS_PUSHBUTTON, ...), if known.
std::optional<std::uint32_t> style_constant(std::string_view name);

// The ordinal of a predefined control class ("Button" 0x80 ... "ComboBox"
// 0x85), compared without regard to case; 0 for any other class.
std::uint16_t predefined_class(std::u16string_view name);

Bytes encode_dialog(const Dialog& dialog);
Bytes encode_menu(const std::vector<MenuItem>& items);
// The 16 counted strings of block `block` (ids (block-1)*16 .. +15).
Bytes encode_string_block(const std::map<std::pair<std::uint16_t, std::uint16_t>,
                                         std::u16string>& strings,
                          std::uint16_t language, std::uint16_t block);

// A bitmap resource from the bytes of a BMP file: the file without its
// 14-byte file header. Empty result and `error` set when the file is not a
// usable BMP.
Bytes bitmap_from_bmp(const Bytes& file, std::string& error);

void put_u16(Bytes& out, std::uint32_t v);
void put_u32(Bytes& out, std::uint32_t v);
void put_text(Bytes& out, const std::u16string& text);  // with terminator

}  // namespace rescomp
