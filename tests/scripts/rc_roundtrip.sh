#!/usr/bin/env bash
# The translated-block loop as a player's build would run it: collect the
# blocks of a run, write them as C, build the program again with them, and
# run the same frames: the per-frame hashes must equal the block
# interpreter's, and the run must have taken translated blocks.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
src=$(realpath "$(dirname "$0")/../..")
rom=$build/tests/guest/lisible_rom.rom
source "$(dirname "$0")/lib/common.sh"
zel_scratch zelrc
zel_start_disc "$t/disc.iso"
cd "$t"

"$prog" disc.iso --bios "$rom" --headless 100 --exec blocs --hash blocs.txt --collect blocs.bin >blocs.out 2>&1 ||
  fail "exécution --collect : $(cat blocs.out)"
[ -s blocs.bin ] || fail "pas de liste de blocs"
mkdir gen
"$prog" --collect blocs.bin --gen-c gen >gen.out 2>&1 || fail "--gen-c : $(cat gen.out)"
grep -q "blocs traduits en C dans gen" gen.out || fail "--gen-c : $(cat gen.out)"
[ -f gen/rc_table.c ] && [ -f gen/rc_000.c ] || fail "fichiers générés absents"

cmake -S "$src" -B b2 -G Ninja -DZEL_GENERATED_DIR="$t/gen" -DBUILD_TESTING=OFF >cmake.out 2>&1 || fail "cmake : $(tail cmake.out)"
cmake --build b2 --target zelnative >build.out 2>&1 || fail "compilation avec les blocs : $(tail -20 build.out)"

b2/zelnative disc.iso --bios "$rom" --headless 100 --hash rc.txt >rc.out 2>&1 || fail "exécution traduite : $(cat rc.out)"
cmp -s blocs.txt rc.txt || fail "empreintes différentes entre blocs interprétés et traduits"
grep -Eq '^  blocs : [1-9][0-9]* traduits' rc.out || fail "aucun bloc traduit pris : $(grep blocs rc.out)"
# The start says which build it is (the README's workflow ends there).
"$prog" disc.iso --bios "$rom" --headless 1 --trace >d.out 2>&1 || fail "--trace : $(cat d.out)"
grep -qx "blocs traduits : aucun dans ce programme (tout le code du jeu est interprété)" d.out ||
  fail "programme sans blocs : $(grep blocs d.out)"
b2/zelnative disc.iso --bios "$rom" --headless 1 --trace >t.out 2>&1 || fail "--trace traduit : $(cat t.out)"
grep -qx "blocs traduits : $(sed -n 's/^\([0-9]*\) blocs traduits en C dans gen$/\1/p' gen.out) dans ce programme" t.out ||
  fail "programme traduit : $(grep blocs t.out) ; $(cat gen.out)"
echo "blocs traduits : $(grep -E '^  blocs' rc.out | tail -1)"
