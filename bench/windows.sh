#!/usr/bin/env bash
# The Windows program under Wine against the Linux program on the same
# headless runs of the guest programs, the two in turn (A B A B ...) so that
# a drift of the shared machine's speed touches both alike: frames a second
# of each (its start-up taken off) and the ratio pair by pair (median,
# range), at x1 and at x4 with every effect; then the in-between pictures'
# time at x4 (--interp --ibench, the worker pool) on each side.
# Usage: bench/windows.sh LINUX_BUILD_DIR WIN_BUILD_DIR [RUNS]
set -euo pipefail
linux=$(realpath "$1")
win=$(realpath "$2")
runs=${3:-5}
t=$(mktemp -d /tmp/zelwinbenchXXXXXX)
export WINEPREFIX=$t/prefix WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null; rm -rf "$t"' EXIT
DISPLAY= wineboot -i >/dev/null 2>&1
cp "$linux/tests/discs/shell_boot/shell_boot.iso" "$t/disc.iso"
cd "$t"
guest=$linux/tests/guest

secs() { # secs COMMAND...: wall seconds of one run
  local a b
  a=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  b=$(date +%s.%N)
  echo "$a $b" | awk '{printf "%.4f", $2 - $1}'
}
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

printf '%-28s %10s %10s %22s\n' "run" "Linux i/s" "Wine i/s" "Wine/Linux (min-max)"
while IFS='|' read -r name rom frames opts; do
  : >lin.txt
  : >win.txt
  : >ratio.txt
  # shellcheck disable=SC2086
  secs wine "$win/zelnative.exe" disc.iso --bios "$guest/$rom.rom" --headless "$frames" $opts >/dev/null # warm-up
  for _ in $(seq "$runs"); do
    # Each side's start (Wine's own is long) is taken off: a run of one
    # frame is timed beside each run.
    # shellcheck disable=SC2086
    l=$(secs "$linux/zelnative" disc.iso --bios "$guest/$rom.rom" --headless "$frames" $opts)
    # shellcheck disable=SC2086
    l1=$(secs "$linux/zelnative" disc.iso --bios "$guest/$rom.rom" --headless 1 $opts)
    # shellcheck disable=SC2086
    w=$(secs wine "$win/zelnative.exe" disc.iso --bios "$guest/$rom.rom" --headless "$frames" $opts)
    # shellcheck disable=SC2086
    w1=$(secs wine "$win/zelnative.exe" disc.iso --bios "$guest/$rom.rom" --headless 1 $opts)
    echo "$frames $l $l1" | awk '{print ($1 - 1) / ($2 - $3)}' >>lin.txt
    echo "$frames $w $w1" | awk '{print ($1 - 1) / ($2 - $3)}' >>win.txt
    echo "$l $l1 $w $w1" | awk '{print ($1 - $2) / ($3 - $4)}' >>ratio.txt
  done
  printf '%-28s %10.0f %10.0f %8.2f (%.2f-%.2f)\n' "$name" "$(median <lin.txt)" "$(median <win.txt)" \
    "$(median <ratio.txt)" "$(sort -g ratio.txt | head -1)" "$(sort -g ratio.txt | tail -1)"
done <<'RUNS'
pad x1|shell_pad|20000|
scene x1|gpu_scene|600|
course x1|fx_course|600|
course x4 all effects|fx_course|150|--scale 4 --neige --eclairage --vitesse
ciel x4 all effects|ciel_course|150|--scale 4 --neige --eclairage --vitesse
RUNS

echo
echo "in-between pictures at x4, all effects (--interp --ibench, worker pool):"
for side in Linux Wine; do
  if [ $side = Linux ]; then prog=("$linux/zelnative"); else prog=(wine "$win/zelnative.exe"); fi
  for _ in $(seq "$runs"); do
    "${prog[@]}" disc.iso --bios "$guest/fx_course.rom" --headless 90 --scale 4 --neige --eclairage --vitesse \
      --interp --ibench 10 2>&1 | grep '^ibench' | sed "s/^/$side /"
  done
done
