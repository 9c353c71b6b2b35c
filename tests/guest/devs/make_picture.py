#!/usr/bin/env python3
"""Encodes a small test picture (48 x 32, six macroblocks, column by column)
into the movie decoder's run-length format, with its quantisation tables and
IDCT matrix, as a C source for the MDEC test ROM; also writes the original
picture (RGB bytes, row by row) for the host test to compare against.

usage: make_picture.py OUT.c OUT.rgb"""
import math
import sys

W, H = 48, 32
Q = 2  # quantiser scale of every block

ZIGZAG = [0, 1, 5, 6, 14, 15, 27, 28, 2, 4, 7, 13, 16, 26, 29, 42,
          3, 8, 12, 17, 25, 30, 41, 43, 9, 11, 18, 24, 31, 40, 44, 53,
          10, 19, 23, 32, 39, 45, 52, 54, 20, 22, 33, 38, 46, 51, 55, 60,
          21, 34, 37, 47, 50, 56, 59, 61, 35, 36, 48, 49, 57, 58, 62, 63]
IQ_Y = [2] + [2 + k // 8 for k in range(1, 64)]
IQ_UV = [2] + [3 + k // 6 for k in range(1, 64)]


def alpha(m):
    return math.sqrt(1 / 8) if m == 0 else 0.5


IDCT = [round(alpha(m) * math.cos((2 * j + 1) * m * math.pi / 16) * 65536)
        for m in range(8) for j in range(8)]


def picture():
    px = []
    for y in range(H):
        for x in range(W):
            r = 40 + 4 * x
            g = 30 + 5 * y
            b = 200 - 2 * x - y
            # a soft yellow spot: smooth, so the 2 x 2 shared chroma stays close
            w = math.exp(-((x - 30) ** 2 + (y - 14) ** 2) / 150)
            r, g, b = (round(c * (1 - w) + s * w) for c, s in ((r, 230), (g, 200), (b, 40)))
            px.append((min(r, 255), min(g, 255), max(b, 0)))
    return px


def fdct(block):
    out = [0.0] * 64
    for v in range(8):
        for u in range(8):
            s = 0.0
            for y in range(8):
                for x in range(8):
                    s += block[8 * y + x] * math.cos((2 * x + 1) * u * math.pi / 16) * \
                        math.cos((2 * y + 1) * v * math.pi / 16)
            out[8 * v + u] = alpha(u) * alpha(v) * s
    return out


def encode(block, table):
    f = fdct(block)
    raster_of = [0] * 64
    for r, z in enumerate(ZIGZAG):
        raster_of[z] = r
    dc = max(-512, min(511, round(f[0] / table[0])))
    words = [(Q << 10) | (dc & 0x3FF)]
    run = 0
    for k in range(1, 64):
        v = max(-512, min(511, round(8 * f[raster_of[k]] / (Q * table[k]))))
        if v == 0:
            run += 1
            continue
        words.append((run << 10) | (v & 0x3FF))
        run = 0
    words.append(0xFE00)
    return words


def main():
    px = picture()
    Y = [0.299 * r + 0.587 * g + 0.114 * b for r, g, b in px]
    stream = []
    for mx in range(W // 16):
        for my in range(H // 16):
            cr, cb = [], []
            for cy in range(8):
                for cx in range(8):
                    rs = gs = bs = ys = 0.0
                    for dy in range(2):
                        for dx in range(2):
                            i = (my * 16 + 2 * cy + dy) * W + mx * 16 + 2 * cx + dx
                            rs += px[i][0]
                            bs += px[i][2]
                            ys += Y[i]
                    cr.append((rs - ys) / 4 / 1.402)
                    cb.append((bs - ys) / 4 / 1.772)
            stream += encode(cr, IQ_UV) + encode(cb, IQ_UV)
            for qy in range(2):
                for qx in range(2):
                    blk = [Y[(my * 16 + qy * 8 + y) * W + mx * 16 + qx * 8 + x] - 128
                           for y in range(8) for x in range(8)]
                    stream += encode(blk, IQ_Y)
    while len(stream) % 64:
        stream.append(0xFE00)  # whole DMA blocks of 32 words
    with open(sys.argv[1], "w") as c:
        c.write("/* Made by make_picture.py. */\n")
        c.write("const unsigned short mdec_stream[%d] = {%s};\n" % (len(stream), ", ".join(map(str, stream))))
        c.write("const unsigned mdec_stream_words = %d;\n" % (len(stream) // 2))
        c.write("const unsigned char mdec_iq_y[64] = {%s};\n" % ", ".join(map(str, IQ_Y)))
        c.write("const unsigned char mdec_iq_uv[64] = {%s};\n" % ", ".join(map(str, IQ_UV)))
        c.write("const short mdec_idct[64] = {%s};\n" % ", ".join(map(str, IDCT)))
    with open(sys.argv[2], "wb") as f:
        f.write(bytes(v for p in px for v in p))


main()
