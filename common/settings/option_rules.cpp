// Constraint test, conflict search and installed-option resolution; see
// option_rules.h.
#include "common/settings/option_rules.h"

namespace {

// Positions of the installable features, collected once per call; slot i of an installed-selection
// array pairs with position[i]. Only the first count entries are filled, and count never exceeds
// kMaxInstallableOptions.
struct Installables {
  int count = 0;
  int position[kMaxInstallableOptions];
};

Installables installables_of(const ModelData* model) {
  Installables in;
  in.count = installable_positions(model, in.position, kMaxInstallableOptions);
  return in;
}

// The first installable feature (other than the one at `skip`) whose
// installed option forbids option `option` of feature `feature`; -1 none.
int installed_blocker(const ModelData* model, const Installables& in, int count,
                      const BYTE* installed, int skip, int feature, int option) {
  // `skip` is a slot index, not a feature position, so a slot's current selection is never tested
  // against itself; the slots are scanned in order and the first blocking one is returned.
  for (int i = 0; i < count; ++i) {
    if (i == skip) continue;
    if (constraint_test(model, in.position[i], installed[i], feature, option)) return i;
  }
  return -1;
}

}  // namespace

int constraint_test(const ModelData* model, int a, int oa, int b, int ob) {
  return model_constraint_forbids(model, a, oa, b, ob) ? 1 : 0;
}

// The position counter advances for every feature, installable or not, so each stored value is the
// feature's index in featureList; once `cap` slots are filled the walk stops and later installable
// features are left out.
int installable_positions(const ModelData* model, int* positions, int cap) {
  int n = 0;
  int position = 0;
  for (const FeatureRecord* f = model != nullptr ? model->featureList.get() : nullptr; f != nullptr;
       f = f->next.get(), ++position) {
    if (f->installable == 0) continue;
    if (n >= cap) break;
    positions[n++] = position;
  }
  return n;
}

int conflict_search(const ModelData* model, const BYTE* installed, const BYTE* user, int feature,
                    int option) {
  if (model == nullptr) return 0;
  if (user != nullptr) {
    if (option == 255) return 0;
    const int userCount = model->uiFeatureCount;
    // User selections are tested before installed ones, so when both arrays are given a user
    // conflict code is the one returned; at most 64 user bytes are read whatever uiFeatureCount
    // says.
    for (int i = 0; i < userCount && i < 64; ++i) {
      if (i == feature || user[i] == 255) continue;
      // Example: user feature 3 on option 2 forbidding the proposal gives ((3 | 0x200) << 8) | 2 =
      // 0x20302.
      if (constraint_test(model, i, user[i], feature, option)) return ((i | 0x200) << 8) | user[i];
    }
  }
  if (installed == nullptr) return 0;
  const Installables in = installables_of(model);
  for (int i = 0; i < in.count; ++i) {
    const int position = in.position[i];
    // `feature` is compared with a list position here, while installed[i] is read by slot.
    if (position == feature) continue;
    if (constraint_test(model, position, installed[i], feature, option))
      return ((position | 0x100) << 8) | installed[i];
  }
  return 0;
}

int resolve_installed_options(const ModelData* model, BYTE* installed, int cap) {
  const Installables in = installables_of(model);
  const int count = in.count < cap ? in.count : cap;
  for (int i = 0; i < count; ++i) {
    // A default index that is negative or not below 255 is stored as 0, since a slot is one byte.
    const int d = feature_default_index(model_feature_at(model, in.position[i]));
    installed[i] = static_cast<BYTE>(d >= 0 && d < 255 ? d : 0);
  }
  // Slots are settled in list order, each once; a later slot that moves is not checked again
  // against slots already handled.
  for (int j = 0; j < count; ++j) {
    const int fj = in.position[j];
    const int k = installed_blocker(model, in, count, installed, j, fj, installed[j]);
    if (k < 0 || k >= count) continue;
    const int options = feature_option_count(model_feature_at(model, fj));
    bool moved = false;
    // Each option of slot j's feature is tried in order against every other slot's current
    // selection, and the first one no slot forbids is taken.
    for (int o = 0; o < options && o < 255 && !moved; ++o) {
      if (installed_blocker(model, in, count, installed, j, fj, o) >= 0) continue;
      installed[j] = static_cast<BYTE>(o);
      moved = true;
    }
    if (moved) continue;
    // No free option exists, so the first blocker k moves instead, to its first option whose test
    // against slot j's current option passes; if none passes, k stays.
    const int fk = in.position[k];
    const int kOptions = feature_option_count(model_feature_at(model, fk));
    for (int o = 0; o < kOptions && o < 255; ++o) {
      if (constraint_test(model, fk, o, fj, installed[j])) continue;
      installed[k] = static_cast<BYTE>(o);
      break;
    }
  }
  return count;
}
