#!/usr/bin/env python3
"""Small BIN/CUE discs for the CHD reader tests, and their CHD conversions.

    chd_discs.py OUTDIR [DISC_FIXTURES]

Writes OUTDIR/a.cue (one BIN: a data track, an audio track whose pregap is in
the file, an audio track with a PREGAP line), OUTDIR/b.cue (one BIN per
track), and for each disc D and codec C a CHD OUTDIR/D_C.chd with its frames
OUTDIR/D_C.frames (see mkchd.py). Also a_big.chd (27-frame hunks, so hunk
lengths take 3 bytes), a_chtr.chd (old track metadata), a_noself.chd and a_norle.chd.
With DISC_FIXTURES (the disc reader's test discs, mkdisc.py fixtures), also
OUTDIR/from/CASE_C.chd for each raw cue sheet CASE listed in FROM, each codec.
"""
import concurrent.futures
import math
import os
import random
import subprocess
import sys

OUT = sys.argv[1]
HERE = os.path.dirname(os.path.abspath(__file__))
os.makedirs(OUT, exist_ok=True)


def data_sectors(n, first_lba, seed):
    r = random.Random(seed)
    out = bytearray()
    for i in range(n):
        lba = first_lba + i
        s = bytearray(2352)
        s[0:12] = b"\x00" + b"\xff" * 10 + b"\x00"
        m, sec, f = lba // 4500, lba // 75 % 60, lba % 75
        s[12:16] = bytes([int(str(m), 16), int(str(sec), 16), int(str(f), 16), 2])
        s[16:24] = bytes([0, 0, 8, 0] * 2)
        kind = i % 5
        if kind == 1:
            s[24:2072] = r.randbytes(2048)
        elif kind == 2:
            s[24:2072] = (("secteur %d " % lba) * 200).encode()[:2048]
        elif kind == 3:
            s[2072:2352] = r.randbytes(280)
        out += s  # kind 0 and 4: empty user data, the same in many sectors
    return bytes(out)


def audio_sectors(n, freq, seed):
    r = random.Random(seed)
    out = bytearray()
    for i in range(n * 588):
        if (i // 4000) % 3 == 2:
            l = rr = 0  # silent stretches
        else:
            l = int(9000 * math.sin(i * freq) + r.randint(-40, 40))
            rr = int(7000 * math.sin(i * freq * 1.01))
        out += l.to_bytes(2, "little", signed=True) + rr.to_bytes(2, "little", signed=True)
    return bytes(out)


def msf(n):
    return "%02d:%02d:%02d" % (n // 4500, n // 75 % 60, n % 75)


# Disc a: one file. Track 2's pregap (150 sectors) is in the file; track 3's
# (PREGAP line) is not, and its length is odd.
t1 = data_sectors(303, 150, 1)
t2_pregap = bytes(150 * 2352)
t2 = audio_sectors(410, 0.02, 2)
# Track 3 repeats audio of track 2 from a hunk boundary (8-frame hunks: track
# 2 starts at frame 304), so the CHD holds runs of references to successive
# hunks.
t3 = t2[2 * 2352:335 * 2352]
with open(os.path.join(OUT, "a.bin"), "wb") as f:
    f.write(t1 + t2_pregap + t2 + t3)
with open(os.path.join(OUT, "a.cue"), "w") as f:
    f.write('FILE "a.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n'
            '  TRACK 02 AUDIO\n    INDEX 00 %s\n    INDEX 01 %s\n'
            '  TRACK 03 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 %s\n'
            % (msf(303), msf(453), msf(863)))

# Disc b: one file a track, pregap of track 2 at the start of its file.
b1 = data_sectors(200, 150, 4)
b2 = bytes(150 * 2352) + audio_sectors(250, 0.03, 5)
for name, data in (("b1.bin", b1), ("b2.bin", b2)):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
with open(os.path.join(OUT, "b.cue"), "w") as f:
    f.write('FILE "b1.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n'
            'FILE "b2.bin" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n')


def mkchd(cue, name, *opts):
    subprocess.run([sys.executable, os.path.join(HERE, "mkchd.py"), os.path.join(OUT, cue),
                    os.path.join(OUT, name + ".chd"), "--frames-out", os.path.join(OUT, name + ".frames"),
                    *opts], check=True)


CODECS = ("zl", "lz", "fl", "none", "mixed")
jobs = [(d + ".cue", "%s_%s" % (d, c), "--codec", c) for d in ("a", "b") for c in CODECS]
jobs += [("a.cue", "a_big", "--codec", "mixed", "--hunk-frames", "27"),
         ("a.cue", "a_chtr", "--codec", "zl", "--meta", "CHTR"),
         ("a.cue", "a_noself", "--codec", "mixed", "--no-self"),
         ("a.cue", "a_norle", "--codec", "zl", "--no-rle")]
# The disc reader's raw cue sheets: data and audio in one file, PREGAP
# lines, BINARY/MOTOROLA/WAVE files, a sheet naming "./Game.bin".
FROM = {"mixed": "mixed/mixed.cue", "pregap": "pregap/pregap.cue", "multi": "multi/multi.cue",
        "other": "other/sheet.cue"}
if len(sys.argv) > 2:
    os.makedirs(os.path.join(OUT, "from"), exist_ok=True)
    for case, cue in FROM.items():
        for c in CODECS:
            jobs.append((os.path.join(os.path.abspath(sys.argv[2]), cue), os.path.join("from", "%s_%s" % (case, c)), "--codec", c))
with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
    for f in [pool.submit(mkchd, *j) for j in jobs]:
        f.result()
