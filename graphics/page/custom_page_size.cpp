// The custom page size command of a user-defined sheet.
#include "page/custom_page_size.h"

#include <utility>

#include "common/model/model_data.h"
#include "output/command_format.h"
#include "output/output_stream.h"
#include "pdev/units.h"

namespace {

bool fits(const CustomParam& p, LONG v) { return v >= p.min && v <= p.max; }

}  // namespace

LONG model_to_tenths(LONG u) { return model_to_micrometres(u) / 100; }

BOOL write_custom_page_size(DriverPdev* pdev) {
  const ModelData* md = pdev->modelData;
  // Without model data or an invocation, nothing is written and the call succeeds.
  if (!md || !md->customPageSizeCode) return TRUE;
  const CustomParam* params = md->customParams;
  LONG width = pdev->page.width, height = pdev->page.height;
  if (pdev->page.rotated) std::swap(width, height);
  LONG orientation = 0;
  const CustomParam& o = params[kParamOrientation];
  bool orientationFree = o.min < o.max;
  bool needTurn = width > height || !fits(params[kParamWidth], width) ||
                  !fits(params[kParamHeight], height);
  // A landscape size, or one outside either limit, is turned through the orientation parameter
  // when its range allows more than one value, otherwise by swapping width and height.
  if (needTurn) {
    if (orientationFree) orientation = 1;
    else std::swap(width, height);
  }
  // Offsets use their minimum, and orientation << 8 makes 1 print as "1" in the 24.8 %f form.
  LONG values[5] = {width, height, params[kParamWidthOffset].min, params[kParamHeightOffset].min,
                    orientation << 8};
  // Written in the declared order (1..5); an order outside it goes last.
  BOOL ok = TRUE;
  // Orders {2,1,3,4,5} write height before width; an order outside 1..5 waits for pass 6, and two
  // parameters sharing one order both go out, in index order.
  for (int position = 1; position <= 6; ++position) {
    for (int i = 0; i < 5; ++i) {
      int order = params[i].order;
      bool here = position <= 5 ? order == position : (order < 1 || order > 5);
      // ok is tested after the call, so a failed write does not skip the remaining values.
      if (here) ok = output_printf(pdev, "%f ", values[i]) >= 0 && ok;
    }
  }
  ok = output_write_string(pdev, md->customPageSizeCode.get()) && ok;
  return output_write_string(pdev, "\n") && ok;
}
