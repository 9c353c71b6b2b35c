#!/usr/bin/env bash
# The GPU scene ROM (a textured, shaded, GTE-projected cube sent by DMA)
# under the whole program: the --shot picture of frame 40 matches the
# reviewed golden picture's hash in every execution mode, and --dump-2d
# writes the frame's textured 2-D primitives followed by VRAM.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/gpu_scene.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
golden=61b43c149d4d2d6316d0de5181f17099094de601e4322bd2a986686bc062c05a
source "$(dirname "$0")/lib/common.sh"
zel_scratch zelgpu
cd "$t"
# The reviewed picture is the console's own drawing: whole-pixel vertices,
# affine textures.
orig="--no-subpixel --no-perspective"

"$prog" "$disc" --bios "$rom" $orig --headless 40 --shot 40:scene.png --shot 7:early.png --dump-2d 40:d2.bin \
  >run.out 2>&1 || fail "code de sortie $? : $(cat run.out)"
[ "$(sha256sum <scene.png | cut -d' ' -f1)" = "$golden" ] || fail "image de l'image 40 différente de la référence"
cmp -s scene.png early.png && fail "la scène ne bouge pas"

for mode in interp blocs; do
  "$prog" "$disc" --bios "$rom" $orig --headless 40 --shot 40:$mode.png --exec $mode >$mode.out 2>&1 ||
    fail "--exec $mode : $(cat $mode.out)"
  cmp -s scene.png $mode.png || fail "--exec $mode : image différente"
done

# A default run draws with sub-pixel vertices and perspective-correct
# textures; each --no- option turns its own switch off.
for v in default no-subpixel no-perspective; do
  extra=""
  [ $v = default ] || extra="--$v"
  "$prog" "$disc" --bios "$rom" $extra --headless 40 --shot 40:$v.png >$v.out 2>&1 || fail "$v : $(cat $v.out)"
done
cmp -s default.png scene.png && fail "par défaut : image d'origine, sommets et perspective non appliqués"
cmp -s default.png no-subpixel.png && fail "--no-subpixel ne change rien"
cmp -s default.png no-perspective.png && fail "--no-perspective ne change rien"
cmp -s no-subpixel.png scene.png && fail "--no-subpixel coupe aussi la perspective"
cmp -s no-perspective.png scene.png && fail "--no-perspective coupe aussi les sommets fins"

# Dump: a count n, n entries of 76 bytes (the visible cube faces: textured
# triangles, two a face), then 1 MiB of VRAM.
n=$(od -An -t d4 -N 4 d2.bin | tr -d ' ')
[ "$n" -ge 4 ] && [ "$n" -le 6 ] || fail "--dump-2d : $n primitives"
[ "$(stat -c %s d2.bin)" = $((4 + 76 * n + 1048576)) ] || fail "--dump-2d : taille $(stat -c %s d2.bin)"
echo "scène GPU : image conforme, $n primitives dans le vidage"
