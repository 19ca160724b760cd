#!/usr/bin/env python3
"""Draws the program's pictures and writes them as compiled-in byte arrays.

The icon IDR_MAINFRAME (32 x 32, 16 colours, a .ico image) and the logo IDB_LOGO
(164 x 31, 4 bits per pixel, an uncompressed .bmp image) are pixel art drawn here with
the standard 16-colour palette. The output is ui/res/Images.h and ui/res/Images.cpp; both
are committed, so building the program needs no Python. Standard library only.

    tools/make_images.py [--preview DIR]   # DIR receives mainframe.ico and logo.bmp too
    tools/make_images.py --check           # fails when the committed sources are stale
"""

import argparse
import os
import struct

# The platform's standard 16-colour palette, in its usual order (R, G, B).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)

ICON_SIZE = 32
LOGO_W, LOGO_H = 164, 31


class Canvas:
    """A grid of palette indices; None marks a transparent pixel."""

    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), both inclusive."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def hline(self, x0, x1, y, c):
        self.fill(x0, y, x1, y, c)

    def vline(self, x, y0, y1, c):
        self.fill(x, y0, x, y1, c)

    def disc(self, cx, cy, r, c):
        """A filled circle centred between pixels when cx, cy end in .5."""
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                if other.px[y][x] is not None:
                    self.set(ox + x, oy + y, other.px[y][x])


# ---- the motif: a chip with a thermometer in front of it ---------------------------------

def draw_chip_thermometer():
    """The 32 x 32 motif shared by the icon and the logo; it leaves the top and bottom rows
    transparent so that it also fits the logo's 31 rows."""
    c = Canvas(ICON_SIZE, ICON_SIZE)

    # Pins: four on each side, two pixels wide, gold: a lit yellow edge and an olive one.
    for p in (9, 13, 17, 21):
        c.fill(2, p, 6, p + 1, YELLOW)       # left
        c.fill(25, p, 29, p + 1, YELLOW)     # right
        c.fill(p, 2, p + 1, 6, YELLOW)       # top
        c.fill(p, 25, p + 1, 29, YELLOW)     # bottom
        c.hline(2, 6, p + 1, OLIVE)
        c.hline(25, 29, p + 1, OLIVE)
        c.vline(p + 1, 2, 6, OLIVE)
        c.vline(p + 1, 25, 29, OLIVE)

    # Package: black outline, dark body, a lit top-left edge and the pin-1 mark.
    c.fill(6, 6, 25, 25, BLACK)
    c.fill(7, 7, 24, 24, GRAY)
    c.hline(7, 24, 7, SILVER)
    c.vline(7, 7, 24, SILVER)
    c.fill(9, 9, 10, 10, BLACK)

    # Thermometer standing on the package: black outline, white glass, red column and bulb.
    tx = 17  # left edge of the glass tube (4 pixels of glass inside the outline)
    c.fill(tx - 1, 3, tx + 4, 22, BLACK)
    c.hline(tx, tx + 3, 2, BLACK)
    c.fill(tx, 3, tx + 3, 22, WHITE)
    c.disc(tx + 2, 25.5, 5, BLACK)
    c.disc(tx + 2, 25.5, 4, RED)
    c.fill(tx + 1, 9, tx + 2, 23, RED)
    c.fill(tx, 22, tx + 3, 23, RED)
    c.set(tx, 24, WHITE)          # highlight on the bulb
    c.set(tx - 1 + 1, 25, WHITE)
    for y in (6, 10, 14, 18):     # scale marks on the glass
        c.hline(tx + 3, tx + 3, y, BLACK)
    return c


# ---- lettering ---------------------------------------------------------------------------

# A bold pixel font: cap height 11, x-height 8; '#' is ink. Only the letters the logo uses.
FONT = {
    'H': ["##....##",
          "##....##",
          "##....##",
          "##....##",
          "##....##",
          "########",
          "##....##",
          "##....##",
          "##....##",
          "##....##",
          "##....##"],
    'M': ["##.....##",
          "###...###",
          "####.####",
          "##.###.##",
          "##..#..##",
          "##.....##",
          "##.....##",
          "##.....##",
          "##.....##",
          "##.....##",
          "##.....##"],
    'a': [".#####.",
          ".....##",
          ".....##",
          ".######",
          "##...##",
          "##...##",
          "##..###",
          ".###.##"],
    'd': [".....##",
          ".....##",
          ".....##",
          ".######",
          "##...##",
          "##...##",
          "##...##",
          "##...##",
          "##...##",
          "##..###",
          ".###.##"],
    'e': [".#####.",
          "##...##",
          "##...##",
          "#######",
          "##.....",
          "##.....",
          "##...##",
          ".#####."],
    'i': ["##",
          "##",
          "..",
          "##",
          "##",
          "##",
          "##",
          "##",
          "##",
          "##",
          "##"],
    'n': ["##.###.",
          "###..##",
          "##...##",
          "##...##",
          "##...##",
          "##...##",
          "##...##",
          "##...##"],
    'o': [".#####.",
          "##...##",
          "##...##",
          "##...##",
          "##...##",
          "##...##",
          "##...##",
          ".#####."],
    'r': ["##.###",
          "###..#",
          "##....",
          "##....",
          "##....",
          "##....",
          "##....",
          "##...."],
    't': [".##...",
          ".##...",
          ".##...",
          "######",
          ".##...",
          ".##...",
          ".##...",
          ".##...",
          ".##...",
          ".##..#",
          "..###."],
    'w': ["##.....##",
          "##.....##",
          "##..#..##",
          "##..#..##",
          "##.###.##",
          "##.###.##",
          "#########",
          ".##...##."],
}
CAP_HEIGHT = 11
SPACE_WIDTH = 4
LETTER_GAP = 1


def text_width(text):
    widths = [SPACE_WIDTH if ch == ' ' else len(FONT[ch][0]) for ch in text]
    return sum(widths) + LETTER_GAP * (len(text) - 1)


def draw_text(canvas, x, baseline, text, colour):
    """Draws text with its baseline (the row below the letters) at `baseline`."""
    for ch in text:
        if ch == ' ':
            x += SPACE_WIDTH + LETTER_GAP
            continue
        rows = FONT[ch]
        top = baseline - len(rows)
        for dy, row in enumerate(rows):
            for dx, cell in enumerate(row):
                if cell == '#':
                    canvas.set(x + dx, top + dy, colour)
        x += len(rows[0]) + LETTER_GAP


# ---- the two pictures ----------------------------------------------------------------------

def draw_icon():
    return draw_chip_thermometer()


def draw_logo():
    c = Canvas(LOGO_W, LOGO_H, NAVY)
    # A plate with a bevelled edge: light top and left, dark bottom and right.
    c.hline(0, LOGO_W - 1, 0, BLUE)
    c.vline(0, 0, LOGO_H - 1, BLUE)
    c.hline(0, LOGO_W - 1, LOGO_H - 1, BLACK)
    c.vline(LOGO_W - 1, 0, LOGO_H - 1, BLACK)

    motif = draw_chip_thermometer()
    c.blit(motif, 1, 0)

    text = "Hardware Monitor"
    left = 35
    x = left + (LOGO_W - 2 - left - text_width(text)) // 2
    baseline = 8 + CAP_HEIGHT  # text rows 8-18, underline 22: balanced in the 31 rows
    draw_text(c, x + 1, baseline + 1, text, BLACK)    # drop shadow
    draw_text(c, x, baseline, text, WHITE)
    # An underline in the motif's red, as wide as the words.
    c.hline(x, x + text_width(text) - 1, baseline + 3, RED)
    c.hline(x + 1, x + text_width(text), baseline + 4, BLACK)
    return c


# ---- file formats ----------------------------------------------------------------------------

def palette_bytes():
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)


def pixel_rows_4bpp(canvas, transparent_as=BLACK):
    """Bottom-up rows, two pixels a byte (left pixel in the high nibble), padded to 4 bytes."""
    stride = ((canvas.w * 4 + 31) // 32) * 4
    out = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(canvas.w):
            c = canvas.px[y][x]
            c = transparent_as if c is None else c
            row[x // 2] |= c << 4 if x % 2 == 0 else c
        out += row
    return bytes(out)


def info_header(w, h, image_size):
    return struct.pack('<IiiHHIIiiII', 40, w, h, 1, 4, 0, image_size, 0, 0, 16, 0)


def make_bmp(canvas):
    for row in canvas.px:
        assert None not in row, "a bitmap has no transparency"
    pixels = pixel_rows_4bpp(canvas)
    offset = 14 + 40 + 16 * 4
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    return header + info_header(canvas.w, canvas.h, len(pixels)) + palette_bytes() + pixels


def make_ico(canvas):
    xor = pixel_rows_4bpp(canvas)
    mask_stride = ((canvas.w + 31) // 32) * 4
    mask = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(canvas.w):
            if canvas.px[y][x] is None:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    # The image's height counts the colour and the mask bitmaps together.
    image = info_header(canvas.w, canvas.h * 2, len(xor) + len(mask)) + palette_bytes() + xor + mask
    directory = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', canvas.w, canvas.h, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + bytes(image)


# ---- C++ output ------------------------------------------------------------------------------

HEADER = """\
// Generated by tools/make_images.py: edit and re-run the generator, not this file.
// The icon and the logo as complete file images, compiled into the program.
#pragma once

#include <cstdint>

namespace res {{

// IDR_MAINFRAME: a .ico file, one 32 x 32 image in 16 colours.
extern const std::uint8_t kMainFrameIco[{ico}];
// IDB_LOGO: a .bmp file, 164 x 31, 4 bits per pixel, uncompressed.
extern const std::uint8_t kLogoBmp[{bmp}];

}} // namespace res
"""


def c_array(name, data):
    lines = [f"const std::uint8_t {name}[{len(data)}] = {{"]
    for i in range(0, len(data), 16):
        lines.append("    " + " ".join(f"0x{b:02x}," for b in data[i:i + 16]))
    lines.append("};")
    return "\n".join(lines)


def sources(ico, bmp):
    """The two generated files, name -> text."""
    header = HEADER.format(ico=len(ico), bmp=len(bmp))
    body = ("// Generated by tools/make_images.py: edit and re-run the generator, not this file.\n"
            '#include "ui/res/Images.h"\n\n'
            "namespace res {\n\n// clang-format off\n"
            + c_array("kMainFrameIco", ico) + "\n\n"
            + c_array("kLogoBmp", bmp) + "\n"
            "// clang-format on\n\n} // namespace res\n")
    return {"Images.h": header, "Images.cpp": body}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="also write the .ico and .bmp files here")
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed sources instead of writing them")
    args = parser.parse_args()

    ico = make_ico(draw_icon())
    bmp = make_bmp(draw_logo())
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = os.path.join(root, "ui", "res")
    stale = []
    for name, text in sources(ico, bmp).items():
        path = os.path.join(out_dir, name)
        if args.check:
            with open(path, newline="") as f:
                if f.read() != text:
                    stale.append(path)
        else:
            with open(path, "w", newline="\n") as f:
                f.write(text)
    if stale:
        print("stale, re-run tools/make_images.py:", *stale, sep="\n  ")
        return 1
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        with open(os.path.join(args.preview, "mainframe.ico"), "wb") as f:
            f.write(ico)
        with open(os.path.join(args.preview, "logo.bmp"), "wb") as f:
            f.write(bmp)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
