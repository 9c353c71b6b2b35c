# Shared by the whole-program test scripts: a scratch folder removed at exit,
# the failure exit, and a minimal disc that only has to open at start-up.

# zel_scratch PREFIX: makes $t and removes it when the script ends.
zel_scratch() {
  t=$(mktemp -d "/tmp/$1XXXXXX")
  trap 'rm -rf "$t"' EXIT
}

fail() {
  echo "ÉCHEC : $*"
  exit 1
}

# zel_start_disc FILE: an ISO with only SYSTEM.CNF naming the European boot file.
zel_start_disc() {
  local d
  d=$(mktemp -d "$t/isoXXXXXX")
  printf 'BOOT = cdrom:\\SCES_582.37;1\r\n' >"$d/SYSTEM.CNF"
  genisoimage -quiet -o "$1" "$d" || fail "genisoimage"
}

# zel_xvfb WxH: a virtual X server of that size on a display number it
# chooses itself, in DISPLAY; at exit the program whose id is in run_pid (if
# any) and the server are ended and $t removed.
zel_xvfb() {
  run_pid=
  xv_pid=
  trap zel_xvfb_stop EXIT
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$t/display.txt" 2>"$t/xvfb.err" &
  xv_pid=$!
  for _ in $(seq 100); do [ -s "$t/display.txt" ] && break; sleep 0.1; done
  [ -s "$t/display.txt" ] || fail "Xvfb ne démarre pas : $(cat "$t/xvfb.err")"
  export DISPLAY=:$(cat "$t/display.txt")
}
zel_xvfb_stop() {
  [ -n "${run_pid:-}" ] && kill "$run_pid" 2>/dev/null
  [ -n "${xv_pid:-}" ] && kill "$xv_pid" 2>/dev/null
  rm -rf "$t"
}

# zel_py ARGS...: python3 with lib/ on the module path (png.py reads the
# program's pictures).
zel_lib=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
zel_py() {
  PYTHONPATH="$zel_lib${PYTHONPATH:+:$PYTHONPATH}" python3 "$@"
}

# zel_need_tools TOOL...: fails, naming it, at the first tool not installed.
zel_need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "outil absent : $tool (scripts/install-deps.sh)"
  done
}

# zel_winpath PATH: a Unix path as the Windows program sees it under Wine
# (its Z: drive).
zel_winpath() { printf 'Z:%s' "${1//\//\\}"; }

# zel_wait_for FILE PATTERN WHAT: waits until FILE holds a line matching the
# extended PATTERN, while the program whose id is in run_pid still runs (its
# error stream in run.err); follows the program, never the clock.
zel_wait_for() {
  local i
  for ((i = 0; i < 3000; i++)); do
    grep -qaE "$2" "$1" 2>/dev/null && return 0
    kill -0 "$run_pid" 2>/dev/null || fail "$3 : le programme s'est arrêté avant : $(tail -3 run.err 2>/dev/null)"
    sleep 0.1
  done
  fail "$3 : jamais vu"
}

# zel_menu_shown PNG [titre]: the settings menu's panel in a window capture
# (lib/panneau.py), with its title text too when asked.
zel_menu_shown() {
  local W H
  convert "$1" -depth 8 "rgb:$1.rgb" || return 1
  read -r W H < <(identify -format '%w %h\n' "$1")
  python3 "$zel_lib/panneau.py" "$1.rgb" "$W" "$H" "${2:-}"
}

# zel_on_screen NAME W H SW SH: the window $wid within the SW x SH screen,
# wholly on it and shaped W:H; its geometry left in WIDTH, HEIGHT, X, Y.
zel_on_screen() {
  local g
  g=$(xdotool getwindowgeometry --shell "$wid") || fail "$1 : géométrie"
  eval "$g"
  echo "$1 : fenêtre ${WIDTH}x$HEIGHT en $X,$Y"
  [ "$WIDTH" -le "$4" ] && [ "$HEIGHT" -le "$5" ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] &&
    [ $((X + WIDTH)) -le "$4" ] && [ $((Y + HEIGHT)) -le "$5" ] || fail "$1 : hors de l'écran"
  # The shape asked for is kept.
  [ $((WIDTH * $3)) -ge $(((HEIGHT - 1) * $2)) ] && [ $((WIDTH * $3)) -le $(((HEIGHT + 1) * $2)) ] ||
    fail "$1 : proportions ${WIDTH}x$HEIGHT"
}

# zel_wine_xvfb WxH: zel_xvfb, and a Wine folder of the script's own in $t:
# Wine keeps the display its folder's first program met (none, in a shared
# folder made without one) and its screen size. Its server is ended at exit,
# and waited for: it writes into the folder while it ends. The folder is
# made before the first program, and its making waited for to the end: made
# by that program's own start, its last step could end the program with it.
zel_wine_xvfb() {
  export WINEPREFIX=$t/wine
  zel_xvfb "$1"
  trap 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; zel_xvfb_stop' EXIT
  wineboot -i >/dev/null 2>&1 || fail "wineboot"
  wineserver -w 2>/dev/null
}

# zel_wine_start CODE EXE ARGS...: the Windows program EXE (a Unix path)
# started in the background under Wine through a batch file, its id in
# run_pid; the batch file writes the code the program ended with into the
# file CODE. Wine ends a program's process by force half a second after its
# last thread has ended: on a loaded machine that can come before the
# process has finished exiting, and its status is then the kill's (137),
# while Wine has kept the program's own code, which the batch file reads.
zel_wine_start() {
  local code exe bat a
  code=$(realpath -m "$1")
  exe=$(realpath "$2")
  shift 2
  bat=$(mktemp --suffix=.bat "$t/runXXXXXX")
  {
    printf '@"%s"' "$(zel_winpath "$exe")"
    for a in "$@"; do printf ' "%s"' "$a"; done
    # "code=N" then a space: a digit just before ">" would name a handle.
    printf '\r\n@echo code=%%ERRORLEVEL%% > "%s"\r\n' "$(zel_winpath "$code")"
  } >"$bat"
  rm -f "$code"
  wine cmd /c "$(zel_winpath "$bat")" &
  run_pid=$!
}

# zel_wine_wait CODE: waits for the program zel_wine_start started and sets
# rc to the code it ended with (the batch's status where none was written).
zel_wine_wait() {
  wait "$run_pid"
  rc=$?
  run_pid=
  if [ -s "$1" ]; then
    rc=$(sed -n 's/^code=\([0-9-]*\).*/\1/p' "$1" | head -1)
  fi
}

# zel_wine_run CODE EXE ARGS...: zel_wine_start and zel_wine_wait, then the
# program's own exit status (0 or 1); one still running after
# ZEL_WINE_LIMIT seconds (600) is ended and fails.
zel_wine_run() {
  local code=$1
  zel_wine_start "$@"
  timeout "${ZEL_WINE_LIMIT:-600}" tail --pid="$run_pid" -f /dev/null || kill "$run_pid" 2>/dev/null
  zel_wine_wait "$code"
  [ "$rc" = 0 ]
}
