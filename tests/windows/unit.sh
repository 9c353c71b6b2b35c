#!/usr/bin/env bash
# The unit tests of the platform layer, the shell and the devices, built for
# Windows, run under Wine.
# Usage: unit.sh EXE LINUX_BUILD_DIR WIN_BUILD_DIR (WINEPREFIX set).
set -u
win=$(realpath "$3")
here=$(dirname "$0")
source "$here/../scripts/lib/common.sh"
tests=$win/tests/windows/zel_wintests.exe
[ -f "$tests" ] || fail "$tests absent"
zel_scratch zelwinunit
cd "$t"
export WINEDEBUG=-all
# Wine takes its own copy of a system library before one in the program's
# folder unless told: the tests' controller library stands in for it.
export WINEDLLOVERRIDES=xinput1_4=n,b
# A sound device that plays into nothing (ALSA's null output behind Wine's
# ALSA driver), so that the sound queue's test runs.
wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f >/dev/null 2>&1
printf 'pcm.!default { type null }\n' >null.conf
ALSA_CONFIG_PATH=$t/null.conf zel_wine_run code.txt "$tests" >unit.out 2>&1
grep -E '^\[  (FAILED|PASSED) ' unit.out | sort -u
[ $rc = 0 ] || fail "tests unitaires sous Wine (code $rc) : $(grep -B3 -E 'Failure|FAILED' unit.out | tail -20)"
