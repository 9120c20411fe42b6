// What a model offers applications as papers and trays: the paper entries
// with their public codes, sizes and display names, and the trays that the
// printer's installed accessories make available, with their display names.
//
// Paper entries are the options of the model's "Paper" feature, or the
// PageSize options when it has none. Display names come from string
// resources chosen by option name; a name without one has an empty text.
#pragma once

#include "common/model/model_data.h"
#include "kernel/windef.h"

// The feature whose options are the paper entries (NULL: no papers).
const FeatureRecord* paper_entry_feature(const ModelData* model);
int paper_entry_count(const ModelData* model);
// The DMPAPER code of entry `option` of `feature`: the number its code
// text reads as (Paper feature), or the name table's code (PageSize).
int paper_entry_code(const ModelData* model, const OptionRecord* option);

// String resource of a paper option's display name; 0 for none.
UINT paper_name_string_id(const char* optionName);
// String resource of an InputSlot option's display name; 0 for none.
UINT bin_name_string_id(const char* optionName);

// Whether InputSlot option `i` (in model order) is offered on a model with
// tray capabilities `trayCaps` and installed `accessories`.
bool tray_offered(DWORD trayCaps, DWORD accessories, int i);
