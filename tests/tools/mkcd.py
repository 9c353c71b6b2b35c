#!/usr/bin/env python3
"""The CD drive's test discs, made at build time (never committed).

  mkcd.py OUTDIR BOOT_EXE

makes, each booting BOOT_EXE under the boot-file name of its edition and
holding DATA/CHECK.BIN (byte i = (31 i + (i >> 8)) & 255, 10,000 bytes):

  OUTDIR/pair/Brivanta 2 (Europe).cue/.bin   European boot name, XA sectors in
      XA/MUSIC.XA, CD audio tracks 2..14 (sox sines; track 2 has a 150-sector
      pregap and is 600 sectors of 440 Hz at half scale, tracks 3..14 are 75
      sectors of 300 + 50 t Hz at 0.3)
  OUTDIR/pair/BRIVANTA2 (USA).cue/.bin       US boot name, tracks 2..15 (track 2:
      600 sectors of 440 Hz at 0.3, the others 75 sectors of 330 + 50 t Hz)
  OUTDIR/jp/jp.iso                           Japanese boot name, data only

XA/MUSIC.XA: sectors 0-7 file 1 channel 0, mono 18,900 Hz 4-bit, a 1,000 Hz
sine at half scale; sectors 8-15 file 1 channel 1, stereo 37,800 Hz 4-bit,
500 Hz left and 1,500 Hz right at 0.4.
"""
import math
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ecma130  # noqa: E402
import mkdisc  # noqa: E402


def pattern(n):
    return bytes(((i * 31 + (i >> 8)) & 0xFF) for i in range(n))


def sine(sectors, freq, vol):
    r = subprocess.run(["sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-L", "-t", "raw",
                        "-", "synth", "%g" % (sectors / 75.0), "sine", str(freq), "vol", str(vol)],
                       check=True, stdout=subprocess.PIPE)
    assert len(r.stdout) == sectors * 2352
    return r.stdout


# ---------------------------------------------------------------- XA-ADPCM

K0 = (0, 60, 115, 98)
K1 = (0, 0, -52, -55)


def clamp16(v):
    return -32768 if v < -32768 else 32767 if v > 32767 else v


def encode_unit(samples, hist):
    """Best (filter, shift) for 28 samples by trying them all; gives the
    parameter byte, the 28 nibbles and the new history."""
    best = None
    for f in range(4):
        for sh in range(13):
            o, p = hist
            nibs, err = [], 0
            for x in samples:
                pred = (o * K0[f] + p * K1[f] + 32) >> 6
                n = int(round((x - pred) * (1 << sh) / 4096.0))
                n = max(-8, min(7, n))
                v = ((n << 12) & 0xFFFF)
                v = (v - 0x10000 if v & 0x8000 else v) >> sh
                s = clamp16(v + pred)
                err += (s - x) ** 2
                nibs.append(n & 15)
                p, o = o, s
            if best is None or err < best[0]:
                best = (err, (f << 4) | sh, nibs, (o, p))
    return best[1], best[2], best[3]


def xa_sector_data(chans, hist):
    """18 sound groups of 4-bit units: chans is one list of 4,032 samples
    (mono) or two of 2,016 (stereo); hist holds each channel's history."""
    out = bytearray()
    pos = [0, 0]
    stereo = len(chans) == 2
    for _ in range(18):
        params = [0] * 8
        words = bytearray(112)
        for u in range(8):
            ch = u & 1 if stereo else 0
            smp = chans[ch][pos[ch]:pos[ch] + 28]
            pos[ch] += 28
            prm, nibs, hist[ch] = encode_unit(smp, hist[ch])
            params[u] = prm
            for l in range(28):
                b = 4 * l + (u >> 1)
                words[b] |= nibs[l] << (4 if u & 1 else 0)
        g = bytes(params[0:4]) + bytes(params) + bytes(params[4:8]) + bytes(words)
        out += g
    return bytes(out) + bytes(20)


def form2_sector(lba, sub, user2324):
    sec = bytearray(2352)
    sec[0:12] = b"\x00" + b"\xff" * 10 + b"\x00"
    sec[12:15] = bytes(ecma130.msf(lba))
    sec[15] = 2
    sec[16:20] = bytes(sub)
    sec[20:24] = bytes(sub)
    sec[24:2348] = user2324
    sec[2348:2352] = struct.pack("<I", ecma130.edc(bytes(sec[16:2348])))
    return bytes(sec)


def xa_sectors(first_lba):
    secs = []
    hist = [(0, 0), (0, 0)]
    t = 0
    for k in range(8):
        smp = [int(round(16383 * math.sin(2 * math.pi * 1000 * (t + i) / 18900.0))) for i in range(4032)]
        t += 4032
        secs.append(form2_sector(first_lba + k, (1, 0, 0x64, 0x04), xa_sector_data([smp], hist)))
    hist = [(0, 0), (0, 0)]
    t = 0
    for k in range(8):
        left = [int(round(13107 * math.sin(2 * math.pi * 500 * (t + i) / 37800.0))) for i in range(2016)]
        right = [int(round(13107 * math.sin(2 * math.pi * 1500 * (t + i) / 37800.0))) for i in range(2016)]
        t += 2016
        secs.append(form2_sector(first_lba + 8 + k, (1, 1, 0x64, 0x01), xa_sector_data([left, right], hist)))
    return secs


# ---------------------------------------------------------------- discs


def iso_extent(iso, path):
    """First logical sector of a file of the ISO (path like XA/MUSIC.XA)."""
    def rd(n):
        return iso[n * 2048:(n + 1) * 2048]
    pvd = rd(16)
    ext, size = struct.unpack_from("<I", pvd, 158)[0], struct.unpack_from("<I", pvd, 166)[0]
    for comp in path.split("/"):
        found = None
        for s in range((size + 2047) // 2048):
            sec = rd(ext + s)
            o = 0
            while o < 2048 and sec[o]:
                nl = sec[o + 32]
                name = sec[o + 33:o + 33 + nl].decode("latin-1").split(";")[0]
                if name == comp:
                    found = struct.unpack_from("<I", sec, o + 2)[0], struct.unpack_from("<I", sec, o + 10)[0]
                o += sec[o]
        ext, size = found
    return ext


def make_disc(outdir, name, boot_name, exe, tracks=(), xa=False, iso_only=False):
    files = {
        "SYSTEM.CNF": mkdisc.system_cnf(boot_name),
        boot_name: exe,
        "DATA/CHECK.BIN": pattern(10000),
    }
    if xa:
        files["XA/MUSIC.XA"] = bytes(16 * 2048)
    os.makedirs(outdir, exist_ok=True)
    iso_path = os.path.join(outdir, name + ".iso")
    mkdisc.make_iso(iso_path, files)
    if iso_only:
        return
    iso = open(iso_path, "rb").read()
    raw = bytearray(mkdisc.iso_to_raw(iso_path))
    os.remove(iso_path)
    if xa:
        first = iso_extent(iso, "XA/MUSIC.XA")
        for k, sec in enumerate(xa_sectors(first + 150)):
            raw[(first + k) * 2352:(first + k + 1) * 2352] = sec
    cue = 'FILE "%s.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n' % name
    at = len(raw) // 2352
    for t, (pregap, sectors, freq, vol) in enumerate(tracks, start=2):
        cue += "  TRACK %02d AUDIO\n" % t
        if pregap:
            cue += "    INDEX 00 %s\n" % mkdisc.msf(at)
            raw += bytes(pregap * 2352)
            at += pregap
        cue += "    INDEX 01 %s\n" % mkdisc.msf(at)
        raw += sine(sectors, freq, vol)
        at += sectors
    mkdisc.write(os.path.join(outdir, name + ".bin"), bytes(raw))
    mkdisc.write(os.path.join(outdir, name + ".cue"), cue, "w")


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    out, exe = argv[1], open(argv[2], "rb").read()
    if os.path.isdir(out):
        shutil.rmtree(out)
    eu = [(150, 600, 440, 0.5)] + [(0, 75, 300 + 50 * t, 0.3) for t in range(3, 15)]
    us = [(0, 600, 440, 0.3)] + [(0, 75, 330 + 50 * t, 0.3) for t in range(3, 16)]
    make_disc(os.path.join(out, "pair"), "Brivanta 2 (Europe)", "SCES_582.37", exe, eu, xa=True)
    make_disc(os.path.join(out, "pair"), "BRIVANTA2 (USA)", "SCUS_678.13", exe, us)
    make_disc(os.path.join(out, "jp"), "jp", "SLPS_123.45", exe, iso_only=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
