#!/usr/bin/env python3
"""Writes a synthetic race panorama as a binary PPM: a sky graded towards the
horizon with a bright band, a wrapping ridge line with snowy tops and a dark
forest below, quantised to 5 bits per channel with a 4x4 ordered dither as
the console draws it. Usage: panorama.py out.ppm [width height]"""
import math
import sys

BAY = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def pixel(x, y, w, h):
    t = 2 * math.pi * x / w
    ridge = h * (0.45 + 0.12 * math.sin(t * 3) + 0.06 * math.sin(t * 7 + 1) + 0.03 * math.sin(t * 17))
    forest = h * (0.78 + 0.03 * math.sin(t * 11))
    if y < ridge:
        g = y / h
        sun = math.exp(-((x / w - 0.3) ** 2) * 80) * 0.15
        return (0.45 + 0.3 * g + sun, 0.6 + 0.25 * g + sun, 0.9 + 0.05 * g)
    if y < forest:
        d = (y - ridge) / max(1.0, forest - ridge)
        snow = d < 0.25 and math.sin(t * 3) > 0
        if snow:
            return (0.92, 0.93, 0.95)
        shade = 0.55 - 0.25 * d + 0.1 * math.sin(t * 40 + y * 0.3)
        return (shade * 0.8, shade * 0.85, shade)
    n = ((x * 7 + y * 13) % 5) / 5
    return (0.1 + 0.05 * n, 0.22 + 0.08 * n, 0.12)


def main():
    out = sys.argv[1]
    w = int(sys.argv[2]) if len(sys.argv) > 2 else 768
    h = int(sys.argv[3]) if len(sys.argv) > 3 else 256
    data = bytearray()
    for y in range(h):
        for x in range(w):
            d = (BAY[y & 3][x & 3] - 7.5) / 16
            for c in pixel(x, y, w, h):
                q = max(0, min(31, int(c * 31 + d + 0.5)))
                data.append((q << 3) | (q >> 2))
    with open(out, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(data)


main()
