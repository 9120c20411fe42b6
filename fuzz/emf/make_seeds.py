#!/usr/bin/env python3
"""Writes the hand-made seeds of the EMF and EMF spool fuzz targets: a
metafile with one or more records of every kind the drawing program's
fixtures lack, a few damaged copies, and spool files around it. Run from
anywhere; the seeds are committed."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def pad4(b):
    return b + b"\0" * (-len(b) % 4)


def rec(kind, body):
    body = pad4(body)
    return struct.pack("<II", kind, 8 + len(body)) + body


def rect(l, t, r, b):
    return struct.pack("<iiii", l, t, r, b)


BOUNDS = rect(0, 0, 100, 100)
XFORM_ID = struct.pack("<6f", 1, 0, 0, 1, 0, 0)


def bitmap(w, h, bpp, colours=0, compression=0):
    stride = (w * bpp + 31) // 32 * 4
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, compression, 0, 0, 0, colours, 0)
    info += b"".join(struct.pack("<I", 0x00FFFFFF * (i & 1)) for i in range(colours))
    bits = bytes((i * 37) & 0xFF for i in range(stride * abs(h)))
    return info, bits


def with_bitmap(kind, fields_fn, info, bits, tail=b""):
    """A record whose fixed part ends at `fixed` bytes, the bitmap info and
    bits after it; fields_fn(off_bmi, cb_bmi, off_bits, cb_bits) packs
    the fixed fields after the 8-byte head."""
    fixed = 8 + len(fields_fn(0, 0, 0, 0)) + len(tail)
    off_bmi = fixed
    off_bits = off_bmi + len(info)
    body = fields_fn(off_bmi, len(info), off_bits, len(bits)) + tail + info + bits
    return rec(kind, body)


def region(rects):
    head = struct.pack("<IIII", 32, 1, len(rects), 16 * len(rects)) + rect(0, 0, 50, 50)
    return head + b"".join(rect(*r) for r in rects)


def text_record(kind, chars, wide, options, dx_per_char, short_form=False):
    unit = 2 if wide else 1
    text_size = 24 if short_form else 40
    fixed = 36 + text_size
    s = chars.encode("utf-16-le") if wide else chars.encode("latin-1")
    off_string = fixed
    off_dx = off_string + len(pad4(s))
    n = len(chars)
    dx = b"".join(struct.pack("<i", 5 + i) for i in range(n * dx_per_char))
    head = BOUNDS + struct.pack("<Iff", 1, 1.0, 1.0)
    if short_form:
        emrtext = struct.pack("<iiIIII", 10, 20, n, off_string, options, off_dx)
    else:
        emrtext = struct.pack("<iiIII", 10, 20, n, off_string, options) + rect(0, 0, 60, 20) + struct.pack("<I", off_dx)
    return rec(kind, head + emrtext + pad4(s) + dx)


def poly_text(kind, strings):
    fixed = 40 + 40 * len(strings)
    head = BOUNDS + struct.pack("<Iffi", 1, 1.0, 1.0, len(strings))
    texts = b""
    data = b""
    for i, s in enumerate(strings):
        enc = s.encode("utf-16-le")
        off_string = fixed + len(data)
        data += pad4(enc)
        off_dx = fixed + len(data)
        data += b"".join(struct.pack("<i", 6) for _ in s)
        texts += struct.pack("<iiIII", 5, 10 + 10 * i, len(s), off_string, 0) + rect(0, 0, 0, 0) + struct.pack("<I", off_dx)
    return rec(kind, head + texts + data)


def all_records():
    r = []
    r.append(rec(17, struct.pack("<I", 8)))                                  # SETMAPMODE anisotropic
    r.append(rec(9, struct.pack("<ii", 1000, 1000)))                          # SETWINDOWEXTEX
    r.append(rec(11, struct.pack("<ii", 100, 100)))                           # SETVIEWPORTEXTEX
    r.append(rec(10, struct.pack("<ii", 0, 0)))
    r.append(rec(12, struct.pack("<ii", 0, 0)))
    r.append(rec(13, struct.pack("<ii", 0, 0)))                               # SETBRUSHORGEX
    r.append(rec(35, XFORM_ID))
    r.append(rec(36, XFORM_ID + struct.pack("<I", 2)))
    r.append(rec(33, b""))                                                    # SAVEDC
    for kind, value in ((18, 1), (19, 2), (20, 13), (21, 4), (22, 24), (57, 2), (98, 1), (115, 0), (16, 0)):
        r.append(rec(kind, struct.pack("<I", value)))
    r.append(rec(24, struct.pack("<I", 0x000000FF)))                          # SETTEXTCOLOR
    r.append(rec(25, struct.pack("<I", 0x00FFFFFF)))
    r.append(rec(58, struct.pack("<f", 10.0)))                                # SETMITERLIMIT
    r.append(rec(38, struct.pack("<IIiiI", 1, 0, 2, 0, 0)))                   # CREATEPEN slot 1
    r.append(rec(37, struct.pack("<I", 1)))
    r.append(rec(39, struct.pack("<IIII", 2, 0, 0x00808080, 0)))              # CREATEBRUSHINDIRECT slot 2
    r.append(rec(37, struct.pack("<I", 2)))
    info, bits = bitmap(8, 8, 1, 2)
    r.append(with_bitmap(94, lambda ob, cb, obb, cbb: struct.pack("<IIIIII", 3, 0, ob, cb, obb, cbb), info, bits))
    r.append(with_bitmap(93, lambda ob, cb, obb, cbb: struct.pack("<IIIIII", 4, 0, ob, cb, obb, cbb), info, bits))
    # EXTCREATEPEN slot 5: user style with two entries.
    r.append(rec(95, struct.pack("<IIIII", 5, 0, 0, 0, 0) + struct.pack("<IIIIII", 0x00010007, 3, 0, 0, 0, 2) + struct.pack("<II", 4, 2)))
    font = struct.pack("<iiiiiBBBBBBBB", -12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0) + "Seed Sans".encode("utf-16-le").ljust(64, b"\0")
    font += b"\0" * (320 - len(font))
    r.append(rec(82, struct.pack("<I", 6) + font))
    r.append(rec(37, struct.pack("<I", 6)))
    r.append(rec(49, struct.pack("<IHH", 7, 0x300, 4) + b"\x10\x20\x30\x00" * 4))  # CREATEPALETTE slot 7
    r.append(rec(50, struct.pack("<III", 7, 1, 2) + b"\x40\x50\x60\x00" * 2))
    r.append(rec(48, struct.pack("<I", 7)))
    r.append(rec(52, b""))
    r.append(rec(51, struct.pack("<II", 7, 8)))
    r.append(rec(48, struct.pack("<I", 0x8000000F)))                         # stock DEFAULT_PALETTE
    # Shapes and lines.
    r.append(rec(27, struct.pack("<ii", 1, 2)))
    r.append(rec(54, struct.pack("<ii", 30, 40)))
    r.append(rec(43, rect(1, 1, 20, 10)))
    r.append(rec(42, rect(5, 5, 25, 15)))
    r.append(rec(44, rect(1, 1, 20, 10) + struct.pack("<ii", 4, 4)))
    for kind in (45, 46, 47, 55):
        r.append(rec(kind, rect(0, 0, 40, 40) + struct.pack("<iiii", 40, 20, 20, 0)))
    r.append(rec(41, struct.pack("<iiIff", 50, 50, 10, 0.0, 90.0)))
    r.append(rec(15, struct.pack("<iiI", 3, 3, 0)))                          # SETPIXELV
    pts = [(0, 0), (10, 0), (10, 10), (0, 10)]
    for kind in (2, 3, 4, 5, 6):
        r.append(rec(kind, BOUNDS + struct.pack("<I", 4) + b"".join(struct.pack("<ii", *p) for p in pts)))
    for kind in (85, 86, 87, 88, 89):
        r.append(rec(kind, BOUNDS + struct.pack("<I", 4) + b"".join(struct.pack("<hh", *p) for p in pts)))
    seven = pts[:3] + pts
    for kind, fmt in ((7, "<ii"), (8, "<ii"), (90, "<hh"), (91, "<hh")):
        r.append(rec(kind, BOUNDS + struct.pack("<IIII", 2, 7, 3, 4) + b"".join(struct.pack(fmt, *p) for p in seven)))
    types = bytes([6, 2, 4, 4, 4 | 1])
    five = pts + [(5, 5)]
    r.append(rec(56, BOUNDS + struct.pack("<I", 5) + b"".join(struct.pack("<ii", *p) for p in five) + types))
    r.append(rec(92, BOUNDS + struct.pack("<I", 5) + b"".join(struct.pack("<hh", *p) for p in five) + types))
    # Paths.
    r.append(rec(59, b""))
    r.append(rec(27, struct.pack("<ii", 0, 0)))
    r.append(rec(54, struct.pack("<ii", 9, 9)))
    r.append(rec(61, b""))
    r.append(rec(60, b""))
    for kind in (65, 66):
        r.append(rec(kind, b""))
    for kind in (62, 63, 64):
        r.append(rec(kind, BOUNDS))
    r.append(rec(59, b""))
    r.append(rec(68, b""))
    r.append(rec(67, struct.pack("<I", 5)))
    # Clipping.
    r.append(rec(30, rect(0, 0, 90, 90)))
    r.append(rec(29, rect(10, 10, 20, 20)))
    r.append(rec(26, struct.pack("<ii", 1, 1)))
    rg = region([(0, 0, 10, 10), (20, 0, 30, 10)])
    r.append(rec(75, struct.pack("<II", len(rg), 1) + rg))
    r.append(rec(75, struct.pack("<II", 0, 5)))                               # reset to no clip
    r.append(rec(28, b""))                                                    # SETMETARGN
    # Regions.
    r.append(rec(71, BOUNDS + struct.pack("<II", len(rg), 2) + rg))
    r.append(rec(72, BOUNDS + struct.pack("<II", len(rg), 2) + struct.pack("<ii", 1, 1) + rg))
    r.append(rec(73, BOUNDS + struct.pack("<I", len(rg)) + rg))
    r.append(rec(74, BOUNDS + struct.pack("<I", len(rg)) + rg))
    # Bitmaps.
    info24, bits24 = bitmap(4, 2, 24)
    blt_head = lambda: BOUNDS + struct.pack("<iiiiIii", 0, 0, 4, 2, 0x00CC0020, 0, 0) + XFORM_ID + struct.pack("<II", 0, 0)
    r.append(with_bitmap(76, lambda ob, cb, obb, cbb: blt_head() + struct.pack("<IIII", ob, cb, obb, cbb), info24, bits24))
    r.append(rec(76, BOUNDS + struct.pack("<iiiiIii", 0, 0, 4, 2, 0x00F00021, 0, 0) + XFORM_ID + struct.pack("<IIIIII", 0, 0, 0, 0, 0, 0)))
    r.append(with_bitmap(77, lambda ob, cb, obb, cbb: blt_head() + struct.pack("<IIII", ob, cb, obb, cbb) + struct.pack("<ii", 4, 2), info24, bits24))
    info32, bits32 = bitmap(2, -2, 32)
    r.append(with_bitmap(114, lambda ob, cb, obb, cbb: BOUNDS + struct.pack("<iiiiIii", 0, 0, 4, 4, 0x01FF0000, 0, 0) + XFORM_ID + struct.pack("<II", 0, 0) + struct.pack("<IIII", ob, cb, obb, cbb) + struct.pack("<ii", 2, 2), info32, bits32))
    r.append(with_bitmap(116, lambda ob, cb, obb, cbb: BOUNDS + struct.pack("<iiiiIii", 0, 0, 4, 4, 0x00FFFFFF, 0, 0) + XFORM_ID + struct.pack("<II", 0, 0) + struct.pack("<IIII", ob, cb, obb, cbb) + struct.pack("<ii", 2, 2), info32, bits32))
    info8, bits8 = bitmap(3, 3, 8, 4)
    r.append(with_bitmap(81, lambda ob, cb, obb, cbb: BOUNDS + struct.pack("<iiiiii", 0, 0, 0, 0, 3, 3) + struct.pack("<IIII", ob, cb, obb, cbb) + struct.pack("<IIii", 0, 0x00CC0020, 6, 6), info8, bits8))
    info4, bits4 = bitmap(5, 4, 4, 16)
    scans = 2
    bits4 = bits4[: ((5 * 4 + 31) // 32 * 4) * scans]
    r.append(with_bitmap(80, lambda ob, cb, obb, cbb: BOUNDS + struct.pack("<iiiiii", 0, 0, 0, 0, 5, 2) + struct.pack("<IIII", ob, cb, obb, cbb) + struct.pack("<III", 0, 1, scans), info4, bits4))
    # MASKBLT: source then mask, both after the fixed part.
    infom, bitsm = bitmap(4, 2, 1, 2)
    fixed = 128
    o1 = fixed
    o2 = o1 + len(info24)
    o3 = o2 + len(bits24)
    o4 = o3 + len(infom)
    body = BOUNDS + struct.pack("<iiiiIii", 0, 0, 4, 2, 0xCCAA0000, 0, 0) + XFORM_ID + struct.pack("<II", 0, 0)
    body += struct.pack("<IIII", o1, len(info24), o2, len(bits24)) + struct.pack("<iiIIIII", 0, 0, 0, o3, len(infom), o4, len(bitsm))
    r.append(rec(78, body + info24 + bits24 + infom + bitsm))
    fixed = 140
    body = BOUNDS + struct.pack("<iiiiii", 0, 0, 4, 0, 0, 2) + struct.pack("<iiii", 0, 0, 4, 2) + XFORM_ID + struct.pack("<II", 0, 0)
    body += struct.pack("<IIII", fixed, len(info24), fixed + len(info24), len(bits24)) + struct.pack("<iiIIIII", 0, 0, 0, 0, 0, 0, 0)
    r.append(rec(79, body + info24 + bits24))
    # Text.
    r.append(text_record(84, "Seed", True, 0x04, 1))
    r.append(text_record(83, "Ab", False, 0x2000 | 0x02, 2))
    r.append(text_record(84, "No", True, 0x100, 1, short_form=True))
    r.append(text_record(84, "", True, 0x02, 0))
    r.append(poly_text(97, ["one", "two"]))
    # Comments, gradients, no-ops.
    r.append(rec(70, struct.pack("<I", 16) + struct.pack("<I", 0x2B464D45) + struct.pack("<HHII", 0x4001, 1, 28, 16)))
    r.append(rec(70, struct.pack("<I", 12) + struct.pack("<III", 0x43494447, 2, 0)))
    r.append(rec(70, struct.pack("<I", 3) + b"abc"))
    verts = struct.pack("<iiHHHH", 0, 0, 0, 0, 0, 0) + struct.pack("<iiHHHH", 20, 20, 0xFF00, 0xFF00, 0xFF00, 0)
    r.append(rec(118, BOUNDS + struct.pack("<III", 2, 1, 0) + verts + struct.pack("<II", 0, 1)))
    tri = verts + struct.pack("<iiHHHH", 0, 20, 0, 0, 0xFF00, 0)
    r.append(rec(118, BOUNDS + struct.pack("<III", 3, 1, 2) + tri + struct.pack("<III", 0, 1, 2)))
    r.append(rec(23, struct.pack("<HHHHHHHHhhhh", 24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0)))
    r.append(rec(53, struct.pack("<iiII", 1, 1, 0, 1)))
    r.append(rec(120, struct.pack("<ii", 0, 0)))
    r.append(rec(113, struct.pack("<III", 0, 0, 0)))                          # SETICMPROFILEW
    r.append(rec(200, b"unknown"))                                            # a type no record has
    r.append(rec(34, struct.pack("<i", -1)))                                  # RESTOREDC
    for slot in (1, 2, 3, 4, 5, 6):
        r.append(rec(40, struct.pack("<I", slot)))
    return r


def metafile(records, handles=8, eof_palette=2):
    desc = "seed\0metafile\0\0".encode("utf-16-le")
    eof_body = struct.pack("<II", eof_palette, 16) + b"\x01\x02\x03\x00" * eof_palette
    eof = struct.pack("<II", 14, 8 + len(eof_body) + 4) + eof_body
    eof += struct.pack("<I", len(eof) + 4)
    header_size = 108 + len(pad4(desc))
    total = header_size + sum(len(r) for r in records) + len(eof)
    head = struct.pack("<II", 1, header_size) + rect(0, 0, 100, 100) + rect(0, 0, 2000, 2000)
    head += struct.pack("<IIIIHHIII", 0x464D4520, 0x10000, total, len(records) + 2, handles, 0, len(desc) // 2, 108, eof_palette)
    head += struct.pack("<iiii", 1000, 1000, 300, 300) + struct.pack("<III", 0, 0, 0) + struct.pack("<ii", 300000, 300000)
    return head + pad4(desc) + b"".join(records) + eof


def spool(pages, devmode=True, offsets=True):
    name = "seed job\0".encode("utf-16-le")
    out = "Z:\\out.prn\0".encode("utf-16-le")
    head_size = 16 + len(name) + len(out)
    data = struct.pack("<IIII", 0x10000, head_size, 16, 16 + len(name)) + name + out
    data = pad4(data)
    if devmode:
        dm = "Seed printer".encode("utf-16-le").ljust(64, b"\0") + struct.pack("<HHHHI", 0x401, 0, 220, 4, 0x1)
        dm = dm.ljust(220, b"\0") + b"PRIV"
        data += pad4(struct.pack("<II", 3, len(dm)) + dm)
    data += pad4(struct.pack("<II", 2, 12) + b"font-bytes!!")           # EMRI_ENGINE_FONT, skipped
    for i, page in enumerate(pages):
        kind = 12 if offsets else (10 if i % 2 else 1)
        start = len(data)
        data += struct.pack("<II", kind, len(page)) + page
        if offsets:
            data += struct.pack("<IIQ", 13, 8, len(data) - start)
    data += pad4(struct.pack("<II", 5, 8) + struct.pack("<II", 0xFFFFFFFF, 0))
    return data


def write(folder, name, data):
    with open(os.path.join(HERE, "..", folder, "corpus", name), "wb") as f:
        f.write(data)


def main():
    full = metafile(all_records())
    write("emf", "all_records.emf", full)
    write("emf", "cut_short.emf", full[: len(full) // 2])
    bad_count = bytearray(metafile(all_records()[:3], eof_palette=0))
    struct.pack_into("<I", bad_count, 52, 99)
    write("emf", "bad_record_count.emf", bytes(bad_count))
    big = bytearray(metafile(all_records()[:1], eof_palette=0))
    write("emf", "small.emf", bytes(big))
    small = metafile([rec(87, BOUNDS + struct.pack("<I", 2) + struct.pack("<hhhh", 0, 0, 5, 5))], eof_palette=0)
    write("emf_spool", "two_pages.spl", spool([small, full]))
    write("emf_spool", "no_offsets.spl", spool([small, small], devmode=False, offsets=False))


if __name__ == "__main__":
    main()
