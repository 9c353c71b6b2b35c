#!/usr/bin/env bash
# Window sizes on a small screen (a virtual X server of 1280 x 720): a size
# asked larger than the screen (--client, or the largest size setting) gives a
# window within the screen and wholly on it, its shape kept.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/fx_course.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
source "$(dirname "$0")/lib/common.sh"
zel_need_tools Xvfb xdotool xprop
zel_scratch zeltaille
cd "$t"
zel_xvfb 1280x720

# start NAME SETTINGS ARGS...: a window test of 200 frames in its own
# folder; gives its window in $wid.
start() {
  local name=$1
  mkdir -p "$name/app" "$name/wt"
  cp "$prog" "$name/app/zelnative"
  printf '%b' "$2" >"$name/app/zelnative.ini"
  shift 2
  SDL_AUDIODRIVER=dummy timeout 120 "$name/app/zelnative" "$disc" --bios "$rom" --fenetre-test "200:$t/$name/wt" "$@" \
    >"$name/run.out" 2>&1 &
  run_pid=$!
  wid=$(timeout 120 xdotool search --sync --name 'Brivanta 2 Korvo' | head -1)
  [ -n "$wid" ] || fail "$name : pas de fenêtre : $(cat "$name/run.out")"
  sleep 2
}
finish() {
  wait "$run_pid"
  local rc=$?
  run_pid=
  [ "$rc" = 0 ] || fail "$1 : code $rc : $(tail -3 "$1/run.out")"
}
start client 'volume=0\n' --client 3000x2000
zel_on_screen client 3 2 1280 720
finish client
start taille 'volume=0\ntaille=3\n'
zel_on_screen taille 4 3 1280 720
# The window cannot be shrunk below the size at which the menu fits.
xprop -id "$wid" WM_NORMAL_HINTS | grep -q "minimum size: 640 by 480" ||
  fail "taille minimale : $(xprop -id "$wid" WM_NORMAL_HINTS)"
finish taille

echo "tailles de fenêtre : conformes"
