// The option rules of a model: the constraint test between two options,
// the conflict search the pages run before accepting a choice, and the
// resolution of the installed options stored in the printer settings.
//
// Features are named by their position in the model's feature list; the
// installable ones come after the user-selectable ones. Installed
// selections are one byte per installable feature, in list order; user
// selections one byte per user-selectable feature, 255 for "none".
#pragma once

#include "common/model/model_data.h"
#include "kernel/windef.h"

constexpr int kMaxInstallableOptions = 64;

// 1 when a UIConstraints entry forbids option `oa` of feature `a` together
// with option `ob` of feature `b`; entries are directional.
int constraint_test(const ModelData* model, int a, int oa, int b, int ob);

// The installable features of `model` in list order: their positions in
// the feature list. Returns how many (at most `cap`).
int installable_positions(const ModelData* model, int* positions, int cap);

// For feature position `feature` with proposed option `option`: 0 when no
// other feature's selection forbids it, else a conflict code:
// ((i | 0x100) << 8) | installed option, for an installable feature i;
// ((i | 0x200) << 8) | user option, for a user-selectable feature i.
// Without `user` the feature is taken as installable and only the installed
// selections are tested; with it, the other user selections (those not 255)
// are tested first. `installed` holds one byte per installable feature.
int conflict_search(const ModelData* model, const BYTE* installed, const BYTE* user, int feature,
                    int option);

// The installed options from the model's defaults with every forbidden
// pair resolved: each installable feature starts at its default; a feature
// whose option another installable feature forbids moves to its first
// option nobody forbids, or, when none exists, the forbidding feature moves
// to its first option that does not conflict. Writes one byte per
// installable feature (at most `cap`) and returns their count.
int resolve_installed_options(const ModelData* model, BYTE* installed, int cap);
