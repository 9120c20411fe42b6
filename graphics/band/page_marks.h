// The watermark and the date/time stamp, drawn over the page at its end
// (before each band is sent) through GDI on the application's device
// context, which sends the drawing back into this driver's own entry
// points onto the band (graphics/watermark/).
#pragma once

struct DriverPdev;
struct SURFOBJ;

// At most one watermark, chosen for the page (pages mode, custom pages,
// the settings' text or a bitmap definition).
void draw_watermark(DriverPdev* pdev, SURFOBJ* band);
// The stamp text, composed at the first page of the document that carries it.
void draw_date_stamp(DriverPdev* pdev, SURFOBJ* band);
