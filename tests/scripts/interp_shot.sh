#!/usr/bin/env bash
# In-between pictures through the whole program, on the moving-mesh ROM (a new
# picture every second field): --ishot at t = 0 .. 1 moves steadily from the
# previous picture to the one on screen, t = 1 is the live picture (--shot),
# --tshot counts fields back from the current one, and --ibench reports.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/interp_mesh.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
source "$(dirname "$0")/lib/common.sh"
zel_scratch zelinterp
cd "$t"

# Frame 20 ends on the second field of a picture: the last record is two
# fields old, so one field back is half-way between the last two pictures.
"$prog" "$disc" --bios "$rom" --headless 20 --scale 2 --interp --shot 20:live.png \
  --ishot 20:0:i0.png --ishot 20:0.25:i1.png --ishot 20:0.5:i2.png --ishot 20:0.75:i3.png --ishot 20:1:i4.png \
  --tshot 20:0:f0.png --tshot 20:1:f1.png --tshot 20:2:f2.png >run.out 2>&1 || fail "$(cat run.out)"
cmp -s live.png i4.png || fail "t = 1 n'est pas l'image de l'écran"
cmp -s f0.png i4.png || fail "--tshot 0 n'est pas t = 1"
cmp -s f1.png i2.png || fail "--tshot 1 n'est pas t = 0,5"
cmp -s f2.png i0.png || fail "--tshot 2 n'est pas t = 0"

zel_py - i0.png i1.png i2.png i3.png i4.png <<'PY' || fail "images intermédiaires"
import sys
from png import rows as png, differing as diff
pics = [png(p) for p in sys.argv[1:]]
if any(p[:2] != (640, 480) for p in pics): sys.exit('tailles %s' % [p[:2] for p in pics])
to_last = [diff(p, pics[-1]) for p in pics]
to_first = [diff(p, pics[0]) for p in pics]
print('écarts à t = 1 :', to_last, ' à t = 0 :', to_first)
if not all(a > b for a, b in zip(to_last, to_last[1:])): sys.exit('pas de rapprochement régulier de t = 1')
if not all(a < b for a, b in zip(to_first, to_first[1:])): sys.exit('pas d\'éloignement régulier de t = 0')
PY

"$prog" "$disc" --bios "$rom" --headless 30 --scale 2 --ibench 10 >bench.out 2>&1 || fail "$(cat bench.out)"
grep -Eq '^ibench : 21 images, [0-9.]+ ms par image interpolée \([0-9]+ images/s\), pire [0-9.]+ ms$' bench.out ||
  fail "ligne ibench : $(cat bench.out)"
echo "images intermédiaires : conformes"
