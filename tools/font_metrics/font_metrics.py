#!/usr/bin/python3
"""Writes resources/fonts/font_metrics.krc: the 80 font-metric records
(type 258) of the printer's resident fonts, which KLGR64 and KLUI64 both
carry.

Each record: a 28-byte header (version 0x00010000, size, name offset 592,
IFIMETRICS offset, kerning-pair count 0 and offset 0, reserved 0), a
52-byte EXTTEXTMETRIC, 256 advance widths in design units, the printer font
name (ASCII, NUL-terminated), then the IFIMETRICS (192 bytes, the 64-bit
layout: 4-byte offsets, a trailing 8-byte alignment pointer), the family
name in UTF-16, and for upright faces a FONTSIM (dpItalic counted from the
IFIMETRICS) directly followed by the FONTDIFF of the italic simulation.

The IFIMETRICS starts on the first multiple of 8 after the name's
terminator, so its trailing pointer is aligned wherever the record is.

The printer's own metrics are not published, so each face takes its
vertical metrics, bounding box, PANOSE and proportional widths from a free
font of matching design and proportions, scaled to the face's em. Bitmap
faces are fixed pitch at 300 dpi: every character the source font has gets
the pitch width, and the other metrics are scaled to the em in dots.

Needs Debian's python3-fonttools, fonts-liberation2, fonts-dejavu-core,
fonts-dejavu-extra, fonts-urw-base35 and fonts-ocr-a (installed by hand;
the build does not run this). Run it after changing it; the output is
committed.
"""

import os
import struct
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                      "..", "..", "resources", "fonts", "font_metrics.krc")

URW = "/usr/share/fonts/opentype/urw-base35/"
LIB = "/usr/share/fonts/truetype/liberation2/"
DJV = "/usr/share/fonts/truetype/dejavu/"
OCR = "/usr/share/fonts/truetype/ocr-a/"

R, B, I, BI, SYM = 0x40, 0x20, 0x01, 0x21, 0xF0
SCALABLE, FIXED, SYMBOL, BITMAP = "scalable", "fixed", "symbol", "bitmap"
FLINFO = {SCALABLE: 0x1082022, SYMBOL: 0x1082022, FIXED: 0x1483022, BITMAP: 0x483822}


def family(name, pf, em, kind, styles, pitch=0):
    """styles: (weight, fsSelection, source file) in resource order."""
    return [(name, w, sel, pf, em, kind, src, pitch) for w, sel, src in styles]


FACES = (
    family("PC Brussels", 0x12, 8782, SCALABLE, [
        (250, R, URW + "URWBookman-Light.otf"), (700, B, URW + "URWBookman-Demi.otf"),
        (250, I, URW + "URWBookman-LightItalic.otf"), (700, BI, URW + "URWBookman-DemiItalic.otf")])
    + family("PC Tennessee", 0x12, 8782, SCALABLE, [
        (400, R, URW + "NimbusRoman-Regular.otf"), (700, B, URW + "NimbusRoman-Bold.otf"),
        (400, I, URW + "NimbusRoman-Italic.otf"), (700, BI, URW + "NimbusRoman-BoldItalic.otf")])
    + family("Utah", 0x22, 8782, SCALABLE, [
        (400, R, URW + "NimbusSans-Regular.otf"), (700, B, URW + "NimbusSans-Bold.otf"),
        (400, I, URW + "NimbusSans-Italic.otf"), (700, BI, URW + "NimbusSans-BoldItalic.otf")])
    + family("Brougham", 0x31, 8782, FIXED, [
        (400, R, LIB + "LiberationMono-Regular.ttf"), (700, B, LIB + "LiberationMono-Bold.ttf"),
        (400, I, LIB + "LiberationMono-Italic.ttf"), (700, BI, LIB + "LiberationMono-BoldItalic.ttf")])
    + family("Atlanta", 0x22, 1000, SCALABLE, [
        (400, R, URW + "URWGothic-Book.otf"), (700, B, URW + "URWGothic-Demi.otf"),
        (400, I, URW + "URWGothic-BookOblique.otf"), (700, BI, URW + "URWGothic-DemiOblique.otf")])
    + family("Calgary", 0x42, 1000, SCALABLE, [(400, I, URW + "Z003-MediumItalic.otf")])
    + family("Copenhagen", 0x12, 1000, SCALABLE, [
        (400, R, URW + "C059-Roman.otf"), (700, B, URW + "C059-Bold.otf"),
        (400, I, URW + "C059-Italic.otf"), (700, BI, URW + "C059-BdIta.otf")])
    + family("Portugal", 0x12, 1000, SCALABLE, [
        (400, R, URW + "P052-Roman.otf"), (700, B, URW + "P052-Bold.otf"),
        (400, I, URW + "P052-Italic.otf"), (700, BI, URW + "P052-BoldItalic.otf")])
    + family("Alaska", 0x22, 8782, SCALABLE, [(500, B, DJV + "DejaVuSerif-Bold.ttf")])
    + family("Alaska Extrabold", 0x22, 8782, SCALABLE, [(750, B, DJV + "DejaVuSerifCondensed-Bold.ttf")])
    + family("Antique Oakland", 0x22, 8782, SCALABLE, [
        (400, R, DJV + "DejaVuSans.ttf"), (700, B, DJV + "DejaVuSans-Bold.ttf"),
        (400, I, DJV + "DejaVuSans-Oblique.ttf")])
    + family("Cleveland Condensed", 0x12, 8782, SCALABLE, [(700, B, DJV + "DejaVuSerifCondensed-Bold.ttf")])
    + family("Connecticut", 0x42, 8782, SCALABLE, [(400, I, URW + "Z003-MediumItalic.otf")])
    + family("Guatemala", 0x12, 8782, SCALABLE, [
        (400, R, DJV + "DejaVuSerif.ttf"), (700, B, DJV + "DejaVuSerif-Bold.ttf"),
        (400, I, DJV + "DejaVuSerif-Italic.ttf"), (700, BI, DJV + "DejaVuSerif-BoldItalic.ttf")])
    + family("Letter Gothic", 0x31, 8782, FIXED, [
        (400, R, DJV + "DejaVuSansMono.ttf"), (700, B, DJV + "DejaVuSansMono-Bold.ttf"),
        (400, I, DJV + "DejaVuSansMono-Oblique.ttf")])
    + family("Maryland", 0x42, 8782, SCALABLE, [(400, R, URW + "Z003-MediumItalic.otf")])
    + family("Oklahoma", 0x22, 8782, SCALABLE, [
        (400, R, DJV + "DejaVuSansCondensed.ttf"), (700, B, DJV + "DejaVuSansCondensed-Bold.ttf"),
        (400, I, DJV + "DejaVuSansCondensed-Oblique.ttf"),
        (700, BI, DJV + "DejaVuSansCondensed-BoldOblique.ttf")])
    + family("Utah Condensed", 0x22, 8782, SCALABLE, [
        (400, R, URW + "NimbusSansNarrow-Regular.otf"), (700, B, URW + "NimbusSansNarrow-Bold.otf"),
        (400, I, URW + "NimbusSansNarrow-Oblique.otf"),
        (700, BI, URW + "NimbusSansNarrow-BoldOblique.otf")])
    + family("Helsinki", 0x22, 2048, SCALABLE, [
        (400, R, LIB + "LiberationSans-Regular.ttf"), (700, B, LIB + "LiberationSans-Bold.ttf"),
        (400, I, LIB + "LiberationSans-Italic.ttf"), (700, BI, LIB + "LiberationSans-BoldItalic.ttf")])
    + family("Tennessee", 0x12, 2048, SCALABLE, [
        (400, R, LIB + "LiberationSerif-Regular.ttf"), (700, B, LIB + "LiberationSerif-Bold.ttf"),
        (400, I, LIB + "LiberationSerif-Italic.ttf"), (700, BI, LIB + "LiberationSerif-BoldItalic.ttf")])
    + family("KV Symbol", 0x12, 2048, SYMBOL, [(400, SYM, URW + "StandardSymbolsPS.otf")])
    + family("W Dingbats", 0x22, 2048, SYMBOL, [(400, SYM, URW + "D050000L.otf")])
    + family("OCR-A", 0x31, 50, BITMAP, [(400, R, OCR + "OCRA.ttf")], pitch=30)
    + family("OCR-B", 0x31, 50, BITMAP, [(400, R, DJV + "DejaVuSansMono.ttf")], pitch=30)
    + family("Bermuda Script", 0x42, 1000, SCALABLE, [(700, B, URW + "Z003-MediumItalic.otf")])
    + family("Germany", 0x42, 1000, SCALABLE, [(700, B, URW + "URWBookman-Demi.otf")])
    + family("San Diego", 0x32, 1000, SCALABLE, [(900, B, DJV + "DejaVuSans-Bold.ttf")])
    + family("US", 0x02, 1000, SCALABLE, [(400, R, URW + "NimbusRoman-Regular.otf")])
    + family("LetterGoth16.6", 0x21, 35, BITMAP, [
        (400, R, DJV + "DejaVuSansMono.ttf"), (400, I, DJV + "DejaVuSansMono-Oblique.ttf"),
        (700, B, DJV + "DejaVuSansMono-Bold.ttf"), (700, BI, DJV + "DejaVuSansMono-BoldOblique.ttf")],
        pitch=18)
    + family("Brougham10", 0x31, 41, BITMAP, [
        (400, R, LIB + "LiberationMono-Regular.ttf"), (400, I, LIB + "LiberationMono-Italic.ttf"),
        (700, B, LIB + "LiberationMono-Bold.ttf"), (700, BI, LIB + "LiberationMono-BoldItalic.ttf")],
        pitch=25)
    + family("Brougham12", 0x31, 50, BITMAP, [
        (400, R, LIB + "LiberationMono-Regular.ttf"), (400, I, LIB + "LiberationMono-Italic.ttf"),
        (700, B, LIB + "LiberationMono-Bold.ttf"), (700, BI, LIB + "LiberationMono-BoldItalic.ttf")],
        pitch=30)
)
assert len(FACES) == 80

NAME_OFFSET = 592
IFI_SIZE = 192
FONTSIM_SIZE = 12
FONTDIFF_SIZE = 20


def rnd(v):
    return int(v + 0.5) if v >= 0 else -int(-v + 0.5)


class Source:
    def __init__(self, path, em):
        self.font = TTFont(path)
        self.k = em / self.font["head"].unitsPerEm
        self.cmap = self.font.getBestCmap()
        self.hmtx = self.font["hmtx"]
        self.glyphs = self.font.getGlyphSet()

    def s(self, v):
        return rnd(v * self.k)

    def glyph_for(self, code, symbol):
        if symbol:
            return self.cmap.get(code) or self.cmap.get(0xF000 + code)
        try:
            ch = bytes([code]).decode("cp1252")
        except UnicodeDecodeError:
            return None
        if code < 32 or code == 127:
            return None
        return self.cmap.get(ord(ch))

    def height_of(self, char, top):
        g = self.cmap.get(ord(char))
        if not g:
            return 0
        pen = BoundsPen(self.glyphs)
        self.glyphs[g].draw(pen)
        if not pen.bounds:
            return 0
        return self.s(pen.bounds[3] if top else pen.bounds[1])


def widths(src, face):
    name, w, sel, pf, em, kind, path, pitch = face
    out = []
    for code in range(256):
        g = src.glyph_for(code, kind == SYMBOL)
        if g is None or (name.startswith("OCR") and code < 32):
            out.append(0)
        elif kind == BITMAP:
            out.append(pitch)
        else:
            out.append(src.s(src.hmtx[g][0]))
    return out


def etm(number, src, face, m):
    size = 5000 if number <= 62 else 240 if number <= 68 else 0
    em = face[4]
    return [52, size, 0, em, 1, 32767 if face[5] != BITMAP else em, em,
            m["cap"], m["xh"], src.height_of("d", True), -src.height_of("p", False),
            m["slant"], -m["supY"], m["subY"], m["supYSize"], m["subYSize"],
            -m["ulPos"], m["ulSize"], 0, 0, 0, 0, m["soPos"], m["soSize"], 0, 0]


def metrics(src, face, ws):
    name, w, sel, pf, em, kind, path, pitch = face
    f = src.font
    os2, hhea, head, post = f["OS/2"], f["hhea"], f["head"], f["post"]
    cap = src.s(os2.sCapHeight) if os2.version >= 2 and os2.sCapHeight else src.height_of("H", True)
    xh = src.s(os2.sxHeight) if os2.version >= 2 and os2.sxHeight else src.height_of("x", True)
    present = [x for x in ws if x]
    ave = pitch if kind == BITMAP else src.s(os2.xAvgCharWidth)
    caret = (0, 1)
    if sel & I and hhea.caretSlopeRun:
        caret = (hhea.caretSlopeRun, hhea.caretSlopeRise)
    return {
        "lowest": em if kind == BITMAP else head.lowestRecPPEM,
        "winAsc": src.s(os2.usWinAscent), "winDesc": src.s(os2.usWinDescent),
        "macAsc": src.s(hhea.ascent), "macDesc": src.s(hhea.descent), "macGap": src.s(hhea.lineGap),
        "typoAsc": src.s(os2.sTypoAscender), "typoDesc": src.s(os2.sTypoDescender),
        "typoGap": src.s(os2.sTypoLineGap), "ave": ave, "max": max(present),
        "cap": cap, "xh": xh,
        "subX": src.s(os2.ySubscriptXSize), "subYSize": src.s(os2.ySubscriptYSize),
        "subXOff": src.s(os2.ySubscriptXOffset), "subY": src.s(os2.ySubscriptYOffset),
        "supX": src.s(os2.ySuperscriptXSize), "supYSize": src.s(os2.ySuperscriptYSize),
        "supXOff": src.s(os2.ySuperscriptXOffset), "supY": src.s(os2.ySuperscriptYOffset),
        "ulSize": max(1, src.s(post.underlineThickness)), "ulPos": src.s(post.underlinePosition),
        "soSize": max(1, src.s(os2.yStrikeoutSize)), "soPos": src.s(os2.yStrikeoutPosition),
        "box": (src.s(head.xMin), src.s(head.yMax), src.s(head.xMax), src.s(head.yMin)),
        "caret": caret, "slant": rnd(post.italicAngle * 10),
        "panose": [getattr(os2.panose, a) for a in (
            "bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast",
            "bStrokeVariation", "bArmStyle", "bLetterForm", "bMidline", "bXHeight")],
    }


class Record:
    """Items of one record: (width in bytes, value, comment)."""

    def __init__(self):
        self.items = []

    def add(self, width, values, comment=""):
        self.items.append((width, list(values), comment))

    def size(self):
        return sum(item_size(i) for i in self.items)

    def pad_to(self, multiple):
        n = -self.size() % multiple
        if n:
            self.add(1, [0] * n, "padding")

    def bytes(self):
        fmt = {1: "<B", 2: "<H", 4: "<I", 8: "<Q"}
        out = b""
        for w, vs, _ in self.items:
            if w == "ansi":
                out += vs.encode("ascii")
                continue
            if w == "wide":
                out += vs.encode("utf-16-le")
                continue
            for v in vs:
                out += struct.pack(fmt[w], v & ((1 << (8 * w)) - 1))
        return out


def ifimetrics(rec, face, m, name_units, upright):
    name, w, sel, pf, em, kind, path, pitch = face
    name_bytes = 2 * (name_units + 1)
    sim_at = IFI_SIZE + name_bytes + (-name_bytes % 4)
    size = sim_at + FONTSIM_SIZE + FONTDIFF_SIZE if upright else IFI_SIZE + name_bytes
    bitmap = kind == BITMAP
    ocr = name.startswith("OCR")
    rec.add(4, [size, 0], "cjThis, cjIfiExtra")
    rec.add(4, [IFI_SIZE, IFI_SIZE + 2 * name_units, IFI_SIZE, IFI_SIZE + 2 * name_units],
            "family, style, face, unique name")
    rec.add(4, [sim_at if upright else 0], "dpFontSim")
    rec.add(4, [0, 0, 0, 0], "lEmbedId, lItalicAngle, lCharBias, dpCharSets")
    rec.add(1, [2 if kind == SYMBOL else 0, pf], "jWinCharSet, jWinPitchAndFamily")
    rec.add(2, [w], "usWinWeight")
    rec.add(4, [FLINFO[kind]], "flInfo")
    rec.add(2, [sel, 0], "fsSelection, fsType")
    rec.add(2, [em, m["lowest"]], "fwdUnitsPerEm, fwdLowestPPEm")
    rec.add(2, [m["winAsc"], m["winDesc"]], "fwdWinAscender, fwdWinDescender")
    rec.add(2, [m["macAsc"], m["macDesc"], m["macGap"]], "fwdMacAscender, Descender, LineGap")
    rec.add(2, [m["typoAsc"], m["typoDesc"], m["typoGap"]], "fwdTypoAscender, Descender, LineGap")
    rec.add(2, [m["ave"], m["max"], m["cap"], m["xh"]],
            "fwdAveCharWidth, fwdMaxCharInc, fwdCapHeight, fwdXHeight")
    rec.add(2, [m["subX"], m["subYSize"], m["subXOff"], m["subY"]], "subscript x, y size, x, y offset")
    rec.add(2, [m["supX"], m["supYSize"], m["supXOff"], m["supY"]], "superscript x, y size, x, y offset")
    rec.add(2, [m["ulSize"], m["ulPos"], m["soSize"], m["soPos"]],
            "underscore size, position, strikeout size, position")
    rec.add(1, [32 if ocr else 0, 255, 149, 0 if bitmap else 32],
            "chFirstChar, chLastChar, chDefaultChar, chBreakChar")
    rec.add(2, [0, 8482, 0x2022, 0 if bitmap else 32],
            "wcFirstChar, wcLastChar, wcDefaultChar, wcBreakChar")
    rec.add(4, [1, 0, 300, 300, m["caret"][0], m["caret"][1]], "ptlBaseline, ptlAspect, ptlCaret")
    rec.add(4, list(m["box"]), "rclFontBox left, top, right, bottom")
    rec.add(1, list(b"Unkn"), "achVendId")
    rec.add(4, [0, 0], "cKerningPairs, ulPanoseCulture")
    rec.add(1, m["panose"], "panose")
    rec.add(1, [0] * 2, "padding")
    rec.add(8, [0], "alignment pointer")
    assert rec.size() % 8 == 0
    return sim_at, size


def record(number, face):
    name, w, sel, pf, em, kind, path, pitch = face
    src = Source(path, em)
    ws = widths(src, face)
    m = metrics(src, face, ws)
    upright = not (sel & I)
    name_units = len(name)

    body = Record()
    body.add(2, etm(number, src, face, m), "EXTTEXTMETRIC")
    for row in range(16):
        body.add(2, ws[16 * row:16 * row + 16], "widths %d-%d" % (16 * row, 16 * row + 15))
    body.items.append(("ansi", name, "printer font name"))
    body.add(1, [0], "terminator")

    name_end = NAME_OFFSET + len(name) + 1
    ifi_at = name_end + (-name_end % 8)
    ifi = Record()
    sim_at, ifi_size = ifimetrics(ifi, face, m, name_units, upright)
    ifi.items.append(("wide", name, "family name"))
    ifi.add(2, [0], "terminator")
    if upright:
        ifi.pad_to(4)
        ifi.add(4, [0, sim_at + FONTSIM_SIZE, 0], "FONTSIM: dpBold, dpItalic, dpBoldItalic")
        ifi.add(1, [0, 0, 0, m["panose"][2]], "FONTDIFF: reserved, bWeight")
        ifi.add(2, [w, (sel & ~R) | I, m["ave"], m["max"]],
                "usWinWeight, fsSelection, fwdAveCharWidth, fwdMaxCharInc")
        ifi.add(4, [1, 3], "ptlCaret")
    total = ifi_at + ifi_size
    header = [0x00010000, total, NAME_OFFSET, ifi_at, 0, 0, 0]
    return header, body, ifi_at, name_end, ifi, total


def item_size(item):
    w, v, _ = item
    if w == "ansi":
        return len(v)
    if w == "wide":
        return 2 * len(v)
    return w * len(v)


HEX = ("flInfo", "fsSelection, fsType")


def emit(number, face, out):
    header, body, ifi_at, name_end, ifi, total = record(number, face)
    keyword = {1: "byte", 2: "word", 4: "dword", 8: "dword"}
    out.append("# %d: %s, weight %d, fsSelection 0x%02X; metrics from %s"
               % (number, face[0], face[1], face[2], face[6].rsplit("/", 1)[1]))
    out.append("data 258 %d" % number)
    out.append("  dword 0x%08X %d %d %d %d %d %d  # header" % tuple(header))
    size = 28
    for item in body.items + [(1, [0] * (ifi_at - name_end), "padding")] + ifi.items:
        w, vs, comment = item
        if w == "ansi":
            out.append('  ansi "%s"  # %s' % (vs, comment))
        elif w == "wide":
            out.append('  wide "%s"  # %s' % (vs, comment))
        elif vs:
            if w == 8:
                vs = [0, 0]
            text = " ".join(("0x%X" % v) if comment in HEX else str(v) for v in vs)
            out.append("  %s %s  # %s" % (keyword[w], text, comment))
        size += item_size(item)
    assert size == total, (number, size, total)
    out.append("end")
    out.append("")


def main():
    out = ["# Generated by tools/font_metrics/font_metrics.py: the font-metric",
           "# records of the resident fonts (type 258), one per face. Both drivers",
           "# include this file.",
           "language 1033", ""]
    for number, face in enumerate(FACES, start=1):
        emit(number, face, out)
    with open(OUTPUT, "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
