#!/usr/bin/env bash
# The recorder on the sound ROM (its notes play in the recorded stretch) at both video standards: 60 pictures a
# second whatever the emulated rate, a video file of exactly that many
# pictures, and the sound of the same frames as --wav gives it.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/devs_spu.rom
disc_course=$build/tests/discs/shell_boot/shell_boot.iso
source "$(dirname "$0")/lib/common.sh"
zel_scratch zelrecord
cd "$t"

check() {  # check BOOT EXPECTED_PICTURES
  local d
  d=$(mktemp -d "$t/isoXXXXXX")
  printf 'BOOT = cdrom:\\%s;1\r\n' "$1" >"$d/SYSTEM.CNF"
  genisoimage -quiet -o "$1.iso" "$d" || fail "genisoimage"
  mkdir -p "rec_$1"
  "$prog" "$1.iso" --bios "$rom" --headless 140 --record 30-130:"rec_$1" --wav "$1.wav" >"$1.out" 2>&1 ||
    fail "$1 : $(cat "$1".out)"
  [ "$(cat "rec_$1/info.txt")" = "1920 1080 60 $2" ] || fail "$1 : info.txt « $(cat "rec_$1/info.txt") »"
  [ "$(stat -c %s "rec_$1/video.rgb")" = $((1920 * 1080 * 3 * $2)) ] || fail "$1 : taille de video.rgb"
  grep -q -- "--record : $2 images (1920 x 1080, 60 i/s)" "$1.out" || fail "$1 : résumé absent"
  python3 - "rec_$1/audio.wav" "$1.wav" "$3" <<'PY' || fail "$1 : son"
import sys, struct
rec, full = (open(p, 'rb').read() for p in sys.argv[1:3])
hz = int(sys.argv[3])
riff, data = struct.unpack('<I', rec[4:8])[0], struct.unpack('<I', rec[40:44])[0]
assert riff == 36 + data and len(rec) == 44 + data, (riff, data, len(rec))
samples = rec[44:]
# The recording holds frames 31 to 130 of the run: the --wav file's sound
# from the end of frame 30 on, so its bytes appear there whole.
assert abs(len(samples) // 4 - 100 * 44100 // hz) <= 44100 // hz + 1, len(samples)
assert any(samples), "silence"
assert samples in full[44:], "les échantillons diffèrent de --wav"
PY
}
check SCES_582.37 120 50
check SCUS_678.13 100 60

# A race shown 16:9 fills the whole 16:9 video; shown 4:3 it has bars at the
# sides. The headless step tracks the wide picture before it records, so a
# recording from the first frame is 16:9 from its first picture.
mkdir -p debut
"$prog" "$disc_course" --bios "$build/tests/guest/fx_course.rom" --headless 3 --format 2 --record 0-2:debut:640x360 \
  >debut.out 2>&1 || fail "enregistrement dès la première image : $(cat debut.out)"
python3 - debut/video.rgb <<'PY' || fail "16:9 dès la première image de l'enregistrement"
import sys
W, H = 640, 360
v = open(sys.argv[1], 'rb').read()
assert len(v) == 3 * W * H * 3, len(v)
for k in range(3):
    pic = v[k * W * H * 3:(k + 1) * W * H * 3]
    left = [pic[(y * W + x) * 3:(y * W + x) * 3 + 3] for y in range(H) for x in range(40)]
    if all(p == b'\0\0\0' for p in left): sys.exit('image %d : bandes sur les côtés' % k)
PY
course=$build/tests/guest/fx_course.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
for f in 1 2; do
  mkdir -p "large$f"
  "$prog" "$disc" --bios "$course" --headless 30 --format $f --record 20-22:"large$f":640x360 >"large$f.out" 2>&1 ||
    fail "format $f : $(cat "large$f.out")"
done
python3 - large1/video.rgb large2/video.rgb <<'PY' || fail "16:9 dans l'enregistrement"
import sys
W, H = 640, 360
for path, bars in zip(sys.argv[1:], (True, False)):
    v = open(path, 'rb').read()
    first = v[:W * H * 3]
    left = [first[(y * W + x) * 3:(y * W + x) * 3 + 3] for y in range(H) for x in range(40)]
    black = all(p == b'\0\0\0' for p in left)
    if black != bars: sys.exit('%s : bandes %s' % (path, 'absentes' if bars else 'présentes'))
PY

# Refused arguments: the run does not start, and ends with 1.
"$prog" SCES_582.37.iso --bios "$rom" --headless 5 --record 9-3:x >bad.out 2>&1 && fail "argument refusé : code 0"
grep -q -- "--record : attendu F-G:dossier\[:LxH\]" bad.out || fail "argument refusé : message"
! grep -q "^image " bad.out || fail "argument refusé : l'exécution a eu lieu"
"$prog" SCES_582.37.iso --bios "$rom" --headless 5 --record 1-3:big:99999x99999 >big.out 2>&1 && fail "taille : code 0"
grep -q "trop grande" big.out || fail "taille trop grande : message"
# A folder that does not exist: said before the run, which does not start.
"$prog" SCES_582.37.iso --bios "$rom" --headless 5 --record 1-3:absent/dossier >miss.out 2>&1 && fail "dossier : code 0"
grep -q -- "--record absent/dossier : dossier introuvable, refusé" miss.out || fail "dossier absent : $(cat miss.out)"
! grep -q "^image " miss.out || fail "dossier absent : l'exécution a eu lieu"
echo "enregistreur : 50 Hz 120 images, 60 Hz 100 images"
