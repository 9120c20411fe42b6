#!/usr/bin/env python3
"""Writes the ten pictures of the manual two-sided dialogs as BMP files
(172 x 172 pixels, the 16 standard colours; stored at 8 bits per pixel, a
depth the platform's GDI reads, with a 16-entry colour table).

Each picture shows the printer from the side with its paper cassette (C,
a drawer under the printer) or its multipurpose tray (M, a tray sloping out
of the front), and the paper in it:
  EVEN_*  a stack of blank paper: load plain paper, the even pages print
  ODD_*   the printed stack put back: the printed side shown by text lines,
          the top of the page by a heavy bar, D1 and D2 the two ways round
          (top towards the printer, or away from it)
  T / Y   the binding family: a curved arrow over the long edge (T) or a
          straight turn-over arrow at the short edge (Y)

Run from this folder: python3 make_duplex_pictures.py
"""
import struct

W = H = 172
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, GREY, DARK, RED, BLUE, WHITE = 0, 7, 8, 9, 12, 15


class Canvas:
    def __init__(self):
        self.px = [[WHITE] * W for _ in range(H)]

    def put(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def box(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def arrow_head(self, x, y, dx, dy, c):
        for i in range(6):
            self.line(x - dx * i - dy * i, y - dy * i - dx * i, x - dx * i + dy * i, y - dy * i + dx * i, c)

    def bmp(self):
        row_bytes = (W * 8 + 31) // 32 * 4
        rows = []
        for y in range(H - 1, -1, -1):  # bottom-up
            r = bytearray(self.px[y])
            r.extend(b"\0" * (row_bytes - len(r)))
            rows.append(bytes(r))
        pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
        data = b"".join(rows)
        off = 14 + 40 + len(pal)
        head = struct.pack("<2sIHHI", b"BM", off + len(data), 0, 0, off)
        info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, len(data), 3780, 3780, 16, 16)
        return head + info + pal + data


def printer(c):
    c.fill(30, 40, 142, 100, GREY)
    c.box(30, 40, 142, 100, BLACK)
    c.fill(40, 30, 132, 40, DARK)  # output tray on top
    c.box(40, 30, 132, 40, BLACK)


def stack(c, x0, y0, x1, y1, sheets):
    for i in range(sheets):
        c.fill(x0, y1 - i * 3 - 2, x1, y1 - i * 3, WHITE)
        c.box(x0, y1 - i * 3 - 2, x1, y1 - i * 3, BLACK)


def printed_top(c, x0, x1, y, toward_printer):
    """Text lines on the top sheet, the page's top a heavy bar."""
    for i in range(4):
        c.line(x0 + 6 + i * 18, y - 14, x0 + 18 + i * 18, y - 14, BLUE)
    bar_x = x0 + 2 if toward_printer else x1 - 8
    c.fill(bar_x, y - 20, bar_x + 6, y - 17, BLUE)


def picture(kind, family, source, way):
    c = Canvas()
    printer(c)
    if source == "C":
        c.box(36, 104, 136, 136, BLACK)  # the cassette drawer
        c.fill(36, 136, 136, 140, DARK)
        x0, x1, y = 46, 126, 130
    else:
        c.line(142, 90, 168, 120, BLACK)  # the tray sloping out of the front
        c.line(142, 96, 168, 126, BLACK)
        x0, x1, y = 120, 166, 112
    stack(c, x0, y - 12, x1, y, 4)
    if kind == "ODD":
        printed_top(c, x0, x1, y, way == 1)
        if family == "T":  # turned over the long edge: a curved arrow
            for t in range(0, 30):
                c.put(70 + t, 150 + (t - 15) * (t - 15) // 20 - 10, RED)
            c.arrow_head(99, 151, 1, 0, RED)
        else:  # turned over the short edge: a straight arrow up and back
            c.line(20, 160, 20, 145, RED)
            c.arrow_head(20, 145, 0, -1, RED)
    return c


def main():
    names = [("EVEN", "T", "C", 1), ("EVEN", "T", "M", 1)]
    for family in "TY":
        for source in "CM":
            for way in (1, 2):
                names.append(("ODD", family, source, way))
    for kind, family, source, way in names:
        name = f"{kind}_{family}_{source}" + ("" if kind == "EVEN" else f"_D{way}")
        with open(name.lower() + ".bmp", "wb") as f:
            f.write(picture(kind, family, source, way).bmp())


if __name__ == "__main__":
    main()
