// The watermark and the date/time stamp drawn into the band at its start.
// Filled in by the watermark work; until then nothing is drawn.
#pragma once

struct DriverPdev;
struct SURFOBJ;

void draw_watermark(DriverPdev* pdev, SURFOBJ* band);
void draw_date_stamp(DriverPdev* pdev, SURFOBJ* band);
