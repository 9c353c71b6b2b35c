#!/usr/bin/env python3
"""Writes compressed streams made by the real encoders (zlib, liblzma through
Python and the xz command, the flac command) and the bytes each must decode
to, for the decoder tests. Usage: codec_fixtures.py OUTDIR

OUTDIR/manifest.txt lists one case a line:
    name codec size ok
codec is inflate, lzma or flac; size is the output size in bytes (flac: 4
bytes a stereo sample); ok is 1 when the stream must decode to name.out and 0
when it must be refused. The stream is name.in.
"""
import lzma
import math
import os
import random
import struct
import subprocess
import sys
import zlib

OUT = sys.argv[1]
os.makedirs(OUT, exist_ok=True)
cases = []


def emit(name, codec, stream, expected, ok=1, size=None):
    with open(os.path.join(OUT, name + ".in"), "wb") as f:
        f.write(stream)
    with open(os.path.join(OUT, name + ".out"), "wb") as f:
        f.write(expected)
    cases.append("%s %s %d %d" % (name, codec, len(expected) if size is None else size, ok))


def text(n):
    words = ("le disque tourne et la piste de donnees suit la piste audio ; "
             "chaque secteur porte deux mille trois cent cinquante-deux octets ").split()
    r = random.Random(n)
    out = bytearray()
    while len(out) < n:
        out += (" ".join(r.choice(words) for _ in range(r.randint(3, 12))) + ".\n").encode()
    return bytes(out[:n])


def noise(n, seed=1):
    return random.Random(seed).randbytes(n)


def sectors(n):
    # Mostly zero sectors with headers and some text, like a data track.
    out = bytearray()
    i = 0
    while len(out) < n:
        s = bytearray(2352)
        s[0:12] = b"\x00" + b"\xff" * 10 + b"\x00"
        s[12:16] = bytes([0, 2, i % 75, 2])
        if i % 3:
            s[24:24 + 600] = text(600 + i)[:600]
        out += s
        i += 1
    return bytes(out[:n])


# Deflate: every block type, strategies and levels, odd sizes.
data_sets = {
    "text": text(18816),
    "noise": noise(18816),
    "silence": bytes(18816),
    "sectors": sectors(156672),
    "odd1": b"A",
    "odd2351": text(2351),
    "odd65537": noise(30000, 7) + bytes(35537),
}
strategies = {"def": zlib.Z_DEFAULT_STRATEGY, "fixed": zlib.Z_FIXED, "huff": zlib.Z_HUFFMAN_ONLY,
              "rle": zlib.Z_RLE, "filt": zlib.Z_FILTERED}
for dname, data in data_sets.items():
    for level in (0, 1, 6, 9):
        c = zlib.compressobj(level, zlib.DEFLATED, -15, 9, zlib.Z_DEFAULT_STRATEGY)
        emit("z_%s_l%d" % (dname, level), "inflate", c.compress(data) + c.flush(), data)
    for sname, strat in strategies.items():
        if sname == "def":
            continue
        c = zlib.compressobj(6, zlib.DEFLATED, -15, 9, strat)
        emit("z_%s_%s" % (dname, sname), "inflate", c.compress(data) + c.flush(), data)
# A stream flushed in pieces: several blocks, empty stored blocks between.
data = data_sets["sectors"]
c = zlib.compressobj(6, zlib.DEFLATED, -15)
z = b""
for i in range(0, len(data), 5000):
    z += c.compress(data[i:i + 5000]) + c.flush(zlib.Z_SYNC_FLUSH if i % 2 else zlib.Z_FULL_FLUSH)
emit("z_sectors_flushed", "inflate", z + c.flush(), data)
# A cut stream must not decode.
good = zlib.compressobj(9, zlib.DEFLATED, -15)
z = good.compress(data_sets["text"]) + good.flush()
emit("z_text_cut", "inflate", z[:len(z) // 2], data_sets["text"], ok=0)


# LZMA: Python's liblzma binding and the xz command, presets and odd sizes.
def lz(data, preset, dict_size=1 << 20):
    f = [{"id": lzma.FILTER_LZMA1, "preset": preset, "lc": 3, "lp": 0, "pb": 2, "dict_size": dict_size}]
    return lzma.compress(data, format=lzma.FORMAT_RAW, filters=f)


for dname, data in data_sets.items():
    for preset in (0, 6, 9 | lzma.PRESET_EXTREME):
        emit("lz_%s_p%d" % (dname, preset & 15), "lzma", lz(data, preset), data)
for dname in ("text", "sectors", "odd2351"):
    data = data_sets[dname]
    xz = subprocess.run(["xz", "--format=raw", "--lzma1=preset=6,lc=3,lp=0,pb=2", "-c"],
                        input=data, stdout=subprocess.PIPE, check=True).stdout
    emit("lz_%s_xz" % dname, "lzma", xz, data)
# Trailing bytes after the data, and a stream asked for fewer bytes than it holds.
data = data_sets["text"]
emit("lz_text_trailing", "lzma", lz(data, 6) + noise(300, 3), data)
emit("lz_text_prefix", "lzma", lz(data, 6), data[:5000])
s = lz(data, 6)
emit("lz_text_cut", "lzma", s[:len(s) // 3], data, ok=0)


# FLAC: frames of the flac command, stripped of the stream marker and
# metadata, for 16-bit big-endian samples as CD images store them.
def flac_frames(pcm, channels=2, bps=16, options=()):
    enc = subprocess.run(["flac", "--silent", "--force-raw-format", "--endian=big", "--sign=signed",
                          "--channels=%d" % channels, "--bps=%d" % bps, "--sample-rate=44100",
                          "--no-padding", "--no-seektable", "--lax", "-c", *options, "-"],
                         input=pcm, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
    assert enc[:4] == b"fLaC"
    at = 4
    while True:
        hdr = enc[at]
        size = int.from_bytes(enc[at + 1:at + 4], "big")
        at += 4 + size
        if hdr & 0x80:
            return enc[at:]


def stereo(samples):
    return b"".join(struct.pack(">hh", l, r) for l, r in samples)


def sine(n, amp=12000, wasted=0):
    out = []
    for i in range(n):
        l = int(amp * math.sin(i * 0.031) + 900 * math.sin(i * 0.47))
        r = int(l * 0.8 + 300 * math.sin(i * 0.013))
        out.append(((l >> wasted) << wasted, (r >> wasted) << wasted))
    return out


rng = random.Random(5)
audio = {
    "sine": stereo(sine(4704)),
    "noise": stereo([(rng.randint(-32768, 32767), rng.randint(-32768, 32767)) for _ in range(4704)]),
    "silence": bytes(4704 * 4),
    "wasted": stereo(sine(4704, wasted=3)),
    "loud": stereo([(32767 if (i // 50) % 2 else -32768, -32768 if (i // 70) % 2 else 32767)
                    for i in range(4704)]),
}
for aname, pcm in audio.items():
    for opts in (("-0",), ("-0", "-b", "4704"), ("-2",), ("-5", "-b", "1152"), ("-8", "-b", "4608"),
                 ("-8", "-b", "588", "-m")):
        tag = "".join(o.strip("-") for o in opts)
        emit("fl_%s_%s" % (aname, tag), "flac", flac_frames(pcm, options=opts), pcm)
# The same audio as independent channels and with mid/side decorrelation.
pcm = audio["sine"]
emit("fl_sine_lr", "flac", flac_frames(pcm, options=("-8", "--no-mid-side", "-b", "1152")), pcm)
emit("fl_sine_ms", "flac", flac_frames(pcm, options=("-8", "-m", "-b", "1152")), pcm)
# More samples in the stream than asked for; a short last frame; odd counts.
emit("fl_sine_prefix", "flac", flac_frames(pcm, options=("-5",)), pcm[:4 * 1000])
emit("fl_sine_odd", "flac", flac_frames(pcm[:4 * 1177], options=("-5", "-b", "576")), pcm[:4 * 1177])
emit("fl_sine_one", "flac", flac_frames(pcm[:4], options=("-0",)), pcm[:4])
s = flac_frames(pcm, options=("-5",))
emit("fl_sine_cut", "flac", s[:len(s) // 2], pcm, ok=0)
# Mono: each sample goes to both sides.
mono = b"".join(struct.pack(">h", int(9000 * math.sin(i * 0.02))) for i in range(2000))
emit("fl_mono", "flac", flac_frames(mono, channels=1, options=("-5",)),
     b"".join(mono[i:i + 2] * 2 for i in range(0, len(mono), 2)))
# 24-bit samples keep their low 16 bits.
s24 = [(int(3e6 * math.sin(i * 0.01)), int(-2e6 * math.sin(i * 0.017))) for i in range(3000)]
pcm24 = b"".join(l.to_bytes(3, "big", signed=True) + r.to_bytes(3, "big", signed=True) for l, r in s24)
emit("fl_24bit", "flac", flac_frames(pcm24, bps=24, options=("-5",)),
     b"".join(struct.pack(">HH", l & 0xFFFF, r & 0xFFFF) for l, r in s24))
# Three channels are refused.
pcm3 = b"".join(struct.pack(">hhh", i, -i, i // 2) for i in range(1152))
emit("fl_three", "flac", flac_frames(pcm3, channels=3, options=("-0",)), bytes(1152 * 4), ok=0)

with open(os.path.join(OUT, "manifest.txt"), "w") as f:
    f.write("\n".join(cases) + "\n")
