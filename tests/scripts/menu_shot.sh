#!/usr/bin/env bash
# Headless menu pictures of the GPU scene ROM, drawn by the window's own
# drawing: the panel, its frame and the chosen line's box stand where the
# layout puts them at two picture sizes; an --ecran picture wider than 4:3
# has black bars at its sides and one taller than 4:3 above and below;
# a --menu-key change shows in the next menu picture, on its line only;
# in-between pictures fall back to the frame's own picture.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/gpu_scene.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
source "$(dirname "$0")/lib/common.sh"
zel_scratch zelmenu
cd "$t"

run() {  # run NAME ARGS...
  local name=$1
  shift
  "$prog" "$disc" --bios "$rom" --headless 12 "$@" >"$name.out" 2>&1 || fail "$name : $(cat "$name.out")"
}

# CONFORT (tab 8, six lines without the modified edition), third line chosen.
run big --menu-shot 8 big.png --menu-ligne 2 --menu-taille 1280x960
run small --menu-shot 8 small.png --menu-ligne 2 --menu-taille 800x600
run key --menu-shot 8 key.png --menu-ligne 2 --menu-taille 800x600 --menu-key 5:8:1
run wide --ecran 10:wide.png --menu-taille 1280x720
run tall --ecran 10:tall.png --menu-taille 640x720

# Until frame records exist, in-between pictures are the frame's own picture.
run inter --shot 8:s.png --ishot 8:0.5:i.png --tshot 8:1.5:t.png --ibench 4
cmp -s s.png i.png || fail "--ishot : pas l'image de l'image 8"
cmp -s s.png t.png || fail "--tshot : pas l'image de l'image 8"
grep -q "^ibench : 9 images, " inter.out || fail "--ibench : $(cat inter.out)"

zel_py - <<'PY' || fail "images du menu"
import sys
from png import pixels as png

PANEL, GOLD, CHOSEN = 0x10121E, 0xF0C828, 0x32385A
bad = []
def want(name, px, x, y, colour):
    got = px(x, y)
    if got != colour: bad.append('%s (%d, %d) : %06x au lieu de %06x' % (name, x, y, got, colour))

def layout(W, H, n, line):
    pw, ph = W * 86 // 100, H * 82 // 100
    L, T = (W - pw) // 2, (H - ph) // 2
    R, B = L + pw, T + ph
    m, pad, s = H * 82 // 1800, H * 82 // 3600, H * 82 // 5400
    y0, yb, k = T + 3 * m + s, B - s, 3 * m // 5
    yn = yb - 3 * m // 10 - 2 * k
    rh = min(m, (yn - s - y0) // n)
    y = y0 + line * rh
    # the chosen box: from the panel's left pad to the value end's right pad
    return L, T, R, B, (L + pad, y - 2, R - m + pad, y + rh - 4), y0, rh

for name, W, H in (('big', 1280, 960), ('small', 800, 600)):
    w, h, px = png(name + '.png')
    if (w, h) != (W, H): sys.exit('%s : taille %dx%d' % (name, w, h))
    L, T, R, B, box, y0, rh = layout(W, H, 6, 2)
    for x in (L, (L + R) // 2, R - 1):
        want(name + ' cadre haut', px, x, T, GOLD)
        want(name + ' cadre bas', px, x, B - 1, GOLD)
    for y in (T, (T + B) // 2, B - 1):
        want(name + ' cadre gauche', px, L, y, GOLD)
        want(name + ' cadre droit', px, R - 1, y, GOLD)
    want(name + ' panneau', px, L + 1, T + 1, PANEL)
    want(name + ' panneau', px, R - 2, B - 2, PANEL)
    want(name + ' hors panneau', px, L - 1, (T + B) // 2, px(L - 1, (T + B) // 2) & 0x3F3F3F)
    bx0, by0, bx1, by1 = box
    for x, y in ((bx0, by0), (bx1 - 1, by0), (bx0, by1 - 1), (bx1 - 1, by1 - 1)):
        want(name + ' ligne choisie', px, x, y, CHOSEN)
    for x, y in ((bx0 - 1, by0), (bx1, by0), (bx0, by0 - 1), (bx1 - 1, by1)):
        want(name + ' autour de la ligne choisie', px, x, y, PANEL)

# The --menu-key change of line 1 (the trick gauge: "non" becomes "oui"):
# the pictures differ, and only on that line's row, in its value column.
w, h, a = png('small.png')
_, _, b = png('key.png')
L, T, R, B, box, y0, rh = layout(800, 600, 6, 2)
diff = [(x, y) for y in range(h) for x in range(w) if a(x, y) != b(x, y)]
if not diff: bad.append('--menu-key : aucun changement dans l\'image du menu')
elif not all(y0 + rh <= y < y0 + 2 * rh and x > (L + R) // 2 for x, y in diff):
    bad.append('--menu-key : changement hors de la ligne 1 : %s' % (diff[:3],))

# Wider than 4:3: a 960 x 720 picture in the middle, black bars at the sides.
w, h, px = png('wide.png')
for y in (0, 360, 719):
    for x in (0, 159, 1120, 1279): want('--ecran large, bande', px, x, y, 0)
if not any(px(x, 360) for x in range(160, 1120)): bad.append('--ecran large : image vide')
if not px(160, 360) or not px(1119, 360): bad.append('--ecran large : image plus étroite que 960')
# Taller than 4:3: a 640 x 480 picture in the middle, bars above and below.
w, h, px = png('tall.png')
for x in (0, 320, 639):
    for y in (0, 119, 600, 719): want('--ecran haut, bande', px, x, y, 0)
if not px(320, 120) or not px(320, 599): bad.append('--ecran haut : image plus basse que 480')

if bad: sys.exit('\n'.join(bad))
print('menu : cadre, panneau et ligne choisie à leur place ; bandes noires ; --menu-key visible')
PY
echo ok
