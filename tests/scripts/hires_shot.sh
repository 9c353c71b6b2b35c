#!/usr/bin/env bash
# The guest scene's picture at x1 and x4 through the whole program: the x4
# picture is four times larger, shows the same scene (most pixels equal to
# their native pixel, the rest along edges that are drawn finer), and is
# exactly the reviewed picture.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/gpu_scene.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
golden=38c6f52796d25154044a80e070337bf5fd8f745e3533b82e03f2df50dd41a85f
source "$(dirname "$0")/lib/common.sh"
zel_scratch zelhires
cd "$t"

# The reviewed picture is drawn with whole-pixel vertices and affine
# textures, the console's own way, enlarged.
shot() {  # shot NAME SCALE
  "$prog" "$disc" --bios "$rom" --no-subpixel --no-perspective --headless 40 --scale "$2" --shot 40:"$1".png >"$1".out 2>&1 ||
    fail "--scale $2 : $(cat "$1".out)"
}
shot x1 1
shot x4 4
shot x9 9
cmp -s x4.png x9.png || fail "--scale 9 ne donne pas x4"

zel_py - x1.png x4.png <<'PY' || fail "comparaison des images"
import sys
from png import rows as png
w1, h1, a = png(sys.argv[1])
w4, h4, b = png(sys.argv[2])
if (w1, h1, w4, h4) != (320, 240, 1280, 960): sys.exit('tailles %dx%d et %dx%d' % (w1, h1, w4, h4))
same = diff = 0
for y in range(h4):
    for x in range(w4):
        p, q = b[y][3 * x:3 * x + 3], a[y // 4][3 * (x // 4):3 * (x // 4) + 3]
        same += p == q
        diff += abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2])
same /= w4 * h4
diff /= w4 * h4 * 3
print('pixels égaux %.3f, écart moyen %.2f' % (same, diff))
# The same scene, yet not a mere enlargement of the x1 picture.
if not (0.85 < same < 0.99 and diff < 6): sys.exit('x4 ne montre pas la scène de x1')
PY

got=$(sha256sum x4.png | cut -d' ' -f1)
[ "$got" = "$golden" ] || fail "image x4 : empreinte $got, attendue $golden"
echo "scène à x4 : image conforme"
