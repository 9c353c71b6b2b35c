#!/usr/bin/env bash
# Surface and speed effects through the whole program on the snow-course ROM
# (recognised as a race by the shell disc's SBC1.BIN signature): at x2 and x4
# each of --neige, --eclairage and --vitesse changes the picture, the 2-D
# panel stays pixel-identical, two runs give the same picture, in-between
# frames on change nothing in the picture taken, and at x1 the switches change
# nothing. The x4 pictures stay in the build folder
# (fx_pictures/) for a person to look at.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/fx_course.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
source "$(dirname "$0")/lib/common.sh"
zel_scratch zelfx
cd "$t"
keep=$build/fx_pictures
mkdir -p "$keep"

run() { # scale name options...
  local s=$1 n=$2
  shift 2
  "$prog" "$disc" --bios "$rom" --headless 30 --scale "$s" --shot "30:$n.png" "$@" >"$n.out" 2>&1 ||
    fail "$n : $(cat "$n.out")"
}

for s in 2 4; do
  run $s sans$s
  run $s neige$s --neige
  run $s eclairage$s --eclairage
  run $s vitesse$s --vitesse
  run $s tout$s --neige --eclairage --vitesse
  run $s tout${s}b --neige --eclairage --vitesse
  # In-between frames on: the picture taken is the live one, effects and all.
  run $s tout${s}i --neige --eclairage --vitesse --interp
done
VIT_TUNE=lens=60 run 4 gouttes4 --vitesse
run 1 sans1
run 1 tout1 --neige --eclairage --vitesse

cmp -s tout2.png tout2b.png || fail "deux exécutions, deux images (x2)"
cmp -s tout4.png tout4b.png || fail "deux exécutions, deux images (x4)"
cmp -s tout2.png tout2i.png || fail "--interp change l'image avec les effets (x2)"
cmp -s tout4.png tout4i.png || fail "--interp change l'image avec les effets (x4)"
cmp -s sans1.png tout1.png || fail "les effets changent l'image à x1"

python3 - <<'PY' || fail "images des effets"
import sys, zlib, struct
def png(path):
    d = open(path, 'rb').read()
    i, w, h, idat = 8, 0, 0, b''
    while i < len(d):
        n, t = struct.unpack('>I4s', d[i:i + 8])
        body = d[i + 8:i + 8 + n]
        if t == b'IHDR': w, h = struct.unpack('>II', body[:8])
        if t == b'IDAT': idat += body
        i += 12 + n
    raw = zlib.decompress(idat)
    return w, h, [raw[r * (1 + 3 * w) + 1:(r + 1) * (1 + 3 * w)] for r in range(h)]
def differing(a, b):
    return sum(sum(1 for x in range(0, len(ra), 3) if ra[x:x + 3] != rb[x:x + 3]) for ra, rb in zip(a[2], b[2]))
def panel(p, s):
    return [row[3 * 8 * s:3 * 68 * s] for row in p[2][8 * s:22 * s]]
for s in (2, 4):
    off = png('sans%d.png' % s)
    if off[:2] != (320 * s, 240 * s): sys.exit('taille %s' % (off[:2],))
    for name in ('neige', 'eclairage', 'vitesse', 'tout'):
        p = png('%s%d.png' % (name, s))
        n = differing(p, off)
        print('x%d %-9s : %6d pixels changés sur %d' % (s, name, n, off[0] * off[1]))
        if n < off[0] * off[1] // 100: sys.exit('%s x%d change trop peu' % (name, s))
        if panel(p, s) != panel(off, s): sys.exit('le panneau 2-D change avec %s x%d' % (name, s))
drops = png('gouttes4.png')
if panel(drops, 4) != panel(png('sans4.png'), 4): sys.exit('le panneau 2-D change avec les gouttes')
PY

for n in sans neige eclairage vitesse tout gouttes; do cp "${n}4.png" "$keep/$n.png"; done
grep -q "fonctions lisibles" tout4.out || fail "sortie : $(cat tout4.out)"
echo "effets de surface et de vitesse : conformes (images dans $keep)"
