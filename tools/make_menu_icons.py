#!/usr/bin/env python3
"""Makes the menu icons (PNG, hicolor sizes) from the program's own 32 x 32 icon.

Whole multiples of 32 repeat each pixel; the other sizes average the area each new pixel
covers (colour weighted by opacity), so nothing is drawn anew. Output:
packaging/icons/<N>x<N>/hwmonitor.png, committed. Standard library only.

    tools/make_menu_icons.py           # writes the icons
    tools/make_menu_icons.py --check   # fails when the committed icons are stale
"""

import argparse
import os
import struct
import sys
import zlib
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_images  # noqa: E402  (the icon is drawn there)

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def icon_rgba():
    canvas = make_images.draw_icon()
    return [[(0, 0, 0, 0) if c is None else make_images.PALETTE[c] + (255,) for c in row]
            for row in canvas.px]


def resample(src, size):
    n = len(src)
    scale = Fraction(n, size)

    def spans(i):
        """Source pixels under target pixel i, each with the width it covers."""
        lo, hi = i * scale, (i + 1) * scale
        out = []
        for s in range(int(lo), min(n, -(-hi.numerator // hi.denominator))):
            width = min(hi, s + 1) - max(lo, s)
            if width > 0:
                out.append((s, width))
        return out

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [Fraction(0)] * 4
            for sy, wy in spans(y):
                for sx, wx in spans(x):
                    r, g, b, a = src[sy][sx]
                    w = wx * wy
                    acc[0] += r * a * w
                    acc[1] += g * a * w
                    acc[2] += b * a * w
                    acc[3] += a * w
            area = scale * scale
            alpha = acc[3] / area
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / acc[3]) for c in acc[:3]) + (round(alpha),))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed icons instead of writing them")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = icon_rgba()
    stale = []
    for size in SIZES:
        path = os.path.join(root, "packaging", "icons", f"{size}x{size}", "hwmonitor.png")
        data = png(resample(src, size))
        if args.check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(path)
            except FileNotFoundError:
                stale.append(path)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    if stale:
        print("stale, re-run tools/make_menu_icons.py:", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
