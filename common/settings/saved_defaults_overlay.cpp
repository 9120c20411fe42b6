// The saved-defaults overlay hook; see saved_defaults_overlay.h.
#include "common/settings/saved_defaults_overlay.h"

void overlay_saved_defaults(DriverDevmode* record, const ModelData* model, BOOL metric,
                            HANDLE printer) {
  (void)record;
  (void)model;
  (void)metric;
  (void)printer;
}
