// Placeholders for the watermark and the stamp (page_marks.h).
#include "band/page_marks.h"

void draw_watermark(DriverPdev*, SURFOBJ*) {}
void draw_date_stamp(DriverPdev*, SURFOBJ*) {}
