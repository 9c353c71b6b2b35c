#!/usr/bin/env bash
# Configure, build and run the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -G Ninja ${CMAKE_ARGS:-}
cmake --build "$BUILD"
# The benchmarks are built too, so that none of them falls behind the code.
cmake --build "$BUILD" --target zel_bench
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
