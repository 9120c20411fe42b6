// The metafile recorder's bytes: records appended with their type and
// size, the header's device bounds widened by each drawing, the object
// table's slots, the live recorders that object deletions reach, and the
// finished metafile (header with its description, the records, EMR_EOF).
#include "gdi/emf_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "gdi/dc_private.h"

namespace {

struct Live {
  std::mutex lock;
  std::vector<EmfRecorder*> recorders;
};

Live& live() {
  static Live l;
  return l;
}

// Rounds up to a multiple of four, so 13 becomes 16 and 16 stays 16.
std::size_t padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

void put(std::vector<BYTE>* out, const void* p, std::size_t n) {
  const auto* b = static_cast<const BYTE*>(p);
  out->insert(out->end(), b, b + n);
}

// Floors first, so -0.5 gives -1, then clamps to plus or minus 2147483647 so that a transformed
// point far outside the LONG range cannot overflow the cast.
LONG clamp_long(double v) { return static_cast<LONG>(std::clamp(std::floor(v), -2147483647.0, 2147483647.0)); }

}  // namespace

// Null both when the handle is not a DC and when the DC carries no recorder.
EmfRecorder* emf_recorder(HDC hdc) {
  auto* dc = gdi_lookup_as<DeviceContext>(hdc, GdiKind::Dc);
  return dc ? dc->recorder.get() : nullptr;
}

void emf_recorder_attach(EmfRecorder* recorder) {
  Live& l = live();
  std::lock_guard<std::mutex> guard(l.lock);
  l.recorders.push_back(recorder);
}

void emf_recorder_detach(EmfRecorder* recorder) {
  Live& l = live();
  std::lock_guard<std::mutex> guard(l.lock);
  // Erase-remove drops every copy of the pointer, and detaching a recorder that was never attached
  // changes nothing.
  l.recorders.erase(std::remove(l.recorders.begin(), l.recorders.end(), recorder), l.recorders.end());
}

void EmfRecorder::add(DWORD type, const void* fixed, std::size_t fixed_size, const std::vector<BYTE>& extra) {
  // The record's start is taken before anything is appended so that the head can be written over
  // it afterwards. For example, 12 fixed bytes and 5 extra bytes give 17, padded to a size of 20
  // with three zero bytes.
  const std::size_t start = records.size();
  const std::size_t size = padded(fixed_size + extra.size());
  put(&records, fixed, fixed_size);
  records.insert(records.end(), extra.begin(), extra.end());
  records.resize(start + size, 0);
  const emf::EMR emr{type, static_cast<DWORD>(size)};
  // This overwrites the first bytes of `fixed` with the type and padded size, so `fixed` must
  // begin with an emf::EMR and `fixed_size` must be at least its size; callers leave that field
  // empty.
  std::memcpy(records.data() + start, &emr, sizeof emr);
  ++count;
}

void EmfRecorder::cover_device(const RECTL& d) {
  // Empty bounds are replaced outright rather than joined. Starting from {0,0,-1,-1}, covering
  // {5,5,5,5} gives {5,5,5,5}, and then covering {2,8,2,8} gives {2,5,5,8}.
  if (bounds.right < bounds.left) {
    bounds = d;
    return;
  }
  bounds.left = std::min(bounds.left, d.left);
  bounds.top = std::min(bounds.top, d.top);
  bounds.right = std::max(bounds.right, d.right);
  bounds.bottom = std::max(bounds.bottom, d.bottom);
}

void EmfRecorder::cover(const DeviceContext& dc, const RECTL& logical) {
  const Transform t = dc_transform(dc);
  const double xs[2] = {static_cast<double>(logical.left), static_cast<double>(logical.right)};
  const double ys[2] = {static_cast<double>(logical.top), static_cast<double>(logical.bottom)};
  // All four corners go through the DC transform, not just two, because a rotated or flipped world
  // transform can send any corner to an extreme. Each corner then widens the bounds as a one-pixel
  // rectangle.
  for (double x : xs)
    for (double y : ys) {
      double dx = 0, dy = 0;
      t.apply(x, y, &dx, &dy);
      const LONG px = clamp_long(dx), py = clamp_long(dy);
      cover_device(RECTL{px, py, px, py});
    }
}

std::vector<BYTE> EmfRecorder::finish() const {
  emf::ENHMETAHEADER h{};
  const std::size_t description_bytes = description.size() * sizeof(char16_t);
  const std::size_t header_size = padded(sizeof h + description_bytes);
  // The closing record carries no palette entries, and its last field repeats its own size.
  const emf::EMREOF eof{{emf::EMR_EOF, sizeof(emf::EMREOF)}, 0, sizeof(emf::EMREOF) - sizeof(DWORD),
                        sizeof(emf::EMREOF)};
  const bool drawn = bounds.right >= bounds.left;
  h.iType = emf::EMR_HEADER;
  h.nSize = static_cast<DWORD>(header_size);
  h.rclBounds = drawn ? bounds : RECTL{0, 0, -1, -1};
  // The caller's frame wins. Otherwise the frame is derived from the drawn bounds, and if nothing
  // was drawn or the pixel size is unknown it stays zero from h{}.
  if (frame_given) {
    h.rclFrame = frame;
  } else if (drawn && device_pixels.cx > 0 && device_pixels.cy > 0) {
    // Pixel edges in hundredths of a millimetre of the reference device.
    const double kx = 100.0 * device_mm.cx / device_pixels.cx, ky = 100.0 * device_mm.cy / device_pixels.cy;
    // The right and bottom edges use +1 because the bounds are inclusive pixels. For example, 1000
    // pixels over 200 mm gives kx = 20, so pixels 10 to 49 become a frame from 200 to 1000.
    h.rclFrame = RECTL{clamp_long(bounds.left * kx), clamp_long(bounds.top * ky),
                       clamp_long((bounds.right + 1) * kx), clamp_long((bounds.bottom + 1) * ky)};
  }
  h.dSignature = emf::ENHMETA_SIGNATURE;
  h.nVersion = 0x10000;
  h.nBytes = static_cast<DWORD>(header_size + records.size() + sizeof eof);
  // The count adds two for the header record and the EOF record.
  h.nRecords = count + 2;
  // The count includes slot 0 and the slots that deletions nulled, since the table is never shrunk
  // here.
  h.nHandles = static_cast<WORD>(slots.size());
  h.nDescription = static_cast<DWORD>(description.size());
  h.offDescription = description.empty() ? 0 : static_cast<DWORD>(sizeof h);
  h.szlDevice = device_pixels;
  h.szlMillimeters = device_mm;
  h.szlMicrometers = SIZEL{device_mm.cx * 1000, device_mm.cy * 1000};
  std::vector<BYTE> out;
  out.reserve(h.nBytes);
  put(&out, &h, sizeof h);
  put(&out, description.data(), description_bytes);
  // The resize zero-pads the description to the padded header size.
  out.resize(header_size, 0);
  out.insert(out.end(), records.begin(), records.end());
  put(&out, &eof, sizeof eof);
  return out;
}

// For each live recorder whose table holds the object, this appends EMR_DELETEOBJECT with the
// object's slot and frees that slot. The lock is held throughout, so attach and detach wait until
// every recorder has been visited.
void emf_record_delete(HGDIOBJ obj) {
  Live& l = live();
  std::lock_guard<std::mutex> guard(l.lock);
  for (EmfRecorder* r : l.recorders) {
    const auto it = r->slot_of.find(obj);
    if (it == r->slot_of.end()) continue;
    const emf::EMRSELECTOBJECT rec{{}, it->second};
    r->add(emf::EMR_DELETEOBJECT, &rec, sizeof rec);
    r->slots[it->second] = nullptr;
    r->slot_of.erase(it);
  }
}
