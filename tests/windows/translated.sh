#!/usr/bin/env bash
# The Windows program built with translated blocks (scripts/test.sh has the
# Linux program collect and generate them from the test ROM's run) takes
# them, and its per-frame hashes are those of the Linux program interpreting the
# same blocks.
# Usage: translated.sh EXE LINUX_BUILD_DIR WIN_BUILD_DIR (WINEPREFIX set).
set -u
exe=$(realpath "$1")
build=$(realpath "$2")
source "$(dirname "$0")/../scripts/lib/common.sh"
zel_scratch zelwinrc
cd "$t"
cp "$build/tests/discs/shell_boot/shell_boot.iso" disc.iso || fail "disque de test absent"
export WINEDEBUG=-all
rom=$build/tests/guest/lisible_rom.rom
"$build/zelnative" disc.iso --bios "$rom" --headless 100 --exec blocs --hash linux.txt >linux.out 2>&1 ||
  fail "Linux : $(tail -3 linux.out)"
zel_wine_run code.txt "$exe" disc.iso --bios "$rom" --headless 100 --hash win.txt >win.out 2>&1 ||
  fail "Windows (code $rc) : $(tail -3 win.out)"
grep -Eq '^  blocs : [1-9][0-9]* traduits' win.out ||
  fail "aucun bloc traduit pris (programme construit sans blocs ?) : $(grep blocs win.out | tail -1)"
cmp -s linux.txt win.txt || fail "empreintes différentes entre les blocs interprétés sous Linux et traduits sous Windows"
echo "blocs traduits sous Windows : $(grep -E '^  blocs' win.out | tail -1)"
