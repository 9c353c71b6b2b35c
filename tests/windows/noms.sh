#!/usr/bin/env bash
# The Windows program under Wine with names its user's code page cannot hold
# and paths past the old limit of 260 characters: installed in the folders
# "Jeux Frédéric" and "Игры Łukasz" and in a folder of 300 characters beside
# a disc "ブリバンタ2.iso", it finds the disc, plays it, saves and loads a
# quick save named outside the code page, and says the names right on its
# error stream, in its log and in its message boxes; a box fits the screen;
# --toc on an unreadable disc shows no box.
# Arguments: the Windows program, the Linux build folder, the Windows build
# folder (the script makes its own Wine folder).
set -u
exe=$(realpath "$1")
build=$(realpath "$2")
win=$(realpath "$3")
rom=$build/tests/guest/shell_win.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
source "$(dirname "$0")/../scripts/lib/common.sh"
zel_need_tools wine Xvfb xdotool
[ -f "$rom" ] && [ -f "$disc" ] || fail "ROM ou disque de test absents de $build"
export WINEDEBUG=-all
# Wine reads the Unix side's names, arguments and environment in the
# locale's character set.
export LC_ALL=C.UTF-8
zel_scratch zelwinnoms
cd "$t"
zel_wine_xvfb 1024x768

# launch CODE ARGS...: as zel_wine_start, the words handed over through the
# environment: a batch file's own text is read in the console's code page,
# which would change them before the program sees them.
launch() {
  local code bat i=0 a line
  code=$(realpath -m "$1")
  shift
  bat=$(mktemp --suffix=.bat "$t/runXXXXXX")
  line='@'
  for a in "$@"; do
    export "ZEL_MOT$i=$a"
    line+="\"%ZEL_MOT$i%\" "
    i=$((i + 1))
  done
  printf '%s\r\n@echo code=%%ERRORLEVEL%% > "%s"\r\n' "$line" "$(zel_winpath "$code")" >"$bat"
  rm -f "$code"
  wine cmd /c "$(zel_winpath "$bat")" &
  run_pid=$!
}
# play CODE ARGS...: launch, waited for; the program's code in rc.
play() {
  launch "$@"
  timeout 600 tail --pid="$run_pid" -f /dev/null || kill "$run_pid" 2>/dev/null
  zel_wine_wait "$1"
}

for dir in "$t/Jeux Frédéric" "$t/Игры Łukasz"; do
  name=$(basename "$dir")
  mkdir -p "$dir"
  cp "$exe" "$dir/zelnative.exe"
  cp "$disc" "$dir/ブリバンタ2.iso"
  cp "$rom" "$dir/scph5502.bin"
  w=$(zel_winpath "$dir")
  # Found beside the program, played, a quick save and a picture written
  # under names outside the code page.
  play a.code "$w\\zelnative.exe" --headless 60 --trace --savestate "40:$w\\état Łukasz.etat" \
    --shot "50:$w\\image ß.png" >a.out 2>a.err
  [ "$rc" = 0 ] || fail "$name : code $rc : $(tail -3 a.err)"
  grep -q '^disque : ISO (1 piste)' a.err || fail "$name : disque non trouvé : $(head -3 a.err)"
  [ -s "$dir/état Łukasz.etat" ] && [ -s "$dir/image ß.png" ] || fail "$name : fichiers écrits : $(ls "$dir")"
  grep -qF "état sauvé : $w\\état Łukasz.etat, reprise à l'image 41" a.out || fail "$name : $(cat a.out)"
  # Named on the command line, and the quick save loaded back.
  play b.code "$w\\zelnative.exe" "$w\\ブリバンタ2.iso" --headless 60 --loadstate "$w\\état Łukasz.etat" >b.out 2>b.err
  [ "$rc" = 0 ] || fail "$name : chargement : code $rc : $(tail -3 b.err)"
  grep -qF "état chargé : $w\\état Łukasz.etat" b.out || fail "$name : chargement : $(cat b.out b.err)"
  # A name in a failure said as it is, in UTF-8.
  play c.code "$w\\zelnative.exe" "$w\\absent ブリバンタ.iso" --headless 5 >c.out 2>c.err
  [ "$rc" = 1 ] || fail "$name : disque absent : code $rc"
  # The C runtime's text streams end their lines with CR LF.
  tr -d '\r' <c.err | grep -qxF "disque introuvable : $w\\absent ブリバンタ.iso" || fail "$name : message : $(od -c c.err | head -5)"
done

# A quick save of 257 characters, as the system names it, whose temporary
# name passes 260.
n=$((257 - 2 - ${#t} - 107))
save=$t/$(printf 's%.0s' {1..100})/$(printf "e%.0s" $(seq $n)).etat
mkdir -p "$(dirname "$save")"
[ "${#save}" = 255 ] || fail "nom de $((${#save} + 2)) caractères"
play d.code "$t/Jeux Frédéric/zelnative.exe" --headless 30 --savestate "20:$(zel_winpath "$save")" >d.out 2>d.err
[ "$rc" = 0 ] && [ -s "$save" ] || fail "sauvegarde de ${#save} caractères : code $rc : $(tail -3 d.err)"

# Installed in a folder of 300 characters (the command interpreter cannot
# start a program there: Wine starts it, and what it writes tells how it
# ended). The disc is found there and played; the window's log is written
# there, never in the current folder.
long=$t/$(printf 'l%.0s' {1..100})/$(printf 'o%.0s' {1..100})/$(printf 'n%.0s' {1..90})
mkdir -p "$long" wt_long
cp "$exe" "$long/zelnative.exe"
cp "$disc" "$long/ブリバンタ2.iso"
cp "$rom" "$long/scph5502.bin"
timeout 600 wine "$long/zelnative.exe" --headless 30 --trace >h.out 2>h.err
grep -q '^disque : ISO (1 piste)' h.err && grep -q '^fonctions lisibles' h.err ||
  fail "dossier de ${#long} caractères : $(head -3 h.err)"
timeout 600 wine "$long/zelnative.exe" --fenetre-test "30:$(zel_winpath "$t/wt_long")" >i.out 2>i.err
grep -qxF "disque : $(zel_winpath "$long")/ブリバンタ2.iso" "$long/zelnative.log" ||
  fail "journal dans le dossier de ${#long} caractères : $(sed -n 2p "$long/zelnative.log")"
[ -e zelnative.log ] && fail "journal écrit dans le dossier courant"

# The window in "Игры Łukasz": its log names the disc as it is.
dir="$t/Игры Łukasz"
w=$(zel_winpath "$dir")
mkdir wt
play e.code "$w\\zelnative.exe" --fenetre-test "30:$(zel_winpath "$t/wt")" >e.out 2>e.err
[ "$rc" = 0 ] || fail "fenêtre : code $rc : $(tail -3 e.err)"
grep -qxF "disque : $w/ブリバンタ2.iso" "$dir/zelnative.log" || fail "journal : $(head -3 "$dir/zelnative.log" | od -c | head)"

# The box's text as given (names outside the code page), broken to fit.
play f.code "$win/tests/windows/zel_wintests.exe" --gtest_filter='WinBox.*' >f.out 2>&1
[ "$rc" = 0 ] && grep -q '^\[  PASSED  \] 1 test' f.out || fail "boîte de message : $(grep -A5 Failure f.out | head -20)"

# --toc of an unreadable disc, windowed: the line, no box, the end.
printf 'FILE "absent.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n' >"$dir/mauvais.cue"
launch g.code "$w\\zelnative.exe" "$w\\mauvais.cue" --toc >g.out 2>g.err
while kill -0 "$run_pid" 2>/dev/null; do
  box=$(timeout 20 xdotool search --onlyvisible --name '^Disque illisible$' 2>/dev/null | head -1)
  [ -n "$box" ] && fail "--toc : boîte de message ouverte"
  sleep 0.2
done
zel_wine_wait g.code
[ "$rc" = 1 ] || fail "--toc : code $rc : $(cat g.err)"
grep -qF "disque illisible : $w\\mauvais.cue" g.err || fail "--toc : $(cat g.err)"
# The help's French text as UTF-8 bytes (the console shows them in its own
# code page).
play j.code "$t/Jeux Frédéric/zelnative.exe" --help >j.out 2>j.err
grep -q 'sans fenêtre : écrire le son' j.out || fail "--help : $(grep -a fen j.out | od -c | head -3)"
echo "noms et chemins Windows : OK"
