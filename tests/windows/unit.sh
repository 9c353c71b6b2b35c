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
# Text is drawn by the window layer's fonts; a build without it has none.
filter=
[ -f "$here/../../platform/win32/text.cpp" ] || filter=--gtest_filter=-Text.*
timeout 600 wine "$tests" $filter >unit.out 2>&1
rc=$?
grep -E '^\[  (FAILED|PASSED) ' unit.out | sort -u
[ $rc = 0 ] || fail "tests unitaires sous Wine (code $rc) : $(grep -B3 -E 'Failure|FAILED' unit.out | tail -20)"
