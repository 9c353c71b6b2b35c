#!/usr/bin/env bash
# Cross-builds the Windows program from Debian: FOLDER/zelnative.exe (default
# build-win), statically linked, nothing else needed beside it. Extra CMake
# settings may come in CMAKE_ARGS (e.g. -DZEL_GENERATED_DIR=...).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-win}
cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" ${CMAKE_ARGS:-}
cmake --build "$out" --target zelnative
echo "$out/zelnative.exe"
