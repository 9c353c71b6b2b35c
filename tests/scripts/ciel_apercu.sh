#!/usr/bin/env bash
# Race backgrounds through the whole program: the snow course with its
# panorama at x2 shows a repainted backdrop only in the sky lines; the
# AFFICHAGE menu picture with the backgrounds line chosen shows two framed,
# non-black pictures in the preview strip and prints the preview's times
# with APERCU_BENCH; the repaint tool turns a synthetic PPM panorama into a
# picture eight times larger.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/ciel_course.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
tool=$build/tests/ciel_peindre
tools=$(realpath "$(dirname "$0")/../tools")
source "$(dirname "$0")/lib/common.sh"
zel_scratch zelciel
cd "$t"

run() {  # run NAME ARGS...
  local name=$1
  shift
  "$prog" "$disc" --bios "$rom" --headless 60 --scale 2 "$@" >"$name.out" 2>&1 || fail "$name : $(cat "$name.out")"
}

run on --shot 60:on.png
run off --no-ciel --shot 60:off.png
APERCU_BENCH=1 run menu --menu-shot 6 menu.png --menu-ligne 8 --menu-taille 1280x960
grep -q "^aperçu du menu (1er calcul) : [0-9.]* ms$" menu.out || fail "APERCU_BENCH : $(cat menu.out)"
grep -q "^aperçu du menu : [0-9.]* ms$" menu.out || fail "temps de l'aperçu : $(cat menu.out)"

python3 "$tools/panorama.py" pano.ppm 96 64 || fail "panorama"
"$tool" pano.ppm big.ppm 8 || fail "ciel_peindre"
"$tool" pano.ppm big.png 4 || fail "ciel_peindre png"
"$tool" absent.ppm x.ppm 2>/dev/null && fail "ciel_peindre sans entrée"

zel_py - <<'PY' || fail "images"
import sys
from png import pixels as png

bad = []
# Only the sky lines (40 at x1, 80 and the edge line at x2) change.
w, h, on = png('on.png')
_, _, off = png('off.png')
changed = [(x, y) for y in range(h) for x in range(w) if on(x, y) != off(x, y)]
if len(changed) < w * 40: bad.append('fond : %d pixels changés' % len(changed))
low = [p for p in changed if p[1] > 80]
if low: bad.append('fond : changé hors du ciel, %s' % (low[:3],))

# The preview strip: two frames (gold for the current setting, grey-blue for
# the other), each around a picture that is not black.
W, H, px = png('menu.png')
if (W, H) != (1280, 960): bad.append('menu : taille %dx%d' % (W, H))
FRAMES = (0xF0C828, 0x5A6082)
runs = []
for y in range(H):
    x = W * 6 // 10
    while x < W:
        if px(x, y) in FRAMES:
            c, x0 = px(x, y), x
            while x < W and px(x, y) == c: x += 1
            if 80 <= x - x0 < W * 35 // 100 and px(x0 - 1, y) != c: runs.append((y, x0, x - 1, c))
        else:
            x += 1
tops = [r for r in runs if not any(s[0] == r[0] - 1 and s[1] == r[1] for s in runs)]
pairs = []
for r in tops:
    below = [s for s in runs if s[1] == r[1] and s[2] == r[2] and s[3] == r[3] and s[0] > r[0] + 10]
    if below: pairs.append((r, below[0]))
if len(pairs) != 2: bad.append('aperçu : %d cadres %s' % (len(pairs), pairs[:4]))
for top, bottom in pairs:
    xs = range(top[1] + 2, top[2] - 1, 7)
    ys = range(top[0] + 2, bottom[0] - 1, 7)
    lit = sum(1 for x in xs for y in ys if px(x, y) != 0)
    total = len(xs) * len(ys)
    if lit < total * 9 // 10: bad.append('aperçu : image noire dans le cadre %s (%d/%d)' % (top, lit, total))
if len({p[0][3] for p in pairs}) != 2: bad.append('aperçu : le réglage actuel n\'est pas marqué')

d = open('big.ppm', 'rb').read()
if not d.startswith(b'P6\n768 512\n255\n') or len(d) != 15 + 768 * 512 * 3: bad.append('ciel_peindre : %r' % d[:20])
bw, bh, _ = png('big.png')
if (bw, bh) != (384, 256): bad.append('ciel_peindre png : %dx%d' % (bw, bh))
if bad: sys.exit('\n'.join(bad))
PY
echo "fonds des courses : ok"
