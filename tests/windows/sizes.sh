#!/usr/bin/env bash
# The Windows program's window on a small screen (a virtual X server of
# 1280 x 720) through Wine: a size asked larger than the screen (--client, or
# the largest size setting) gives a window within the screen and wholly on it,
# its shape kept; full screen covers the screen.
# Arguments: the Windows program, the Linux build folder, the Windows build
# folder (the script makes its own Wine folder).
set -u
exe=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/fx_course.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
source "$(dirname "$0")/../scripts/lib/common.sh"
zel_need_tools wine Xvfb xdotool
[ -f "$rom" ] && [ -f "$disc" ] || fail "ROM ou disque de test absents de $build"
export WINEDEBUG=-all
zel_scratch zelwintaille
cd "$t"
zel_wine_xvfb 1280x720

# start NAME SETTINGS ARGS...: a window test of 60 frames in its own folder,
# past its 20th frame (its window then has its size); its window in $wid.
start() {
  local name=$1 i
  mkdir -p "$name/app" "$name/wt"
  cp "$exe" "$name/app/zelnative.exe"
  printf '%b' "$2" >"$name/app/zelnative.ini"
  shift 2
  zel_wine_start "$name/run.code" "$name/app/zelnative.exe" "$(zel_winpath "$disc")" --bios "$(zel_winpath "$rom")" \
    --fenetre-test "60:$(zel_winpath "$t/$name/wt"):1" "$@" >"$name/run.out" 2>&1
  for ((i = 0; i < 3000; i++)); do
    grep -q '^20 ' "$name/wt/info.txt" 2>/dev/null && break
    kill -0 "$run_pid" 2>/dev/null || fail "$name : arrêt avant l'image 20 : $(tail -3 "$name/run.out")"
    sleep 0.1
  done
  wid=$(timeout 20 xdotool search --onlyvisible --name 'Brivanta 2 Korvo' | head -1)
  [ -n "$wid" ] || fail "$name : pas de fenêtre : $(tail -3 "$name/run.out")"
}
finish() {
  local rc
  zel_wine_wait "$1/run.code"
  [ "$rc" = 0 ] || fail "$1 : code $rc : $(tail -3 "$1/run.out")"
}
geometry() {
  local g
  g=$(xdotool getwindowgeometry --shell "$wid") || fail "$1 : géométrie"
  eval "$g"
  echo "$1 : fenêtre ${WIDTH}x$HEIGHT en $X,$Y"
}
start client 'volume=0\n' --client 3000x2000
zel_on_screen client 3 2 1280 720
finish client
start taille 'volume=0\ntaille=3\n'
zel_on_screen taille 4 3 1280 720
finish taille
start plein 'volume=0\nplein_ecran=1\n'
geometry plein
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 720 ] && [ "$X" = 0 ] && [ "$Y" = 0 ] || fail "plein écran : ${WIDTH}x$HEIGHT en $X,$Y"
finish plein
echo "tailles de la fenêtre Windows : conformes"
