#!/usr/bin/env bash
# Whole-program headless runs of the device test ROMs: the notes of the sound
# ROM heard in --wav (frequency, length, loudness, with sox), the pad ROM's
# polls following --press (it leaves them in a memory-card frame), the card
# ROM changing exactly the card-file frames it writes, and the movie ROM's
# decoded picture in a --shot.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
roms=$build/tests/guest
source "$(dirname "$0")/lib/common.sh"
zel_scratch zeldevs
cd "$t"
zel_start_disc disc.iso

# Two notes of 25 frames (22,050 samples at 50 frames a second), 10 frames
# apart: a 1,575 Hz square at half scale, then 787.5 Hz at a quarter.
"$prog" disc.iso --bios "$roms/devs_spu.rom" --headless 100 --wav notes.wav >spu.out 2>&1 || fail "son : $(cat spu.out)"
python3 - <<'PY' || fail "en-tête du WAV"
import struct, sys
d = open("notes.wav", "rb").read()
h = struct.unpack("<4sI4s4sIHHIIHH4sI", d[:44])
want = (b"RIFF", len(d) - 8, b"WAVE", b"fmt ", 16, 1, 2, 44100, 176400, 4, 16, b"data", len(d) - 44)
sys.exit(0 if h == want and len(d) > 44 + 4 * 44100 else 1)
PY
sox notes.wav part.wav silence 1 0.01 1% 1 0.1 1% : newfile : restart || fail "sox silence"
check_note() {  # FILE HZ PEAK
  sox "$1" one.wav reverse silence 1 0.0005 1% reverse
  local n hz peak
  n=$(soxi -s one.wav)
  hz=$(sox one.wav -n remix 1 sinc -$(($2 * 3 / 2)) stat 2>&1 | awk '/Rough/ {print $3}')
  peak=$(sox one.wav -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
  python3 - "$n" "$hz" "$peak" "$2" "$3" <<'PY' || fail "note $1 : $n échantillons, $hz Hz, crête $peak"
import sys
n, hz, peak, want_hz, want_peak = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
sys.exit(0 if abs(n - 22050) <= 40 and abs(hz - want_hz) <= want_hz * 0.01 and abs(peak - want_peak) < 0.01 else 1)
PY
}
[ -s part001.wav ] && [ -s part002.wav ] || fail "deux notes attendues"
[ "$(soxi -s part003.wav 2>/dev/null || echo 0)" = 0 ] || fail "une troisième note"
check_note part001.wav 1575 0.5
check_note part002.wav 787 0.25

# The pad ROM polls once a frame; poll k sees the pad of frame k + 2.
"$prog" disc.iso --bios "$roms/devs_pad.rom" --card pad.mcd --headless 80 \
  --press 10-12:CROSS --press 20:START+L1 >pad.out 2>&1 || fail "manette : $(cat pad.out)"
python3 - <<'PY' || fail "manette : appuis relevés autrement"
import sys
d = open("pad.mcd", "rb").read()
got = {i: d[128 * 0x40 + 2 * i] | d[128 * 0x40 + 2 * i + 1] << 8 for i in range(60)}
want = {i: 0 for i in range(60)}
for f in (10, 11, 12):
    want[f - 2] = 1 << 14
want[18] = (1 << 3) | (1 << 10)
sys.exit(0 if got == want else 1)
PY

# The card ROM writes frames 0x80, 0x81 and 0x3FF of a fresh card; refused
# writes leave the file alone.
"$prog" disc.iso --bios "$roms/devs_card.rom" --card card.mcd --headless 20 >card.out 2>&1 || fail "carte : $(cat card.out)"
python3 - <<'PY' || fail "carte : fichier différent de l'attendu"
import sys
card = bytearray(131072)
def frame(f, data):
    data = bytes(data[:127])
    x = 0
    for b in data:
        x ^= b
    card[128 * f:128 * f + 128] = data + bytes([x])
frame(0, b"MC" + bytes(125))
frame(63, b"MC" + bytes(125))
for f in range(1, 16):
    frame(f, bytes([0xA0]) + bytes(7) + b"\xff\xff" + bytes(117))
for f in range(16, 36):
    frame(f, b"\xff" * 4 + bytes(4) + b"\xff\xff" + bytes(117))
for f in (0x80, 0x81, 0x3FF):
    card[128 * f:128 * f + 128] = bytes((f * 7 + i * 3 + 1) & 0xFF for i in range(128))
sys.exit(0 if open("card.mcd", "rb").read() == bytes(card) else 1)
PY
# The movie ROM shows its 48 x 32 picture at the top left of a black screen.
"$prog" disc.iso --bios "$roms/devs_mdec.rom" --headless 10 --shot 5:movie.png >movie.out 2>&1 || fail "film : $(cat movie.out)"
zel_py - "$roms/devs_mdec_picture.rgb" <<'PY' || fail "film : image différente de l'originale"
import sys
from png import rows
w, h, r = rows("movie.png")  # 8-bit RGB or it fails
if w < 64 or h < 40:
    sys.exit(1)
orig = open(sys.argv[1], "rb").read()
px = lambda x, y: r[y][3 * x:3 * x + 3]
worst = max(abs(a - b) for y in range(32) for x in range(48) for a, b in zip(px(x, y), orig[3 * (48 * y + x):]))
black = all(px(x, y) == b"\0\0\0" for y in range(40) for x in range(48, 64)) and all(px(x, 35) == b"\0\0\0" for x in range(48))
sys.exit(0 if worst <= 24 and black else 1)
PY
echo ok
