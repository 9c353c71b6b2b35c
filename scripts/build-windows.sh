#!/usr/bin/env bash
# Cross-builds the Windows program from Debian: FOLDER/zelnative.exe (default
# build-win), statically linked, nothing else needed beside it. It is the
# player's program whatever an earlier run left in the folder: optimised as
# the Linux Release program, without symbols, without translated blocks.
# Extra CMake settings may come in CMAKE_ARGS (e.g. -DZEL_GENERATED_DIR=...);
# they win over those.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-win}
cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DZEL_GENERATED_DIR= ${CMAKE_ARGS:-}
cmake --build "$out" --target zelnative
echo "$out/zelnative.exe"
