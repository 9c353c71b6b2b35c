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

# zel_wait_for FILE PATTERN WHAT: waits until FILE holds a line matching the
# extended PATTERN, while the program whose id is in run_pid still runs (its
# error stream in run.err); follows the program, never the clock.
zel_wait_for() {
  local i
  for ((i = 0; i < 3000; i++)); do
    grep -qE "$2" "$1" 2>/dev/null && return 0
    kill -0 "$run_pid" 2>/dev/null || fail "$3 : le programme s'est arrêté avant : $(tail -3 run.err)"
    sleep 0.1
  done
  fail "$3 : jamais vu"
}
