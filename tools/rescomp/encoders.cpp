// Binary forms of dialogs, menus, string blocks and bitmaps, as the
// platform's dialog and menu code and LoadStringW read them. See
// resources/README.md for the layouts.
#include "encoders.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace rescomp {

namespace {

struct NamedValue {
  const char* name;
  std::uint32_t value;
};

// Symbolic constants accepted in style expressions.
constexpr NamedValue kStyleConstants[] = {
    {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000},
    {"WS_MAXIMIZE", 0x01000000}, {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000},
    {"WS_DLGFRAME", 0x00400000}, {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000},
    {"WS_SYSMENU", 0x00080000}, {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000},
    {"WS_TABSTOP", 0x00010000}, {"WS_MINIMIZEBOX", 0x00020000},
    {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_EX_DLGMODALFRAME", 0x00000001}, {"WS_EX_NOPARENTNOTIFY", 0x00000004},
    {"WS_EX_TOPMOST", 0x00000008}, {"WS_EX_TRANSPARENT", 0x00000020},
    {"WS_EX_TOOLWINDOW", 0x00000080}, {"WS_EX_CLIENTEDGE", 0x00000200},
    {"WS_EX_CONTEXTHELP", 0x00000400}, {"WS_EX_CONTROLPARENT", 0x00010000},
    {"WS_EX_STATICEDGE", 0x00020000},
    {"DS_ABSALIGN", 0x0001}, {"DS_SYSMODAL", 0x0002}, {"DS_3DLOOK", 0x0004},
    {"DS_FIXEDSYS", 0x0008}, {"DS_NOFAILCREATE", 0x0010}, {"DS_LOCALEDIT", 0x0020},
    {"DS_SETFONT", 0x0040}, {"DS_MODALFRAME", 0x0080}, {"DS_NOIDLEMSG", 0x0100},
    {"DS_SETFOREGROUND", 0x0200}, {"DS_CONTROL", 0x0400}, {"DS_CENTER", 0x0800},
    {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000}, {"DS_SHELLFONT", 0x0048},
    {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2},
    {"BS_AUTOCHECKBOX", 0x3}, {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5},
    {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7}, {"BS_USERBUTTON", 0x8},
    {"BS_AUTORADIOBUTTON", 0x9}, {"BS_OWNERDRAW", 0xB}, {"BS_LEFTTEXT", 0x20},
    {"BS_ICON", 0x40}, {"BS_BITMAP", 0x80}, {"BS_LEFT", 0x100}, {"BS_RIGHT", 0x200},
    {"BS_CENTER", 0x300}, {"BS_TOP", 0x400}, {"BS_BOTTOM", 0x800}, {"BS_VCENTER", 0xC00},
    {"BS_PUSHLIKE", 0x1000}, {"BS_MULTILINE", 0x2000}, {"BS_NOTIFY", 0x4000},
    {"BS_FLAT", 0x8000},
    {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4},
    {"ES_UPPERCASE", 0x8}, {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20},
    {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", 0x80}, {"ES_NOHIDESEL", 0x100},
    {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000},
    {"ES_NUMBER", 0x2000},
    {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3},
    {"SS_BLACKRECT", 0x4}, {"SS_GRAYRECT", 0x5}, {"SS_WHITERECT", 0x6},
    {"SS_BLACKFRAME", 0x7}, {"SS_GRAYFRAME", 0x8}, {"SS_WHITEFRAME", 0x9},
    {"SS_SIMPLE", 0xB}, {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_OWNERDRAW", 0xD},
    {"SS_BITMAP", 0xE}, {"SS_ETCHEDHORZ", 0x10}, {"SS_ETCHEDVERT", 0x11},
    {"SS_ETCHEDFRAME", 0x12}, {"SS_NOPREFIX", 0x80}, {"SS_NOTIFY", 0x100},
    {"SS_CENTERIMAGE", 0x200}, {"SS_SUNKEN", 0x1000},
    {"LBS_NOTIFY", 0x1}, {"LBS_SORT", 0x2}, {"LBS_NOREDRAW", 0x4},
    {"LBS_MULTIPLESEL", 0x8}, {"LBS_OWNERDRAWFIXED", 0x10}, {"LBS_OWNERDRAWVARIABLE", 0x20},
    {"LBS_HASSTRINGS", 0x40}, {"LBS_USETABSTOPS", 0x80}, {"LBS_NOINTEGRALHEIGHT", 0x100},
    {"LBS_MULTICOLUMN", 0x200}, {"LBS_WANTKEYBOARDINPUT", 0x400},
    {"LBS_EXTENDEDSEL", 0x800}, {"LBS_DISABLENOSCROLL", 0x1000}, {"LBS_NOSEL", 0x4000},
    {"CBS_SIMPLE", 0x1}, {"CBS_DROPDOWN", 0x2}, {"CBS_DROPDOWNLIST", 0x3},
    {"CBS_OWNERDRAWFIXED", 0x10}, {"CBS_OWNERDRAWVARIABLE", 0x20},
    {"CBS_AUTOHSCROLL", 0x40}, {"CBS_OEMCONVERT", 0x80}, {"CBS_SORT", 0x100},
    {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400},
    {"CBS_DISABLENOSCROLL", 0x800}, {"CBS_UPPERCASE", 0x2000}, {"CBS_LOWERCASE", 0x4000},
    {"SBS_HORZ", 0x0}, {"SBS_VERT", 0x1},
};

struct ClassOrdinal {
  const char16_t* name;
  std::uint16_t ordinal;
};
constexpr ClassOrdinal kPredefinedClasses[] = {
    {u"BUTTON", 0x80}, {u"EDIT", 0x81},      {u"STATIC", 0x82},
    {u"LISTBOX", 0x83}, {u"SCROLLBAR", 0x84}, {u"COMBOBOX", 0x85},
};

constexpr std::uint16_t kMenuPopup = 0x0010;
constexpr std::uint16_t kMenuEnd = 0x0080;
constexpr std::uint32_t kDsSetFont = 0x0040;

char16_t upper(char16_t c) { return (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c; }

void align4(Bytes& out) {
  while (out.size() % 4) out.push_back(0);
}

// A name-or-ordinal field of a dialog template: 0 for none, 0xFFFF and the
// number, or the text with its terminator.
void put_id_field(Bytes& out, const std::optional<ResId>& id) {
  if (!id) {
    put_u16(out, 0);
  } else if (id->is_text()) {
    put_text(out, id->text);
  } else {
    put_u16(out, 0xFFFF);
    put_u16(out, id->number);
  }
}

void put_menu_items(Bytes& out, const std::vector<MenuItem>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    std::uint16_t flags = item.flags;
    if (item.popup) flags |= kMenuPopup;
    if (i + 1 == items.size()) flags |= kMenuEnd;
    put_u16(out, flags);
    if (!item.popup) put_u16(out, item.id);
    put_text(out, item.text);
    if (item.popup) put_menu_items(out, item.children);
  }
}

std::uint32_t read_u32(const Bytes& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}
std::uint16_t read_u16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

void put_u16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(Bytes& out, std::uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

void put_text(Bytes& out, const std::u16string& text) {
  for (char16_t c : text) put_u16(out, c);
  put_u16(out, 0);
}

std::optional<std::uint32_t> style_constant(std::string_view name) {
  for (const NamedValue& c : kStyleConstants)
    if (name == c.name) return c.value;
  return std::nullopt;
}

std::uint16_t predefined_class(std::u16string_view name) {
  for (const ClassOrdinal& c : kPredefinedClasses) {
    std::u16string_view want(c.name);
    if (want.size() == name.size() &&
        std::equal(want.begin(), want.end(), name.begin(),
                   [](char16_t a, char16_t b) { return a == upper(b); }))
      return c.ordinal;
  }
  return 0;
}

// Dialog template: the fixed header (style, extended style, control count,
// x, y, cx, cy), menu, class, caption, and with DS_SETFONT the point size
// and face; then each control 4-aligned: style, extended style, x, y, cx,
// cy, id, class, text, and a zero count of creation data.
Bytes encode_dialog(const Dialog& d) {
  Bytes out;
  std::uint32_t style = d.style | (d.font_size ? kDsSetFont : 0);
  put_u32(out, style);
  put_u32(out, d.ex_style);
  put_u16(out, static_cast<std::uint32_t>(d.controls.size()));
  for (std::int16_t v : {d.x, d.y, d.cx, d.cy}) put_u16(out, static_cast<std::uint16_t>(v));
  put_id_field(out, d.menu);
  put_id_field(out, d.window_class);
  put_text(out, d.caption);
  if (style & kDsSetFont) {
    put_u16(out, d.font_size.value_or(8));
    put_text(out, d.font_face);
  }
  for (const DialogControl& c : d.controls) {
    align4(out);
    put_u32(out, c.style);
    put_u32(out, c.ex_style);
    for (std::int16_t v : {c.x, c.y, c.cx, c.cy}) put_u16(out, static_cast<std::uint16_t>(v));
    put_u16(out, c.id);
    put_id_field(out, c.class_name);
    if (c.text) {
      put_text(out, *c.text);
    } else {
      put_u16(out, 0xFFFF);
      put_u16(out, c.text_ordinal);
    }
    put_u16(out, 0);
  }
  return out;
}

// Menu template: a header of two zero words, then the items. Each item is
// its flags, its command id (plain items only) and its text; a popup's
// children follow it; the last item of each level carries MF_END. A
// separator is a plain item with flags 0, id 0 and an empty text.
Bytes encode_menu(const std::vector<MenuItem>& items) {
  Bytes out;
  put_u16(out, 0);
  put_u16(out, 0);
  put_menu_items(out, items);
  return out;
}

Bytes encode_string_block(
    const std::map<std::pair<std::uint16_t, std::uint16_t>, std::u16string>& strings,
    std::uint16_t language, std::uint16_t block) {
  Bytes out;
  for (std::uint32_t i = 0; i < 16; ++i) {
    auto id = static_cast<std::uint16_t>((block - 1u) * 16u + i);
    auto it = strings.find({language, id});
    if (it == strings.end()) {
      put_u16(out, 0);
      continue;
    }
    put_u16(out, static_cast<std::uint32_t>(it->second.size()));
    for (char16_t c : it->second) put_u16(out, c);
  }
  return out;
}

// A bitmap resource is a packed device-independent bitmap: the info header,
// the colour table (or bit-field masks) and then the pixels. The file's own
// pixel offset may leave a gap after the colour table; the gap is dropped.
Bytes bitmap_from_bmp(const Bytes& file, std::string& error) {
  constexpr std::size_t kFileHeader = 14;
  if (file.size() < kFileHeader + 12 || file[0] != 'B' || file[1] != 'M') {
    error = "not a BMP file";
    return {};
  }
  std::uint32_t pixel_offset = read_u32(file, 10);
  std::uint32_t header_size = read_u32(file, kFileHeader);
  const std::array<std::uint32_t, 6> known = {12, 40, 52, 56, 108, 124};
  if (std::find(known.begin(), known.end(), header_size) == known.end() ||
      kFileHeader + header_size > file.size()) {
    error = "unknown BMP info header";
    return {};
  }
  bool core = header_size == 12;
  std::uint32_t bit_count = read_u16(file, kFileHeader + (core ? 10 : 14));
  std::uint32_t compression = core ? 0 : read_u32(file, kFileHeader + 16);
  std::uint32_t colors_used = core ? 0 : read_u32(file, kFileHeader + 32);
  std::size_t entry = core ? 3 : 4;
  std::size_t table = 0;
  if (bit_count <= 8) table = (colors_used ? colors_used : (1u << bit_count)) * entry;
  if (header_size == 40 && (compression == 3 || compression == 6))
    table += (compression == 3 ? 3 : 4) * 4;  // bit-field masks after the header
  std::size_t packed = header_size + table;
  if (pixel_offset < kFileHeader + packed || pixel_offset > file.size() ||
      kFileHeader + packed > file.size() || colors_used > 256) {
    error = "BMP colour table or pixel offset out of range";
    return {};
  }
  Bytes out(file.begin() + kFileHeader, file.begin() + kFileHeader + packed);
  out.insert(out.end(), file.begin() + pixel_offset, file.end());
  return out;
}

}  // namespace rescomp
