// Dialog templates in the stored form (resources/README.md): the header,
// menu, class, caption and font, then each control 4-aligned from the
// template's start. Every read is checked against the size given.
#include <cstring>
#include <limits>

#include "user/dialog_template.h"

namespace {

// Cursor over a byte buffer that reads little-endian fields. Each read checks the remaining size
// first and fails without moving, so the parser can stop at the first false.
class Reader {
 public:
  Reader(const BYTE* data, std::size_t size) : data_(data), size_(size) {}

  // Little-endian: the bytes 0x34, 0x12 give 0x1234.
  bool u16(WORD* v) {
    if (pos_ + 2 > size_) return false;
    *v = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool u32(DWORD* v) {
    WORD lo = 0;
    WORD hi = 0;
    if (!u16(&lo) || !u16(&hi)) return false;
    *v = lo | (static_cast<DWORD>(hi) << 16);
    return true;
  }
  bool i16(short* v) {
    WORD w = 0;
    if (!u16(&w)) return false;
    *v = static_cast<short>(w);
    return true;
  }
  // Reads 16-bit characters up to and past a zero terminator, which is not stored. It is false
  // when the buffer ends before the terminator.
  bool text(std::u16string* s) {
    s->clear();
    for (;;) {
      WORD c = 0;
      if (!u16(&c)) return false;
      if (c == 0) return true;
      s->push_back(static_cast<char16_t>(c));
    }
  }
  // A name field: 0 none, 0xFFFF and an ordinal, or a text.
  bool name(std::u16string* s, WORD* ordinal) {
    WORD first = 0;
    *ordinal = 0;
    s->clear();
    if (!u16(&first)) return false;
    if (first == 0) return true;
    if (first == 0xFFFF) return u16(ordinal);
    // The word already read is the text's first character, so it is put back before the rest is
    // read.
    s->push_back(static_cast<char16_t>(first));
    std::u16string rest;
    if (!text(&rest)) return false;
    *s += rest;
    return true;
  }
  bool align4() {
    // Rounds up to a multiple of 4: 10 becomes 12 and 12 stays. It is false only when the padding
    // passes the end.
    pos_ = (pos_ + 3) & ~static_cast<std::size_t>(3);
    return pos_ <= size_;
  }
  bool bytes(std::size_t n, std::vector<BYTE>* out) {
    // Written as a subtraction so a large n cannot overflow pos_ + n. A failing align4 stops
    // parsing, so pos_ is at most size_ when this runs.
    if (n > size_ - pos_) return false;
    out->assign(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return true;
  }

 private:
  const BYTE* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Maps the predefined control class ordinals to names. Any other ordinal gives null, which the
// parser treats as an error.
const char16_t* class_of_ordinal(WORD ordinal) {
  switch (ordinal) {
    case 0x80: return u"Button";
    case 0x81: return u"Edit";
    case 0x82: return u"Static";
    case 0x83: return u"ListBox";
    case 0x84: return u"ScrollBar";
    case 0x85: return u"ComboBox";
    default: return nullptr;
  }
}

// Inverse of class_of_ordinal. 0 means the name is not one of the six and must be written as text.
// The comparison is exact, so case matters.
WORD ordinal_of_class(const std::u16string& name) {
  for (WORD o = 0x80; o <= 0x85; ++o) {
    if (name == class_of_ordinal(o)) return o;
  }
  return 0;
}

void put16(std::vector<BYTE>* out, WORD v) {
  out->push_back(static_cast<BYTE>(v & 0xFF));
  out->push_back(static_cast<BYTE>(v >> 8));
}

void put32(std::vector<BYTE>* out, DWORD v) {
  put16(out, static_cast<WORD>(v & 0xFFFF));
  put16(out, static_cast<WORD>(v >> 16));
}

void put_text(std::vector<BYTE>* out, const std::u16string& s) {
  for (char16_t c : s) put16(out, static_cast<WORD>(c));
  put16(out, 0);
}

}  // namespace

bool parse_dialog_template(const BYTE* data, std::size_t size, DialogTemplate* out) {
  if (!data) return false;
  // A size of 0 means no limit is known; half the range keeps pos_ + 2 from overflowing.
  if (size == 0) size = std::numeric_limits<std::size_t>::max() / 2;
  Reader r(data, size);
  DialogTemplate t;
  WORD count = 0;
  WORD ordinal = 0;
  if (!r.u32(&t.style) || !r.u32(&t.ex_style) || !r.u16(&count) || !r.i16(&t.x) || !r.i16(&t.y) ||
      !r.i16(&t.cx) || !r.i16(&t.cy) || !r.name(&t.menu, &ordinal) || !r.name(&t.class_name, &ordinal) ||
      !r.text(&t.caption)) {
    return false;
  }
  // The menu and class reads share ordinal, so after both it holds the class field's ordinal.
  if (ordinal) return false;  // the dialog class is a name or the default
  if (t.style & DS_SETFONT) {
    if (!r.u16(&t.point_size) || !r.text(&t.face)) return false;
  }
  // Each item starts on a 4-byte boundary counted from data, hence align4 before every item.
  for (WORD i = 0; i < count; ++i) {
    DialogItem item;
    WORD creation = 0;
    if (!r.align4() || !r.u32(&item.style) || !r.u32(&item.ex_style) || !r.i16(&item.x) || !r.i16(&item.y) ||
        !r.i16(&item.cx) || !r.i16(&item.cy) || !r.u16(&item.id) || !r.name(&item.class_name, &ordinal)) {
      return false;
    }
    if (ordinal) {
      const char16_t* name = class_of_ordinal(ordinal);
      if (!name) return false;
      // Ordinal classes are stored by name, so later code only has to look at class_name.
      item.class_name = name;
    }
    if (!r.name(&item.text, &item.text_ordinal) || !r.u16(&creation)) return false;
    // A nonzero creation size means that many bytes follow. They are kept with the size word
    // rebuilt in front, e.g. size 3 gives 03 00 followed by the 3 bytes.
    if (creation) {
      std::vector<BYTE> data_bytes;
      if (!r.bytes(creation, &data_bytes)) return false;
      item.creation_data.resize(2);
      item.creation_data[0] = static_cast<BYTE>(creation & 0xFF);
      item.creation_data[1] = static_cast<BYTE>(creation >> 8);
      item.creation_data.insert(item.creation_data.end(), data_bytes.begin(), data_bytes.end());
    }
    t.items.push_back(std::move(item));
  }
  *out = std::move(t);
  return true;
}

std::vector<BYTE> write_dialog_template(const DialogTemplate& t) {
  std::vector<BYTE> out;
  put32(&out, t.style);
  put32(&out, t.ex_style);
  put16(&out, static_cast<WORD>(t.items.size()));
  put16(&out, static_cast<WORD>(t.x));
  put16(&out, static_cast<WORD>(t.y));
  put16(&out, static_cast<WORD>(t.cx));
  put16(&out, static_cast<WORD>(t.cy));
  // The menu field is always written as none, so t.menu does not appear in the output.
  put16(&out, 0);  // no menu
  // An empty class name is stored as the single zero word that means the default dialog class.
  if (t.class_name.empty()) put16(&out, 0);
  else put_text(&out, t.class_name);
  put_text(&out, t.caption);
  if (t.style & DS_SETFONT) {
    put16(&out, t.point_size);
    put_text(&out, t.face);
  }
  for (const DialogItem& item : t.items) {
    while (out.size() % 4) out.push_back(0);
    put32(&out, item.style);
    put32(&out, item.ex_style);
    put16(&out, static_cast<WORD>(item.x));
    put16(&out, static_cast<WORD>(item.y));
    put16(&out, static_cast<WORD>(item.cx));
    put16(&out, static_cast<WORD>(item.cy));
    put16(&out, item.id);
    // Known class names are written as 0xFFFF and their ordinal, which the parser turns back into
    // the same name.
    if (WORD o = ordinal_of_class(item.class_name)) {
      put16(&out, 0xFFFF);
      put16(&out, o);
    } else {
      put_text(&out, item.class_name);
    }
    put_text(&out, item.text);
    // A zero creation-data size; an item's creation_data is not written.
    put16(&out, 0);
  }
  return out;
}
