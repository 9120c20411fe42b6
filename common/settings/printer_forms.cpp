// The model's paper sizes as printer forms; see printer_forms.h.
#include "common/settings/printer_forms.h"

#include <string>
#include <vector>

#include "kernel/codepage.h"
#include "kernel/errors.h"
#include "registry/winreg.h"
#include "spooler/winspool.h"

namespace {

// 31 characters plus the terminator fit the 32-character form name field.
constexpr size_t kFormNameMax = 31;

// The form name of a PageSize option: its translation, or its keyword.
std::u16string form_name(const OptionRecord* o) {
  const char* text = o->translation && o->translation.get()[0] != 0 ? o->translation.get() : text_or_empty(o->name);
  std::u16string name;
  // Each ANSI byte is converted on its own through KlAnsiToUnicode, and the name stops at 31
  // characters.
  for (; *text != 0 && name.size() < kFormNameMax; ++text) name += KlAnsiToUnicode(static_cast<BYTE>(*text));
  return name;
}

bool forms_value(HANDLE printer, LONG* value) {
  DWORD type = 0, needed = 0, stored = 0;
  // Missing or not 4 bytes long reads as unset; the value's type is not checked.
  if (GetPrinterDataW(printer, kFormsAddedValue, &type, reinterpret_cast<LPBYTE>(&stored), sizeof stored,
                      &needed) != ERROR_SUCCESS ||
      needed != sizeof stored)
    return false;
  *value = static_cast<LONG>(stored);
  return true;
}

void set_forms_value(HANDLE printer, DWORD value) {
  SetPrinterDataW(printer, kFormsAddedValue, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void add_form(HANDLE printer, const PaperOption* paper) {
  std::u16string name = form_name(&paper->base);
  if (name.empty()) return;
  const LONG cx = model_length_um(paper->width);
  const LONG cy = model_length_um(paper->height);
  // The imageable area is the whole sheet, from the origin to the PaperDimension in micrometres.
  FORM_INFO_1W form{FORM_PRINTER, name.data(), {cx, cy}, {0, 0, cx, cy}};
  // The result is ignored, so a form whose name already exists is skipped silently.
  AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form));
}

// The names of the printer's user forms.
std::vector<std::u16string> user_forms(HANDLE printer) {
  DWORD needed = 0, count = 0;
  // This first call only reports the buffer size needed.
  EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
  if (needed == 0) return {};
  std::vector<BYTE> buf(needed);
  if (!EnumFormsW(printer, 1, buf.data(), needed, &needed, &count)) return {};
  std::vector<std::u16string> names;
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buf.data());
  for (DWORD i = 0; i < count; ++i)
    if (forms[i].Flags == FORM_USER && forms[i].pName) names.emplace_back(forms[i].pName);
  return names;
}

bool is_model_form(const ModelData* model, const std::u16string& name) {
  const FeatureRecord* sizes = model_feature(model, kFeaturePageSize);
  for (int i = 0; i < feature_option_count(sizes); ++i)
    if (form_name(feature_option_at(sizes, i)) == name) return true;
  return false;
}

}  // namespace

void add_model_forms(HANDLE printer, const ModelData* model) {
  LONG done = 0;
  // A positive "Forms?" means the forms were added already; missing or 0 means add them.
  if (forms_value(printer, &done) && done > 0) return;
  const FeatureRecord* sizes = model_feature(model, kFeaturePageSize);
  for (int i = 0; i < feature_option_count(sizes); ++i) {
    const PaperOption* paper = as_paper(sizes, feature_option_at(sizes, i));
    // A PageSize option whose width and height are both 0 has no PaperDimension and gets no form.
    if (paper != nullptr && (paper->width != 0 || paper->height != 0)) add_form(printer, paper);
  }
  // Set even when some AddFormW calls failed, so the adding is not repeated.
  set_forms_value(printer, kFormsAdded);
}

void upgrade_model_forms(HANDLE printer, const ModelData* model) {
  LONG done = 0;
  // A printer without a "Forms?" value is left alone by the upgrade.
  if (!forms_value(printer, &done)) return;
  bool deleted = false;
  for (const std::u16string& name : user_forms(printer))
    if (is_model_form(model, name) && DeleteFormW(printer, name.c_str())) deleted = true;
  if (!deleted) return;
  // Resetting to 0 lets the guard in add_model_forms pass, so the deleted names come back as
  // printer forms.
  set_forms_value(printer, 0);
  add_model_forms(printer, model);
}
