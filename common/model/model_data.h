// ModelData: the compiled, relocated model description that both driver
// modules consult for every question about the printer model, and the
// queries over it. Records and field names are in model_layout.h; numbers
// are 24.8 fixed point and lengths on paper are in 1/256 point.
//
// Positions: features are numbered by their place in `featureList`
// (user-selectable ones first, then the installable ones); options by their
// place in their feature's list; both from 0. Every query accepts a null
// ModelData or feature and then answers "absent" (nullptr, -1, 0, false).
#pragma once

#include <cstdint>

#include "common/model/model_layout.h"

// --- features ---------------------------------------------------------------

// The canonical feature `index` (kFeaturePageSize ... kFeatureBiasVolt).
const FeatureRecord* model_feature(const ModelData* md, unsigned index);
// The feature at `position`, or nullptr.
const FeatureRecord* model_feature_at(const ModelData* md, int position);
// The feature named `name` and its position (-1 when absent).
const FeatureRecord* model_feature_by_name(const ModelData* md, const char* name, int* position);
int model_feature_position(const ModelData* md, const FeatureRecord* f);
int model_feature_count(const ModelData* md);

// --- options ----------------------------------------------------------------

int feature_option_count(const FeatureRecord* f);
const OptionRecord* feature_option_at(const FeatureRecord* f, int n);
// The option named `name` and its position (-1 when absent); hash, then bytes.
const OptionRecord* feature_option_by_name(const FeatureRecord* f, const char* name, int* position);
// Position of the default option (0 when none was named); for Resolution
// the option whose name's leading number is the default resolution, or 0.
int feature_default_index(const FeatureRecord* f);
const OptionRecord* feature_default_option(const FeatureRecord* f);
// Default option position of canonical feature `index`, -1 without it.
int model_default_option(const ModelData* md, unsigned index);
// The leading decimal number of a name ("600dpi" -> 600, "4" -> 4); 0 without one.
std::int32_t name_leading_number(const char* name);
// Whether option `option` of the feature at `feature` is named "None" or "False".
bool model_option_is_off(const ModelData* md, int feature, int option);

// --- rules ------------------------------------------------------------------

// 1 when a UIConstraints entry forbids option `oa` of feature `a` together
// with option `ob` of feature `b` (positions; entries are directional).
bool model_constraint_forbids(const ModelData* md, int a, int oa, int b, int ob);
int model_constraint_count(const ModelData* md);
const ConstraintEntry* model_constraint_at(const ModelData* md, int i);
int model_order_count(const ModelData* md);
const OrderEntry* model_order_at(const ModelData* md, int i);

// --- resolution, collate, memory, sleep ---------------------------------------

// The Resolution feature's default dots per inch; 300 without the feature.
int model_default_resolution(const ModelData* md);
// Whether some Resolution option's name reads as `dpi`.
bool model_offers_resolution(const ModelData* md, int dpi);
// The Collate option named "True" (on) or "False" (off), or nullptr.
const OptionRecord* model_collate_option(const ModelData* md, bool on);
// Element k of the *SleepMode number list (1 without a usable list).
std::uint32_t model_sleep_mode_element(const ModelData* md, unsigned k);
// The memory of a VMOption option (its value, kilobytes for list-valued
// InstalledMemory codes). `o` must be an option of the VMOption feature;
// the two-argument form checks that and gives 0 otherwise.
std::uint32_t option_memory(const OptionRecord* o);
std::uint32_t option_memory(const FeatureRecord* f, const OptionRecord* o);

// --- papers and trays ---------------------------------------------------------

// The PageSize/Paper extension of an option of those features, else nullptr.
const PaperOption* as_paper(const FeatureRecord* f, const OptionRecord* o);
const InputSlotOption* as_input_slot(const FeatureRecord* f, const OptionRecord* o);
const ResolutionOption* as_resolution(const FeatureRecord* f, const OptionRecord* o);
// A length in 1/256 point as micrometres.
std::int32_t model_length_um(std::int32_t length);
// DMPAPER code of a PageSize option name (1, Letter, when not in the table).
int page_size_paper_code(const char* name);
// DMBIN code of an InputSlot option name (1 when not in the table).
int input_slot_bin_code(const char* name);
// DMBIN code of the InputSlot feature's default option; 7 (automatic)
// without an InputSlot feature.
int model_default_bin(const ModelData* md);

// --- fonts ------------------------------------------------------------------

int model_font_count(const ModelData* md);
const FontRecord* model_font_at(const ModelData* md, int i);

// --- text -------------------------------------------------------------------

// A reference's string, or "" for none.
inline const char* text_or_empty(const Ref<char>& r) { return r ? r.get() : ""; }
