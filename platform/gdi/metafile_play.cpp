// Playing a metafile: the frame rectangle's mapping onto the caller's
// rectangle, the DC's state saved around playback, the object table, the
// walk through the checked records (whole, or through an enumeration
// callback) and what stops it.
//
// A record the reader rejects stops playback with the reader's message;
// so does a record whose call fails for want of memory or of the device
// (the errors in kDeviceErrors). Any other failing record is skipped, as
// Windows skips it, and PlayEnhMetaFile then answers FALSE at the end.
// The record players are in metafile_record_*.cpp.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "gdi/dc_private.h"
#include "gdi/metafile_playback.h"
#include "gdi/metafile_private.h"
#include "kernel/errors.h"

namespace {

constexpr DWORD kDeviceErrors[] = {ERROR_NOT_ENOUGH_MEMORY, ERROR_OUTOFMEMORY, ERROR_DISK_FULL,
                                   ERROR_WRITE_FAULT, ERROR_GEN_FAILURE};

bool device_failure(DWORD error) {
  return std::find(std::begin(kDeviceErrors), std::end(kDeviceErrors), error) != std::end(kDeviceErrors);
}

// Playbacks under way on this thread, so that PlayEnhMetaFileRecord from an
// enumeration callback finds the state its handle table belongs to.
thread_local std::vector<Playback*> active_playbacks;

Playback* playback_of(const HANDLETABLE* table) {
  for (Playback* pb : active_playbacks)
    if (reinterpret_cast<const HANDLETABLE*>(pb->objects) == table) return pb;
  return nullptr;
}

// Reference device pixels per hundredth of a millimetre, per axis; the
// bounds stand in for a frame when the header's measures are unusable.
void frame_in_pixels(const emf::ENHMETAHEADER& h, double* left, double* top, double* width, double* height) {
  if (h.szlMillimeters.cx > 0 && h.szlMillimeters.cy > 0 && h.szlDevice.cx > 0 && h.szlDevice.cy > 0 &&
      h.rclFrame.right != h.rclFrame.left && h.rclFrame.bottom != h.rclFrame.top) {
    const double px = h.szlDevice.cx / (h.szlMillimeters.cx * 100.0);
    const double py = h.szlDevice.cy / (h.szlMillimeters.cy * 100.0);
    *left = h.rclFrame.left * px;
    *top = h.rclFrame.top * py;
    *width = (h.rclFrame.right - h.rclFrame.left) * px;
    *height = (h.rclFrame.bottom - h.rclFrame.top) * py;
    return;
  }
  *left = h.rclBounds.left;
  *top = h.rclBounds.top;
  *width = std::max<double>(1, h.rclBounds.right - h.rclBounds.left);
  *height = std::max<double>(1, h.rclBounds.bottom - h.rclBounds.top);
}

Transform frame_mapping(const emf::ENHMETAHEADER& h, const RECT& rect) {
  double left = 0, top = 0, width = 1, height = 1;
  frame_in_pixels(h, &left, &top, &width, &height);
  Transform t;
  t.m11 = (rect.right - rect.left) / width;
  t.m22 = (rect.bottom - rect.top) / height;
  t.dx = rect.left - left * t.m11;
  t.dy = rect.top - top * t.m22;
  return t;
}

void reference_dpi(const emf::ENHMETAHEADER& h, double* x, double* y) {
  *x = h.szlMillimeters.cx > 0 && h.szlDevice.cx > 0 ? h.szlDevice.cx * 25.4 / h.szlMillimeters.cx : 96.0;
  *y = h.szlMillimeters.cy > 0 && h.szlDevice.cy > 0 ? h.szlDevice.cy * 25.4 / h.szlMillimeters.cy : 96.0;
}

// Sets up the DC for playback: its state saved, GM_ADVANCED, the clip
// noted. Returns the saved level, 0 with the last error.
int begin(Playback& pb, const RECT& rect) {
  DeviceContext* dc = dc_of(pb.hdc);
  if (!dc) return 0;
  Transform before_world = dc->state.graphics_mode == GM_ADVANCED ? dc->state.world : Transform{};
  const Transform before_device = dc_transform(*dc);
  const int level = SaveDC(pb.hdc);
  if (!level) return 0;
  pb.frame = frame_mapping(pb.header, rect);
  pb.outer = pb.frame.then(before_world);
  pb.to_device = pb.frame.then(before_device);
  reference_dpi(pb.header, &pb.ref_dpi_x, &pb.ref_dpi_y);
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  if (clip && GetClipRgn(pb.hdc, clip) == 1) pb.start_clip = clip;
  else if (clip) DeleteObject(clip);
  SetGraphicsMode(pb.hdc, GM_ADVANCED);
  if (!playback_apply_transform(pb)) {
    RestoreDC(pb.hdc, level);
    return 0;
  }
  return level;
}

void finish(Playback& pb, int level) {
  RestoreDC(pb.hdc, level);
  for (UINT i = 1; i < pb.object_count; ++i) {
    if (pb.objects[i]) DeleteObject(pb.objects[i]);
    pb.objects[i] = nullptr;
  }
  for (HGDIOBJ o : pb.deferred) DeleteObject(o);
  pb.deferred.clear();
  if (pb.start_clip) DeleteObject(pb.start_clip);
  pb.start_clip = nullptr;
}

void abort_with(emf::PlayReport* report, std::string message, DWORD code) {
  report->aborted = true;
  report->error = std::move(message);
  report->error_code = code;
}

// Plays one record and decides what its failure means. False when playback
// must stop; `done` (when given) says whether the record's call worked.
bool play_checked(Playback& pb, const emf::Record& record, bool* done = nullptr) {
  const emf::Record* outer = pb.current;
  pb.current = &record;
  const Played result = play_record(pb, record);
  pb.current = outer;
  if (done) *done = result == Played::Done;
  if (result == Played::Done) return true;
  const DWORD error = GetLastError();
  if (device_failure(error)) {
    char where[64];
    std::snprintf(where, sizeof where, " at offset 0x%zx: the device failed (error %lu)", record.offset,
                  static_cast<unsigned long>(error));
    const char* name = emf::record_name(record.type);
    abort_with(pb.report, std::string(name ? name : "record") + where, error);
    return false;
  }
  ++pb.report->skipped;
  return true;
}

// Walks the records: played, or handed to `proc` when one is given.
// False when playback stopped early (a damaged record, the device, or the
// callback answering 0).
bool walk(Playback& pb, std::span<const BYTE> bytes, ENHMFENUMPROC proc, LPVOID data) {
  emf::Reader reader;
  emf::ReadError error;
  if (!reader.open(bytes, &error)) {
    abort_with(pb.report, emf::describe(error), ERROR_INVALID_DATA);
    return false;
  }
  emf::Record record;
  while (reader.next(&record, &error)) {
    if (proc) {
      pb.current = &record;
      const auto* r = reinterpret_cast<const ENHMETARECORD*>(record.bytes.data());
      const int go = proc(pb.hdc, reinterpret_cast<HANDLETABLE*>(pb.objects), r, static_cast<int>(pb.object_count),
                          reinterpret_cast<LPARAM>(data));
      pb.current = nullptr;
      if (pb.report->aborted) return false;
      if (!go) return false;
    } else if (!play_checked(pb, record)) {
      return false;
    }
  }
  if (!error.message.empty()) {
    abort_with(pb.report, emf::describe(error), ERROR_INVALID_DATA);
    return false;
  }
  return true;
}

// The whole playback with or without a callback.
bool run(HDC hdc, HENHMETAFILE mf, const RECT* rect, ENHMFENUMPROC proc, LPVOID data, emf::PlayReport* report) {
  const auto bytes = metafile_bytes(mf);
  if (!bytes) {
    abort_with(report, "not a metafile handle", ERROR_INVALID_HANDLE);
    return false;
  }
  if (!dc_of(hdc)) {
    abort_with(report, "not a device context", ERROR_INVALID_HANDLE);
    return false;
  }
  if (!rect && !proc) {
    abort_with(report, "no rectangle to play into", ERROR_INVALID_PARAMETER);
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  Playback pb;
  pb.hdc = hdc;
  pb.report = report;
  std::memcpy(&pb.header, bytes->data(), std::min<std::size_t>(bytes->size(), sizeof pb.header));
  if (pb.header.nSize < sizeof pb.header)
    std::memset(reinterpret_cast<BYTE*>(&pb.header) + pb.header.nSize, 0, sizeof pb.header - pb.header.nSize);
  std::vector<HGDIOBJ> table(std::max<UINT>(pb.header.nHandles, 1), nullptr);
  table[0] = reinterpret_cast<HGDIOBJ>(mf);
  pb.objects = table.data();
  pb.object_count = static_cast<UINT>(table.size());
  const RECT whole = rect ? *rect : RECT{0, 0, 0, 0};
  const int level = begin(pb, whole);
  if (!level) {
    abort_with(report, "the device context could not be set up for playback", GetLastError());
    return false;
  }
  active_playbacks.push_back(&pb);
  const bool ok = walk(pb, *bytes, proc, data);
  active_playbacks.pop_back();
  finish(pb, level);
  if (report->aborted) SetLastError(report->error_code);
  return ok;
}

// A record given by a caller, read by itself: it is wrapped in a minimal
// metafile (a header with `objects` slots, the record, EMR_EOF) so the
// reader checks it as it checks any.
bool read_single(const ENHMETARECORD* given, UINT objects, std::vector<BYTE>* store, emf::Record* out) {
  const DWORD size = given->nSize;
  if (size < 8 || size % 4 != 0 || size > emf::kMaxFileBytes) return false;
  emf::ENHMETAHEADER h{};
  h.iType = emf::EMR_HEADER;
  h.nSize = sizeof h;
  h.dSignature = emf::ENHMETA_SIGNATURE;
  h.nVersion = 0x10000;
  h.nRecords = 3;
  h.nHandles = static_cast<WORD>(std::min<UINT>(std::max<UINT>(objects, 1), 0xFFFF));
  h.nBytes = static_cast<DWORD>(sizeof h + size + sizeof(emf::EMREOF));
  emf::EMREOF eof{{emf::EMR_EOF, sizeof(emf::EMREOF)}, 0, sizeof(emf::EMREOF) - 4, sizeof(emf::EMREOF)};
  store->resize(h.nBytes);
  std::memcpy(store->data(), &h, sizeof h);
  std::memcpy(store->data() + sizeof h, given, size);
  std::memcpy(store->data() + sizeof h + size, &eof, sizeof eof);
  emf::Reader reader;
  emf::ReadError error;
  return reader.open(*store, &error) && reader.next(out, &error) && reader.next(out, &error);
}

}  // namespace

bool playback_apply_transform(Playback& pb) {
  const MetafileMapping& m = pb.mapping;
  Transform page;
  page.m11 = m.viewport_ext_x / m.window_ext_x;
  page.m22 = m.viewport_ext_y / m.window_ext_y;
  page.dx = m.viewport_org_x - m.window_org_x * page.m11;
  page.dy = m.viewport_org_y - m.window_org_y * page.m22;
  const XFORM xf = m.world.then(page).then(pb.outer).to_xform();
  return SetWorldTransform(pb.hdc, &xf) != FALSE;
}

void playback_note(Playback& pb, const emf::Record& record, const std::string& what) {
  const char* name = emf::record_name(record.type);
  char where[48];
  std::snprintf(where, sizeof where, " at offset 0x%zx: ", record.offset);
  pb.report->notes.push_back(std::string(name ? name : "record") + where + what);
}

Played play_record(Playback& pb, const emf::Record& record) {
  Played result = Played::Done;
  if (play_state_record(pb, record, &result) || play_object_record(pb, record, &result) ||
      play_draw_record(pb, record, &result) || play_bitmap_record(pb, record, &result) ||
      play_text_record(pb, record, &result))
    return result;
  return Played::Done;  // headers, comments (EMF+ among them) and records with nothing to draw
}

namespace emf {

bool play_metafile(HDC hdc, HENHMETAFILE mf, const RECT* rect, PlayReport* report) {
  PlayReport local;
  PlayReport* r = report ? report : &local;
  *r = PlayReport{};
  run(hdc, mf, rect, nullptr, nullptr, r);
  return !r->aborted;
}

}  // namespace emf

extern "C" {

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE mf, const RECT* rect) {
  emf::PlayReport report;
  const bool ok = run(hdc, mf, rect, nullptr, nullptr, &report);
  return ok && report.skipped == 0;
}

BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE mf, ENHMFENUMPROC proc, LPVOID data, const RECT* rect) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  emf::PlayReport report;
  return run(hdc, mf, rect, proc, data, &report);
}

BOOL PlayEnhMetaFileRecord(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, UINT objects) {
  if (!table || !record || !dc_of(hdc)) {
    if (dc_of(hdc)) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Playback* pb = playback_of(table);
  bool done = false;
  if (pb && pb->current && reinterpret_cast<const BYTE*>(record) == pb->current->bytes.data())
    return play_checked(*pb, *pb->current, &done) && done;
  std::vector<BYTE> store;
  emf::Record parsed;
  if (!read_single(record, objects, &store, &parsed)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  if (pb) return play_checked(*pb, parsed, &done) && done;
  // A table the caller made: played with no frame mapping.
  emf::PlayReport report;
  Playback own;
  own.hdc = hdc;
  own.objects = table->objectHandle;
  own.object_count = objects;
  own.report = &report;
  own.outer = Transform{};
  return play_record(own, parsed) == Played::Done;
}

}  // extern "C"
