#!/usr/bin/env python3
"""Writes the tables of exact numbers that the tests compare the program against.

Every value is worked out in exact rational arithmetic and rounded once per step, to nearest
with ties to even, exactly as IEEE 754 double and single precision define it; no floating-point
operation of the machine running this script takes part. The tables are committed, so the
tests need no Python, and both the 64-bit and the x87 build must match them bit for bit.

- tests/data/readings.txt: the five voltage readings for every register byte on a board with
  R1 = 33, R2 = 7.5, R3 = 15 and R4 = 4.7 (single precision), as double bit patterns; the
  four supervised rails rounded to single precision; and the "%5.2f" texts of both.
- tests/data/alarm-bounds.txt: band factors for a range of band limits and, for each rail,
  the bound factor x nominal in double precision with the single-precision readings just
  below, at and just above it.

    tools/make_number_tables.py           # rewrites both files
    tools/make_number_tables.py --check   # fails when the committed files are stale
"""

import argparse
import os
import struct
import sys
from fractions import Fraction

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
READINGS = os.path.join(ROOT, "tests", "data", "readings.txt")
BOUNDS = os.path.join(ROOT, "tests", "data", "alarm-bounds.txt")

DOUBLE = (53, -1074)  # significand digits, exponent of the smallest subnormal's bit
SINGLE = (24, -149)


def rounded(value, fmt):
    """The value rounded once to the format: nearest, ties to even (no overflow here)."""
    digits, min_exponent = fmt
    if value == 0:
        return Fraction(0)
    sign = -1 if value < 0 else 1
    magnitude = abs(value)
    top = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    if Fraction(2) ** top > magnitude:
        top -= 1
    lowest = max(top - digits + 1, min_exponent)
    scaled = magnitude / Fraction(2) ** lowest
    whole = scaled.numerator // scaled.denominator
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return sign * whole * Fraction(2) ** lowest


def to_double(value):
    return rounded(value, DOUBLE)


def to_single(value):
    return rounded(value, SINGLE)


def double_bits(value):
    assert to_double(value) == value
    return struct.unpack("<Q", struct.pack("<d", float(value)))[0]


def single_bits(value):
    assert to_single(value) == value
    return struct.unpack("<I", struct.pack("<f", float(value)))[0]


def single_from_bits(bits):
    return Fraction(struct.unpack("<f", struct.pack("<I", bits))[0])


def text(value):
    """The display text, "%5.2f", blanks written as "_" so that the columns stay words."""
    return ("%5.2f" % float(value)).replace(" ", "_")


INPUT_OFFSET = to_single(Fraction("5.32"))
VOLTS_PER_COUNT = to_single(Fraction("0.009512938"))
R1, R2, R3, R4 = (to_single(Fraction(r)) for r in ("33", "7.5", "15", "4.7"))
NOMINALS = [to_double(Fraction(n)) for n in ("2.5", "3.3", "5.0", "12.0")]
HUNDREDTH = to_single(Fraction("0.01"))


def divider_volts(raw, a, b):
    s = to_double(a + b)
    t = to_double(raw + INPUT_OFFSET)
    u = to_double(s * t)
    v = to_double(u / a)
    return to_double(v * VOLTS_PER_COUNT)


def readings_table():
    lines = [
        "# Made by tools/make_number_tables.py; do not edit.",
        "# Board: R1 = 33, R2 = 7.5, R3 = 15, R4 = 4.7 (single precision).",
        "# byte, then the bit patterns of the double readings VCore, 2.5 V, 3.3 V, 5 V, 12 V;",
        "# the single-precision bit patterns of the 2.5 V, 3.3 V, 5 V and 12 V readings; the",
        "# \"%5.2f\" texts of the five doubles, then of the four singles (_ stands for a blank).",
    ]
    for byte in range(256):
        core_raw = byte + 256 if byte <= 64 else byte
        volts = [
            divider_volts(core_raw, 4, 1),
            divider_volts(byte, 4, 1),
            divider_volts(byte, 3, 2),
            divider_volts(byte, R4, R3),
            divider_volts(byte, R2, R1),
        ]
        rails = [to_single(v) for v in volts[1:]]
        columns = ["%d" % byte]
        columns += ["%016x" % double_bits(v) for v in volts]
        columns += ["%08x" % single_bits(v) for v in rails]
        columns += [text(v) for v in volts] + [text(v) for v in rails]
        lines.append(" ".join(columns))
    return "\n".join(lines) + "\n"


def neighbours(bound):
    """Bit patterns of the floats just below, equal to (or -) and just above the bound."""
    nearest = to_single(bound)
    bits = single_bits(nearest)
    def step(b, up):  # the next float up or down from the one with bits b (b is not -0)
        if b == 0:
            return 0x00000001 if up else 0x80000001
        if b & 0x80000000:
            return b - 1 if up else b + 1
        return b + 1 if up else b - 1
    if nearest == bound:
        return step(bits, False), "%08x" % bits, step(bits, True)
    if nearest < bound:
        return bits, "-", step(bits, True)
    return step(bits, False), "-", bits


def bounds_table():
    limits = list(range(0, 301)) + [999, 1000, 99999999, 1834308941, 2460658355,
                                     3668617882, 4071271091, 4294967295]
    lines = [
        "# Made by tools/make_number_tables.py; do not edit.",
        "# limit, the bit pattern of its band factor (limit x 0.01f rounded once to single",
        "# precision), then for the 2.5 V, 3.3 V, 5 V and 12 V rails: the bound factor x nominal",
        "# in double precision, and the single-precision readings just below it, equal to it",
        "# (- when there is none) and just above it.",
    ]
    for limit in limits:
        factor = to_single(limit * HUNDREDTH)
        columns = ["%d" % limit, "%08x" % single_bits(factor)]
        for nominal in NOMINALS:
            bound = to_double(factor * nominal)
            below, at, above = neighbours(bound)
            assert single_from_bits(below) < bound < single_from_bits(above)
            columns += ["%016x" % double_bits(bound), "%08x" % below, at, "%08x" % above]
        lines.append(" ".join(columns))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail when the files are stale")
    args = parser.parse_args()
    # The documented widened constants.
    assert float(INPUT_OFFSET) == 5.320000171661377
    assert float(VOLTS_PER_COUNT) == 0.009512937627732754
    stale = []
    for path, contents in ((READINGS, readings_table()), (BOUNDS, bounds_table())):
        if args.check:
            with open(path) as existing:
                if existing.read() != contents:
                    stale.append(path)
        else:
            with open(path, "w") as out:
                out.write(contents)
    if stale:
        print("stale, run tools/make_number_tables.py:", *stale, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
