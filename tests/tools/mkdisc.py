#!/usr/bin/env python3
"""Test discs, made at build time (never committed).

  mkdisc.py disc OUTDIR NAME [--boot EXE[=DEST]] [--raw] [FILE[=DEST]]...
      OUTDIR/NAME.iso: an ISO 9660 image (genisoimage) holding the files,
      each at DEST inside the disc (a path such as DATA/LEVEL.BIN, upper
      case; default: the file's own name, upper-cased, at the root). With
      --boot, EXE is stored too and SYSTEM.CNF names it as the boot file.
      With --raw, also OUTDIR/NAME.bin and OUTDIR/NAME.cue: the same disc as
      raw mode 2 form 1 sectors with EDC/ECC, one data track.

  mkdisc.py fixtures OUTDIR
      the disc reader's own test discs (see make_fixtures).
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ecma130  # noqa: E402


def system_cnf(boot):
    return ("BOOT = cdrom:\\%s;1\r\nTCB = 4\r\nEVENT = 16\r\nSTACK = 801FFF00\r\n" % boot).encode()


def make_iso(out, files, last=()):
    """files: {disc path: bytes}; paths in `last` are laid out after all
    others (as a disc keeps its .DA files after the data)."""
    stage = tempfile.mkdtemp(prefix="zeldisc")
    try:
        root = os.path.join(stage, "root")
        os.makedirs(root)
        for dest, data in files.items():
            p = os.path.join(root, *dest.split("/"))
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, "wb") as f:
                f.write(data)
        sort = os.path.join(stage, "sort")
        with open(sort, "w") as f:
            for dest in last:
                f.write("%s -100\n" % os.path.join(root, *dest.split("/")))
        subprocess.run(["genisoimage", "-quiet", "-iso-level", "2", "-V", "ZELTEST", "-sort", sort,
                        "-o", out, root], check=True)
    finally:
        shutil.rmtree(stage)


def iso_to_raw(iso, first_lba=150):
    data = open(iso, "rb").read()
    out = bytearray()
    for i in range(len(data) // 2048):
        out += ecma130.form1_sector(first_lba + i, data[i * 2048:(i + 1) * 2048])
    return bytes(out)


def write(path, data, mode="wb"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(data)


def cmd_disc(argv):
    outdir, name = argv[0], argv[1]
    files, boot, raw = {}, None, False
    i = 2
    while i < len(argv):
        a = argv[i]
        if a == "--raw":
            raw = True
        elif a == "--boot":
            i += 1
            boot = argv[i]
        else:
            src, _, dest = a.partition("=")
            files[dest or os.path.basename(src).upper()] = open(src, "rb").read()
        i += 1
    if boot:
        src, _, dest = boot.partition("=")
        dest = dest or os.path.basename(src).upper()
        files[dest] = open(src, "rb").read()
        files["SYSTEM.CNF"] = system_cnf(dest.replace("/", "\\"))
    os.makedirs(outdir, exist_ok=True)
    iso = os.path.join(outdir, name + ".iso")
    make_iso(iso, files)
    if raw:
        write(os.path.join(outdir, name + ".bin"), iso_to_raw(iso))
        write(os.path.join(outdir, name + ".cue"),
              'FILE "%s.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n' % name, "w")


def tone(seconds):
    """Raw CD audio (44,100 Hz, 16-bit little-endian stereo) made by sox."""
    r = subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-L", "-t", "raw", "-",
                        "synth", str(seconds), "sine", "440", "sine", "660"], check=True, stdout=subprocess.PIPE)
    assert len(r.stdout) == seconds * 75 * 2352
    return r.stdout


def swap16(data):
    b = bytearray(data)
    b[0::2], b[1::2] = data[1::2], data[0::2]
    return bytes(b)


def wave(pcm):
    """A WAVE file with an odd-sized chunk before "data", so that the chunk
    walk and its padding byte are exercised."""
    fmt = (1).to_bytes(2, "little") + (2).to_bytes(2, "little") + \
        (44100).to_bytes(4, "little") + (176400).to_bytes(4, "little") + (4).to_bytes(2, "little") + \
        (16).to_bytes(2, "little")
    chunks = b"fmt " + len(fmt).to_bytes(4, "little") + fmt
    chunks += b"note" + (5).to_bytes(4, "little") + b"hello" + b"\0"
    chunks += b"data" + len(pcm).to_bytes(4, "little") + pcm
    return b"RIFF" + (4 + len(chunks)).to_bytes(4, "little") + b"WAVE" + chunks


def game_files():
    movie = bytearray()
    for k in range(6):
        sec = bytearray(2048)
        sec[0:4] = b"\x60\x01\x01\x80"
        sec[4:8] = k.to_bytes(4, "little")
        movie += sec
    return {
        "SYSTEM.CNF": system_cnf("SLUS_000.01"),
        "SLUS_000.01": bytes((i * 7) & 0xFF for i in range(5000)),
        "EMPTY.DAT": b"",
        "DATA/BIG.DAT": bytes((i * 13 + 1) & 0xFF for i in range(20000)),
        # Puts the .DA files past logical sector 150, where audio may start.
        "DATA/PAD.DAT": bytes(120 * 2048),
        "DATA/LEVEL1/LEVEL2/DEEP.DAT": b"deep" * 750,
        "MOV/INTRO.STR": bytes(movie),
        "MOV/VOICE.XA": bytes((i % 251) + 1 for i in range(3 * 2048)),
        "MOV/SILENT.XA": bytes(2 * 2048),
        "MUSIC/TRACK02.DA": b"\x11" * 4096,
        "MUSIC/TRACK03.DA": b"\x22" * 2048,
    }


def make_fixtures(out):
    """One folder per case, so the reader's search for cue sheets in an
    image's folder meets only the sheets of that case."""
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    # game: ISO with nested folders, movies, .DA files laid out last.
    iso = os.path.join(out, "iso", "game.iso")
    os.makedirs(os.path.dirname(iso))
    make_iso(iso, game_files(), last=("MUSIC/TRACK02.DA", "MUSIC/TRACK03.DA"))
    raw = iso_to_raw(iso)
    write(os.path.join(out, "bin", "game.bin"), raw)
    # An ISO with a same-stem cue sheet, and one whose sheet is broken.
    for case, sheet in (("stem", 'FILE "game.iso" BINARY\n  TRACK 01 MODE2/2048\n    INDEX 01 00:00:00\n'),
                        ("stembad", 'FILE "game.iso" BINARY\n  TRACK 00 MODE2/2048\n    INDEX 01 00:00:00\n')):
        os.makedirs(os.path.join(out, case))
        shutil.copy(iso, os.path.join(out, case, "game.iso"))
        write(os.path.join(out, case, "game.cue"), sheet, "w")
    # A data ISO with a CD audio track beside it.
    a1 = tone(1)
    os.makedirs(os.path.join(out, "isoaudio"))
    shutil.copy(iso, os.path.join(out, "isoaudio", "game.iso"))
    write(os.path.join(out, "isoaudio", "track2.bin"), a1)
    write(os.path.join(out, "isoaudio", "game.cue"),
          '\ufeffFILE "game.iso" BINARY\n  TRACK 01 MODE2/2048\n    INDEX 01 00:00:00\n'
          'FILE "track2.bin" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:00:30\n', "w")
    # A raw BIN found through another sheet of its folder.
    write(os.path.join(out, "other", "Game.bin"), raw)
    write(os.path.join(out, "other", "track2.bin"), a1)
    write(os.path.join(out, "other", "aaa.cue"), 'FILE "elsewhere.bin" BINARY\n  TRACK 01 MODE2/2352\n', "w")
    write(os.path.join(out, "other", "sheet.cue"),
          'REM made for the reader\nFILE "./Game.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n'
          'FILE "track2.bin" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n', "w")
    # One file: data, an audio track with its pregap in the file (INDEX 00),
    # an audio track without pregap.
    a2 = tone(2)
    nd = len(raw) // 2352
    write(os.path.join(out, "mixed", "mixed.bin"), raw + bytes(150 * 2352) + a2 + a1)
    write(os.path.join(out, "mixed", "mixed.cue"),
          'FILE "mixed.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n'
          '  TRACK 02 AUDIO\n    INDEX 00 %s\n    INDEX 01 %s\n'
          '  TRACK 03 AUDIO\n    INDEX 01 %s\n' % (msf(nd), msf(nd + 150), msf(nd + 300)), "w")
    # Several files: BINARY, MOTOROLA and WAVE audio tracks of one tone.
    write(os.path.join(out, "multi", "data.bin"), raw)
    write(os.path.join(out, "multi", "t2.bin"), a2)
    write(os.path.join(out, "multi", "t3.bin"), swap16(a2))
    write(os.path.join(out, "multi", "t4.wav"), wave(a2))
    write(os.path.join(out, "multi", "multi.cue"),
          'FILE "data.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n'
          'FILE "t2.bin" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n'
          'FILE "t3.bin" MOTOROLA\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n'
          'FILE "t4.wav" WAVE\n  TRACK 04 AUDIO\n    INDEX 01 00:00:00\n', "w")
    # A PREGAP that the file does not hold, before a track that starts in the
    # middle of the file.
    write(os.path.join(out, "pregap", "pregap.bin"), raw + a2)
    write(os.path.join(out, "pregap", "pregap.cue"),
          'FILE "pregap.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n'
          '  TRACK 02 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 %s\n' % msf(nd), "w")
    # What the several-file sheet describes, as one file: libcdio reads only
    # one-file sheets, so this is what its track list is taken from.
    n2 = len(a2) // 2352
    write(os.path.join(out, "multi", "flat", "flat.bin"), raw + a2 + a2 + a2)
    write(os.path.join(out, "multi", "flat", "flat.cue"),
          'FILE "flat.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n'
          '  TRACK 02 AUDIO\n    INDEX 01 %s\n  TRACK 03 AUDIO\n    INDEX 01 %s\n'
          '  TRACK 04 AUDIO\n    INDEX 01 %s\n' % (msf(nd), msf(nd + n2), msf(nd + 2 * n2)), "w")

def msf(n):
    return "%02d:%02d:%02d" % (n // 4500, n // 75 % 60, n % 75)


def main(argv):
    if len(argv) >= 3 and argv[1] == "fixtures":
        make_fixtures(argv[2])
    elif len(argv) >= 4 and argv[1] == "disc":
        cmd_disc(argv[2:])
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
