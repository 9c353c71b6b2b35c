#!/usr/bin/env bash
# Many short headless runs of the Windows program at once under Wine, with
# the cache keeper and the worker pool busy (the moving mesh at x2, the
# in-between pictures): a sleep that misses its wake-up freezes a run for
# good, which the time limit of each run turns into a failure.
# Usage: waits.sh EXE LINUX_BUILD_DIR WIN_BUILD_DIR [RUNS [AT_ONCE]] (WINEPREFIX set).
set -u
exe=$(realpath "$1")
build=$(realpath "$2")
runs=${4:-400}
at_once=${5:-8}
source "$(dirname "$0")/../scripts/lib/common.sh"
zel_scratch zelwinwaits
cd "$t"
cp "$build/tests/discs/shell_boot/shell_boot.iso" disc.iso || fail "disque de test absent"
rom=$(zel_winpath "$build/tests/guest/interp_mesh.rom")
export WINEDEBUG=-all
# A run alone takes well under a second; many at once on two processors, a
# few seconds. A frozen run never ends.
limit=${ZEL_WAITS_LIMIT:-60}

# One run in a folder of its own: "ok", "gel" (still running at the limit,
# ended) or "échec" on its line of results.
one() {
  local d=$t/r$1
  mkdir "$d" && cd "$d" || exit 1
  local t0=$SECONDS
  timeout -k 5 "$limit" wine "$exe" ../disc.iso --bios "$rom" --headless 24 --scale 2 --interp \
    --ishot 24:0.25:a.png --ishot 24:0.75:b.png --shot 24:c.png >run.out 2>&1
  local st=$?
  # Wine's own status can be the kill's too: the clock says which it was.
  if [ $((SECONDS - t0)) -ge "$limit" ]; then
    echo "$1 gel"
  elif [ -s a.png ] && [ -s b.png ] && [ -s c.png ]; then
    echo "$1 ok"
  else
    echo "$1 échec $st"
  fi
}
export -f one
export t exe rom limit
# Wine's server up before the runs, so that none pays its start.
wine cmd /c exit >/dev/null 2>&1
seq "$runs" | xargs -P "$at_once" -I{} bash -c 'one {}' >results.txt
ok=$(grep -c ' ok$' results.txt)
hung=$(grep -c ' gel$' results.txt)
bad=$(grep -c ' échec' results.txt)
echo "$runs exécutions, $at_once à la fois : $ok terminées, $hung gelées, $bad en échec"
[ "$hung" = 0 ] || fail "$hung exécutions gelées (plus de $limit s) sur $runs"
[ "$bad" = 0 ] || fail "$bad exécutions en échec : $(grep ' échec' results.txt | head -3) : $(tail -3 "$t/r$(grep ' échec' results.txt | head -1 | cut -d' ' -f1)/run.out")"
[ "$ok" = "$runs" ] || fail "$ok exécutions terminées sur $runs"
