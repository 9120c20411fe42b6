// The HBP page parameter records: resolution, toner save, media and error
// print, each "@" and a letter followed by its value bytes.
#include "output/output_stream.h"
#include "page/page_setup.h"

BOOL hbp_page_parameters(DriverPdev* pdev) {
  const DriverDevmode& s = pdev->settings;
  const int r = s.dm.dmPrintQuality;
  const BYTE resolution = r == 300 ? 5 : r == 150 ? 10 : 0;
  const BYTE economy = s.priv.Economy == 0 ? 0 : static_cast<BYTE>((s.priv.Economy & 0xFF) + 1);
  WORD media = s.dm.dmPaperSize == 43 ? s.priv.postcardMedia : s.priv.MediaType;
  if (media == 5) media = 2;
  const BYTE records[] = {'@', 'L', resolution,
                          '@', 'E', economy,
                          '@', 'J', 0, static_cast<BYTE>(media),
                          '@', 'M', static_cast<BYTE>(s.priv.ErrorPrint ? 0x81 : 0x01)};
  return output_write(pdev, records, sizeof records);
}
