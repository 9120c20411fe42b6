// GDI's device context: its state (saved and restored as a whole), the
// device it draws on (a printer driver's surface or a memory bitmap), and
// the page being recorded. Drawing calls reach it through dc_of(); the
// areas that add lines, shapes, paths and text record commands on the
// same display list and build their call objects with
// gdi/call_objects.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/devinfo.h"
#include "engine/gdiinfo.h"
#include "engine/surface_query.h"
#include "gdi/display_list.h"
#include "gdi/document_events.h"
#include "gdi/driver_module.h"
#include "gdi/gdi_objects.h"
#include "gdi/gdi_path.h"
#include "gdi/transform.h"

struct DcState {
  int map_mode = MM_TEXT;
  POINT window_org{0, 0};
  SIZE window_ext{1, 1};
  POINT viewport_org{0, 0};
  SIZE viewport_ext{1, 1};
  int graphics_mode = GM_COMPATIBLE;
  Transform world;  // identity
  UINT text_align = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  COLORREF text_color = 0x000000;
  COLORREF bk_color = 0xFFFFFF;
  int bk_mode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int poly_fill_mode = ALTERNATE;
  int stretch_mode = STRETCH_ANDSCANS;
  COLORADJUSTMENT color_adjustment{};
  POINT brush_org{0, 0};
  POINT current_position{0, 0};
  int arc_direction = AD_COUNTERCLOCKWISE;
  float miter_limit = 10.0f;
  int char_extra = 0;  // logical units added to each character's advance
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;               // memory DCs
  std::shared_ptr<const Region> clip;     // device coordinates; null: none
};

// The printer's driver and its enabled device.
struct PrinterDevice {
  DriverModule module;
  std::string module_origin;
  HANDLE printer = nullptr;
  std::u16string name;
  HDEV hdev = nullptr;
  DHPDEV pdev = nullptr;
  HSURF surface = nullptr;
  SURFOBJ* so = nullptr;
  KlSurfaceInfo info{};
  GDIINFO gdi{};
  DEVINFO devinfo{};
  HPALETTE own_palette = nullptr;  // made by GDI when the driver gave none
  DWORD job = 0;
  bool job_started = false;  // StartDocPrinterW succeeded
  bool doc_started = false;  // DrvStartDoc succeeded
  bool page_open = false;
  std::u16string document;
  DisplayList page;
  // The faces the driver offers, read when a font is first looked for
  // (gdi/device_font_map.h).
  std::shared_ptr<struct DeviceFaceList> device_faces;
  DocumentEvents events;  // the interface module's DrvDocumentEvent
  // The band the driver is being handed, while it is (gdi/band_drawing.h).
  const DrawTarget* band_drawing = nullptr;
};

struct DeviceContext : GdiObject {
  DeviceContext() : GdiObject(GdiKind::Dc) {}
  ~DeviceContext() override;
  std::unique_ptr<PrinterDevice> printer;  // null for a memory DC
  // A memory DC's stand-in for device capabilities: the DC it was made
  // compatible with, or the screen's defaults.
  LONG dpi_x = 96;
  LONG dpi_y = 96;
  DcState state;
  std::vector<DcState> saved;
  // The path bracket: BeginPath opens it, EndPath closes it, and the
  // calls that use the path (StrokePath, FillPath, SelectClipPath, ...)
  // or AbortPath discard it. Figures are in device 28.4.
  enum class PathState { none, open, closed };
  PathState path_state = PathState::none;
  KlGdiPath path;
  // The selected font realised for the device and transform it was last
  // used with (gdi/dc_font.h); recorded text shares it.
  std::shared_ptr<struct DcFont> font;
  // A metafile DC's recorder (gdi/emf_recorder.h); null for other DCs.
  std::shared_ptr<struct EmfRecorder> recorder;
};

// The device context behind a handle; null with ERROR_INVALID_HANDLE.
DeviceContext* dc_of(HDC hdc);

// Selection bookkeeping for objects held by states.
void dc_hold(HANDLE object);
void dc_release(HANDLE object);
void dc_hold_state(const DcState& s);
void dc_release_state(const DcState& s);
// A state with the stock objects selected and the defaults of a new DC.
DcState dc_default_state();

// Device extent: the printable area of a printer, the selected bitmap of a
// memory DC.
RECTL dc_device_bounds(const DeviceContext& dc);
LONG dc_dpi_x(const DeviceContext& dc);
LONG dc_dpi_y(const DeviceContext& dc);
// The logical-to-device transform of the state.
Transform dc_transform(const DeviceContext& dc);
// After the current position moves: inside a path bracket, the path's
// next figure starts there.
void dc_path_moved(DeviceContext* dc);
// Runs a command now on a memory DC, or records it for the page on a
// printer DC. False with the last error.
bool dc_submit(DeviceContext* dc, std::unique_ptr<DrawCommand> command);
