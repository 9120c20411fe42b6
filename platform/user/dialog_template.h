// Private to the dialog manager: a dialog template read into a record,
// and the writer MessageBoxW builds its template with.
#pragma once

#include <string>
#include <vector>

#include "user/winuser.h"

struct DialogItem {
  DWORD style = 0;
  DWORD ex_style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  std::u16string class_name;  // ordinals are turned into the class names
  std::u16string text;
  WORD text_ordinal = 0;  // nonzero: the text is a resource number
  std::vector<BYTE> creation_data;  // with its leading size word
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD ex_style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::u16string menu;
  std::u16string class_name;
  std::u16string caption;
  WORD point_size = 0;
  std::u16string face;
  std::vector<DialogItem> items;
};

// Reads a template of `size` bytes (0: trust the template, reading stops at
// its last item). False for a template that runs past its size or names an
// unknown class ordinal.
bool parse_dialog_template(const BYTE* data, std::size_t size, DialogTemplate* out);

// Writes a template in the stored form the resource compiler uses.
std::vector<BYTE> write_dialog_template(const DialogTemplate& t);
