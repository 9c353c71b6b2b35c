#!/usr/bin/env bash
# The Windows program as a player gets it: a Windows program (a double-click
# opens no console window beside the game), whose lines still reach a file
# or a pipe it is sent to, as UTF-8 (the French of --help, an error and its
# code); built as the player's program (Release), it carries no debug
# information.
# Arguments: the Windows program, the Linux build folder, the Windows build
# folder (WINEPREFIX set).
set -u
exe=$(realpath "$1")
winbuild=$(realpath "$3")
source "$(dirname "$0")/../scripts/lib/common.sh"
zel_need_tools wine x86_64-w64-mingw32-objdump
export WINEDEBUG=-all
zel_scratch zelwinprog
cd "$t"

x86_64-w64-mingw32-objdump -p "$exe" >pe.txt || fail "objdump -p $exe"
grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]+\(Windows GUI\)' pe.txt ||
  fail "pas un programme Windows : $(grep '^Subsystem' pe.txt)"
if grep -q '^CMAKE_BUILD_TYPE:[A-Z]*=Release$' "$winbuild/CMakeCache.txt"; then
  x86_64-w64-mingw32-objdump -h "$exe" >sections.txt || fail "objdump -h $exe"
  ! grep -q ' \.debug_' sections.txt || fail "informations de débogage dans le programme : $(grep -c ' \.debug_' sections.txt) sections"
fi

# --help into a file, then through a pipe: the UTF-8 bytes of its French.
zel_wine_run help.code "$exe" --help >help.out 2>help.err || fail "--help : code $rc : $(tail -3 help.err)"
grep -q 'écrire' help.out && grep -q 'fenêtre' help.out || fail "--help dans un fichier : $(head -3 help.out)"
wine "$exe" --help 2>/dev/null | cat >pipe.out
grep -q 'écrire' pipe.out && grep -q 'fenêtre' pipe.out || fail "--help dans un tube : $(head -3 pipe.out)"
# An error on the error stream, and the failure's code.
zel_wine_run bad.code "$exe" --option-inconnue >bad.out 2>bad.err && fail "option inconnue acceptée"
[ "$rc" = 1 ] || fail "option inconnue : code $rc"
grep -q 'option inconnue : --option-inconnue' bad.err || fail "option inconnue : $(head -3 bad.err)"
echo "programme Windows : sous-système fenêtré, lignes dans les fichiers et les tubes"
