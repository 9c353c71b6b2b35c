#!/usr/bin/env bash
# Configure, build and run the whole test suite: the Linux program's, then
# the Windows program's, cross-built and run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
WIN_BUILD=${WIN_BUILD:-build-win}
cmake -S . -B "$BUILD" -G Ninja ${CMAKE_ARGS:-}
cmake --build "$BUILD"
# The benchmarks are built too, so that none of them falls behind the code.
cmake --build "$BUILD" --target zel_bench
rc=0
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@" || rc=1

for tool in x86_64-w64-mingw32-g++-posix wine wineboot wineserver; do
  command -v $tool >/dev/null || { echo "ÉCHEC : $tool absent (bash scripts/install-deps.sh l'installe)"; exit 1; }
done
cmake -S . -B "$WIN_BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DZEL_LINUX_BUILD_DIR="$PWD/$BUILD" ${CMAKE_ARGS:-}
cmake --build "$WIN_BUILD"
# A Wine prefix of this run's own, made once (its first start is slow) and
# shared by the scripts; no display, so no window test shows anywhere else.
WINEPREFIX=$(mktemp -d /tmp/zelwineXXXXXX)
export WINEPREFIX WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null; rm -rf "$WINEPREFIX"' EXIT
DISPLAY= WAYLAND_DISPLAY= wineboot -i >/dev/null 2>&1 || { echo "ÉCHEC : wineboot"; exit 1; }
for s in tests/windows/*.sh; do
  echo "== Windows : $(basename "$s")"
  DISPLAY= WAYLAND_DISPLAY= bash "$s" "$WIN_BUILD/zelnative.exe" "$BUILD" "$WIN_BUILD" || rc=1
done
[ $rc = 0 ] && echo "Linux et Windows : tous les tests passent"
exit $rc
