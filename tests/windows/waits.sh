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
# ended) or "échec" on its line of results. A run that ends early without
# its pictures is run once more ("ok repris" when the second one ends
# well): under this many programs at once Wine has been seen, once in some
# thousand runs, to end one at its start with 1 and no line written. A
# frozen run is never run again.
attempt() {
  local d=$t/r$1
  rm -rf "$d"
  mkdir "$d" && cd "$d" || exit 1
  local t0=$SECONDS
  timeout -k 5 "$limit" wine "$exe" ../disc.iso --bios "$rom" --headless 24 --scale 2 --interp \
    --ishot 24:0.25:a.png --ishot 24:0.75:b.png --shot 24:c.png >run.out 2>&1
  local st=$?
  # Wine's own status can be the kill's too: the clock says which it was.
  if [ $((SECONDS - t0)) -ge "$limit" ]; then
    echo gel
  elif [ -s a.png ] && [ -s b.png ] && [ -s c.png ]; then
    echo ok
  else
    echo "échec $st"
  fi
}
one() {
  local r
  r=$(attempt "$1")
  case $r in
    échec*) r=$(attempt "$1"); [ "$r" = ok ] && r="ok repris" ;;
  esac
  echo "$1 $r"
}
export -f attempt one
export t exe rom limit
# Wine's server up before the runs, so that none pays its start.
wine cmd /c exit >/dev/null 2>&1
seq "$runs" | xargs -P "$at_once" -I{} bash -c 'one {}' >results.txt
ok=$(grep -c ' ok' results.txt)
again=$(grep -c ' ok repris$' results.txt)
hung=$(grep -c ' gel$' results.txt)
bad=$(grep -c ' échec' results.txt)
echo "$runs exécutions, $at_once à la fois : $ok terminées ($again reprises), $hung gelées, $bad en échec"
[ "$hung" = 0 ] || fail "$hung exécutions gelées (plus de $limit s) sur $runs"
first=$(grep ' échec' results.txt | head -1 | cut -d' ' -f1)
[ "$bad" = 0 ] || fail "$bad exécutions en échec deux fois : $(grep ' échec' results.txt | head -3) : $(tail -3 "$t/r$first/run.out")"
[ "$ok" = "$runs" ] || fail "$ok exécutions terminées sur $runs"
