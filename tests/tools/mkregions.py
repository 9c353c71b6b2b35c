#!/usr/bin/env python3
"""The title-screen test discs of the other-edition substitutions, made at
build time (never committed).

  mkregions.py OUTDIR BOOT_EXE

makes, each booting BOOT_EXE under its edition's boot-file name:

  OUTDIR/eu/title.cue/.bin   European game disc, one raw data track holding
      ETC/ZELT1E.FBD
  OUTDIR/us/title.cue/.bin   US disc, raw data track holding ETC/ZELT1A.FBD,
      then one CD audio track (1 s of sox tones): without music the other
      disc is not taken
  OUTDIR/ZELT1E.FBD, OUTDIR/ZELT1A.FBD   the two pictures, for the test

Both pictures: rectangle 1 is 256 x 64 pixels at (512, 256) in video memory,
rectangle 2 is 256 wide at (512, 320), 8 rows on the European file and 16 on
the US one. The European pixels are a gradient of the position; every US
pixel is the European one with bits 0x56B5 flipped, so no pixel is the same
in both.
"""
import os
import shutil
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mkdisc  # noqa: E402

X, Y, W, H = 512, 256, 256, 64


def pixel(x, y):
    return ((x * 3 + y * 5) & 31) | (y & 31) << 5 | ((x >> 3) & 31) << 10


def fbd(h2, flip):
    head = struct.pack("<2s9H", b"FB", 1, X, Y, W, H, X, Y + H, W, h2)
    px = [pixel(x, y) ^ flip for y in range(H) for x in range(W)]
    px += [pixel(x, 100 + y) ^ flip for y in range(h2) for x in range(W)]
    return head + struct.pack("<%dH" % len(px), *px)


def disc(outdir, boot, files, audio):
    files = dict(files)
    files["SYSTEM.CNF"] = mkdisc.system_cnf(boot)
    os.makedirs(outdir)
    iso = os.path.join(outdir, "title.iso")
    mkdisc.make_iso(iso, files)
    raw = mkdisc.iso_to_raw(iso)
    os.remove(iso)
    cue = 'FILE "title.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n'
    if audio:
        cue += "  TRACK 02 AUDIO\n    INDEX 01 %s\n" % mkdisc.msf(len(raw) // 2352)
        raw += mkdisc.tone(1)
    mkdisc.write(os.path.join(outdir, "title.bin"), raw)
    mkdisc.write(os.path.join(outdir, "title.cue"), cue, "w")


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    out, exe = argv[1], open(argv[2], "rb").read()
    if os.path.isdir(out):
        shutil.rmtree(out)
    eu, us = fbd(8, 0), fbd(16, 0x56B5)
    disc(os.path.join(out, "eu"), "SCES_582.37", {"SCES_582.37": exe, "ETC/ZELT1E.FBD": eu}, False)
    disc(os.path.join(out, "us"), "SCUS_678.13", {"SCUS_678.13": exe, "ETC/ZELT1A.FBD": us}, True)
    mkdisc.write(os.path.join(out, "ZELT1E.FBD"), eu)
    mkdisc.write(os.path.join(out, "ZELT1A.FBD"), us)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
