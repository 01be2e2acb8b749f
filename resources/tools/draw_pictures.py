#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

"""Draws Brannix's pixel-art pictures and writes them as PNG files.

Usage: draw_pictures.py [OUTPUT_ROOT]           write the pictures
       draw_pictures.py --check [ROOT]         compare ROOT's pictures with
                                               the drawings (exit 1 on a
                                               difference)

ROOT defaults to the resources folder; the files are pictures/*.png and
icons/hicolor/<N>x<N>/apps/brannix.png under it. Only the standard library
is used. The check compares header and pixels, not the compressed bytes,
which may differ between zlib builds.
"""

import math
import os
import struct
import sys
import zlib

CLEAR = (0, 0, 0, 0)

PALETTE = {
    ".": CLEAR,
    "k": (0, 0, 0, 255),        # black
    "w": (255, 255, 255, 255),  # white
    "g": (128, 128, 128, 255),  # grey
    "s": (192, 192, 192, 255),  # silver
    "b": (0, 0, 128, 255),      # navy
    "B": (0, 0, 255, 255),      # blue
    "c": (0, 128, 128, 255),    # teal
    "C": (0, 255, 255, 255),    # aqua
    "y": (255, 255, 0, 255),    # yellow
    "o": (255, 128, 0, 255),    # orange
    "n": (128, 64, 0, 255),     # brown
    "G": (0, 128, 0, 255),      # green
    "L": (0, 255, 0, 255),      # lime
    "R": (255, 0, 0, 255),      # red
}


class Canvas:
    def __init__(self, width, height, fill=CLEAR):
        self.width = width
        self.height = height
        self.pixels = [[fill] * width for _ in range(height)]

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def get(self, x, y):
        return self.pixels[y][x]

    def put(self, x, y, colour):
        if self.inside(x, y):
            self.pixels[y][x] = PALETTE.get(colour, colour)

    def rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def frame(self, x, y, w, h, colour):
        self.rect(x, y, w, 1, colour)
        self.rect(x, y + h - 1, w, 1, colour)
        self.rect(x, y, 1, h, colour)
        self.rect(x + w - 1, y, 1, h, colour)

    def raised(self, x, y, w, h, face="s"):
        """A box with the classic raised bevel: light top-left, dark bottom-right."""
        self.rect(x, y, w, h, face)
        self.rect(x, y, w - 1, 1, "w")
        self.rect(x, y, 1, h - 1, "w")
        self.rect(x, y + h - 1, w, 1, "k")
        self.rect(x + w - 1, y, 1, h, "k")
        self.rect(x + 1, y + h - 2, w - 2, 1, "g")
        self.rect(x + w - 2, y + 1, 1, h - 2, "g")

    def sunken(self, x, y, w, h, face):
        self.rect(x, y, w, h, face)
        self.rect(x, y, w, 1, "g")
        self.rect(x, y, 1, h, "g")
        self.rect(x, y + h - 1, w, 1, "w")
        self.rect(x + w - 1, y, 1, h, "w")

    def sprite(self, rows, x, y):
        """Copies a character grid; '.' leaves the canvas as it is."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch != ".":
                    self.put(x + dx, y + dy, ch)

    def arc(self, cx, cy, rx, ry, start, end, colour, steps=720):
        """An elliptic arc one pixel thin: consecutive points of the curve,
        with the corner pixels of its stair steps left out."""
        points = []
        for i in range(steps + 1):
            t = math.radians(start + (end - start) * i / steps)
            p = (round(cx + rx * math.cos(t)), round(cy - ry * math.sin(t)))
            if not points or points[-1] != p:
                points.append(p)
        kept = []
        for i, p in enumerate(points):
            if kept and i + 1 < len(points):
                a, b = kept[-1], points[i + 1]
                if abs(a[0] - b[0]) == 1 and abs(a[1] - b[1]) == 1:
                    continue
            kept.append(p)
        for x, y in kept:
            self.put(x, y, colour)

    def paste(self, other, x, y):
        for yy in range(other.height):
            for xx in range(other.width):
                if other.get(xx, yy)[3]:
                    self.put(x + xx, y + yy, other.get(xx, yy))


def from_grid(rows):
    width = len(rows[0])
    assert all(len(r) == width for r in rows), "ragged grid"
    canvas = Canvas(width, len(rows))
    canvas.sprite(rows, 0, 0)
    return canvas


def luminance(colour):
    r, g, b, _ = colour
    return (299 * r + 587 * g + 114 * b) // 1000


def disabled(glyph):
    """The greyed, etched look of a disabled button's picture: the dark
    parts turn grey over a white shadow one pixel down and right, the light
    parts vanish."""
    out = Canvas(glyph.width, glyph.height)
    dark = [[glyph.get(x, y)[3] and luminance(glyph.get(x, y)) < 160
             for x in range(glyph.width)] for y in range(glyph.height)]
    for y in range(glyph.height):
        for x in range(glyph.width):
            if dark[y][x]:
                out.put(x + 1, y + 1, "w")
    for y in range(glyph.height):
        for x in range(glyph.width):
            if dark[y][x]:
                out.put(x, y, "g")
    return out


def strip(*glyphs):
    out = Canvas(sum(g.width for g in glyphs), glyphs[0].height)
    x = 0
    for g in glyphs:
        out.paste(g, x, 0)
        x += g.width
    return out


def scaled(canvas, factor):
    out = Canvas(canvas.width * factor, canvas.height * factor)
    for y in range(out.height):
        for x in range(out.width):
            out.pixels[y][x] = canvas.get(x // factor, y // factor)
    return out


# --- the pictures ----------------------------------------------------------

def magnifier():
    """Info button: a magnifying glass over the server's details."""
    return from_grid([
        "................",
        "....kkkkk.......",
        "..kkCwwCCkk.....",
        "..kCwwCCCCk.....",
        ".kCwCCCCCCCk....",
        ".kCwCCCCCCCk....",
        ".kCCCCCCCCCk....",
        ".kCCCCCCCCCk....",
        ".kCCCCCCCCck....",
        "..kCCCCCCck.....",
        "..kkcCCcckkn....",
        "....kkkkk.nnn...",
        "...........nnn..",
        "............nnn.",
        ".............nn.",
        "................",
    ])


def address_list(selected_row_colour="w"):
    """List button: a page of addresses; the pressed state marks a row."""
    page = from_grid([
        "................",
        "..kkkkkkkkk.....",
        "..kwwwwwwwkk....",
        "..kwwwwwwwkwk...",
        "..kwBwgggwkkkk..",
        "..kwwwwwwwwwwk..",
        "..kwBwggggggwk..",
        "..kwwwwwwwwwwk..",
        "..kwBwgggggwwk..",
        "..kwwwwwwwwwwk..",
        "..kwBwggggggwk..",
        "..kwwwwwwwwwwk..",
        "..kwBwggggwwwk..",
        "..kwwwwwwwwwwk..",
        "..kkkkkkkkkkkk..",
        "................",
    ])
    if selected_row_colour != "w":
        page.rect(3, 7, 10, 3, selected_row_colour)
        page.sprite(["wBwgggggww"], 3, 8)
    return page


def badge():
    """The main window's small picture: two arrows parting from a dot, the
    motif of the About window."""
    c = Canvas(20, 8)
    c.rect(1, 0, 18, 8, "b")
    c.rect(0, 1, 20, 6, "b")
    arrow = ["..y...", ".yy...", "yyyyyy", "yyyyyy", ".yy...", "..y..."]
    c.sprite(arrow, 2, 1)
    c.sprite([row[::-1] for row in arrow], 12, 1)
    c.sprite([".ww.", "wwww", "wwww", ".ww."], 8, 2)
    return c


def computer():
    """About window, left: the desktop computer that asks."""
    c = Canvas(32, 32)
    c.raised(1, 2, 30, 21)
    c.frame(0, 1, 32, 23, "k")
    c.sunken(4, 5, 24, 15, "b")
    for row, length in ((7, 14), (10, 18), (13, 11), (16, 16)):
        c.rect(6, row, length, 1, "C")
        c.rect(6, row + 1, length // 2, 1, "c")
    c.put(26, 21, "L")
    c.rect(12, 24, 8, 2, "g")
    c.raised(8, 26, 16, 2)
    c.raised(3, 28, 26, 4)
    for x in range(5, 27, 2):
        c.put(x, 29, "g")
    return c


def globe():
    """About window, middle: the network between the two."""
    c = Canvas(32, 32)
    centre, r = 15, 14
    for y in range(32):
        for x in range(32):
            if (x - centre) ** 2 + (y - centre) ** 2 <= r * r + r // 2:
                c.put(x, y, "B")
    c.rect(centre - r, centre, 2 * r + 1, 1, "C")
    for dy in (-7, 7):
        half = math.isqrt(r * r - dy * dy)
        c.rect(centre - half, centre + dy, 2 * half + 1, 1, "C")
    c.rect(centre, centre - r, 1, 2 * r + 1, "C")
    c.arc(centre, centre, 7, r, 0, 360, "C")
    # outline: blue pixels with a clear neighbour become navy
    edge = []
    for y in range(32):
        for x in range(32):
            if c.get(x, y)[3]:
                for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                    if not c.inside(nx, ny) or not c.get(nx, ny)[3]:
                        edge.append((x, y))
                        break
    for x, y in edge:
        c.put(x, y, "b")
    c.sprite(["..ww", ".w..", "w...", "w..."], 6, 6)
    return c


def server():
    """About window, right: the game server that answers."""
    c = Canvas(32, 32)
    c.raised(7, 0, 18, 32)
    for top in (3, 8):
        c.sunken(10, top, 12, 4, "s")
        c.rect(12, top + 2, 8, 1, "k")
    c.sunken(10, 14, 12, 3, "g")
    c.put(11, 19, "L")
    c.put(13, 19, "y")
    c.put(15, 19, "G")
    for row in range(22, 29, 2):
        c.rect(10, row, 12, 1, "g")
    c.raised(19, 18, 3, 3, "R")
    return c


def icon_tile():
    """The program's icon on a 16 x 16 grid: a status call going out."""
    c = Canvas(16, 16)
    c.rect(1, 0, 14, 16, "b")
    c.rect(0, 1, 16, 14, "b")
    c.rect(1, 1, 14, 1, "B")
    c.rect(1, 1, 1, 14, "B")
    c.rect(2, 14, 13, 1, "k")
    c.rect(14, 2, 1, 13, "k")
    c.arc(3, 12, 5, 5, 0, 90, "y")
    c.arc(3, 12, 9, 9, 0, 90, "o")
    c.rect(2, 12, 2, 2, "w")
    return c


def pictures():
    tile = icon_tile()
    found = {
        "pictures/BitBtn1.png": strip(magnifier(), disabled(magnifier())),
        "pictures/BitBtn2.png": strip(address_list(), disabled(address_list()),
                                      address_list("y")),
        "pictures/Image1.png": badge(),
        "pictures/About1.png": computer(),
        "pictures/About2.png": globe(),
        "pictures/About3.png": server(),
    }
    for size in (32, 48, 128, 256):
        found["icons/hicolor/%dx%d/apps/brannix.png" % (size, size)] = scaled(tile, size // 16)
    return found


# --- PNG output ------------------------------------------------------------

def header_and_rows(canvas):
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    raw = bytearray()
    for row in canvas.pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))
    return header, bytes(raw)


def png_bytes(canvas):
    header, raw = header_and_rows(canvas)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_png(path):
    """Header and unfiltered rows of a PNG file as this script writes them."""
    with open(path, "rb") as f:
        data = f.read()
    pos, header, idat = 8, b"", b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    return header, zlib.decompress(idat)


def default_root():
    return os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def check(root):
    differing = 0
    for name, canvas in sorted(pictures().items()):
        path = os.path.join(root, name)
        if not os.path.exists(path) or read_png(path) != header_and_rows(canvas):
            print("%s differs from its drawing" % name)
            differing += 1
    print("%d pictures checked, %d differ" % (len(pictures()), differing))
    return 1 if differing else 0


def write(root):
    for name, canvas in sorted(pictures().items()):
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(png_bytes(canvas))
        print("%s %dx%d" % (name, canvas.width, canvas.height))
    return 0


def main(args):
    if args[:1] == ["--check"]:
        return check(args[1] if len(args) > 1 else default_root())
    return write(args[0] if args else default_root())


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
