#!/usr/bin/env bash
# The Windows program under Wine against the Linux one on the same headless
# runs of the guest programs: pictures, hash files, block lists and generated
# C sources byte for byte the same, at x1, x4 and with every enhancement.
# Usage: headless_same.sh EXE LINUX_BUILD_DIR WIN_BUILD_DIR (WINEPREFIX set).
set -u
exe=$(realpath "$1")
linux=$(realpath "$2")/zelnative
guest=$(realpath "$2")/tests/guest
disc=$(realpath "$2")/tests/discs/shell_boot/shell_boot.iso
source "$(dirname "$0")/../scripts/lib/common.sh"
zel_scratch zelwinsame
cd "$t"
cp "$disc" disc.iso || fail "disque de test absent"
export WINEDEBUG=-all

# The program of one side, in the current folder; the Windows one's own exit
# code read back (zel_wine_run), Wine's status being that of its end.
run_side() {
  if [ "$1" = linux ]; then
    shift
    "$linux" "$@"
  else
    shift
    zel_wine_run code.txt "$exe" "$@"
  fi
}

# One row a run: name, ROM, frames, options. Each run writes a picture of
# its last frame and a hash line per frame.
cases=(
  "pad1|shell_pad|250|"
  "scene1|gpu_scene|40|"
  "scene4|gpu_scene|40|--scale 4"
  "scene4affine|gpu_scene|40|--scale 4 --no-subpixel --no-perspective"
  "course1|fx_course|30|--neige --eclairage --vitesse"
  "course4|fx_course|30|--scale 4 --neige --eclairage --vitesse --interp"
  "ciel4|ciel_course|40|--scale 4 --neige --eclairage --vitesse --format 1"
  "arbres4|arbres_tri|30|--scale 4 --arbres --no-textes --no-hdtex"
  "ciel4sans|ciel_course|40|--scale 4 --no-ciel --hdtex --no-arbres --format 2"
  "film1|devs_mdec|10|"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name rom frames opts <<<"$row"
  for side in linux win; do
    mkdir -p "$side"
    (cd $side && run_side $side ../disc.iso --bios "$guest/$rom.rom" --headless "$frames" $opts \
      --shot "$frames:$name.png" --hash "$name.txt" >"$name.out" 2>&1) ||
      fail "$name ($side) : $(tail -5 "$side/$name.out")"
  done
  for f in $name.png $name.txt; do
    cmp -s linux/$f win/$f || fail "$name : $f diffère entre Linux et Windows"
  done
done

# Blocks collected by a run, then the C generated from that list.
zel_start_disc start.iso
for side in linux win; do
  (cd $side && mkdir gen && run_side $side ../start.iso --bios "$guest/lisible_rom.rom" --headless 100 --exec blocs \
    --collect blocs.bin >collect.out 2>&1 && run_side $side --collect blocs.bin --gen-c gen >gen.out 2>&1) ||
    fail "--collect / --gen-c ($side) : $(cat $side/collect.out $side/gen.out | tail -5)"
done
cmp -s linux/blocs.bin win/blocs.bin || fail "liste de blocs différente"
ls linux/gen/*.c >/dev/null 2>&1 || fail "--gen-c n'a écrit aucun fichier"
diff -r linux/gen win/gen >/dev/null || fail "C généré différent : $(diff -rq linux/gen win/gen | head -3)"
echo "$((${#cases[@]} + 1)) exécutions identiques sous Linux et Windows"
