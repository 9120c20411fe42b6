// The model's paper sizes as printer forms. The interface module adds them
// once per printer (installation, cache refresh, opening the pages) and
// marks that in the printer data value "Forms?" (REG_DWORD, 2 once done).
//
// Each PageSize option with a PaperDimension becomes a form of the flag
// FORM_PRINTER named by its translation, or its keyword without one (cut
// to fit a 32-character name field with its terminator); its size is the
// PaperDimension in micrometres and its imageable area the whole sheet.
// A form that cannot be added (one of that name exists) is skipped.
//
// The upgrade of a printer replaces user forms (flags 0) that carry the
// name of one of the model's papers: they are deleted, "Forms?" is reset
// and the forms are added again, now as printer forms.
#pragma once

#include "common/model/model_data.h"
#include "kernel/windef.h"

inline constexpr WCHAR kFormsAddedValue[] = u"Forms?";
constexpr DWORD kFormsAdded = 2;

// Adds the model's forms unless "Forms?" is already positive, then sets it
// to 2. `printer` needs administer access for the forms and the value.
void add_model_forms(HANDLE printer, const ModelData* model);

// The upgrade: when "Forms?" is set and user forms duplicate the model's
// form names, deletes them, resets "Forms?" and adds the model's forms.
void upgrade_model_forms(HANDLE printer, const ModelData* model);
