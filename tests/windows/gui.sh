#!/usr/bin/env bash
# The Windows window layer's test program (its key numbers and its text),
# built in the Windows build folder and run through Wine; no display needed.
# Arguments: the Windows program, the Linux build folder, the Windows build
# folder; WINEPREFIX is set by the caller.
set -u
win=$(realpath "$3")
source "$(dirname "$0")/../scripts/lib/common.sh"
command -v wine >/dev/null || fail "outil absent : wine (scripts/install-deps.sh)"
zel_scratch zelwingui
cd "$t"
cmake --build "$win" -j 8 --target zel_win_gui >build.txt 2>&1 || fail "construction du test : $(tail -5 build.txt)"
WINEDEBUG=-all DISPLAY= timeout 300 wine "$win/zel_win_gui.exe" >out.txt 2>err.txt
rc=$?
cat out.txt
[ "$rc" = 0 ] || fail "code $rc : $(tail -3 err.txt)"
grep -q 'fenêtre et texte : OK' out.txt || fail "pas de fin du test"
