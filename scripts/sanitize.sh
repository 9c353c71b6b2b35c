#!/usr/bin/env bash
# The sanitizer builds, each in a folder of its own, and the tests worth
# running under each. Any sanitizer report, or any test failing, ends the
# run with exit 1.
#
#   bash scripts/sanitize.sh [asan] [tsan] [ci]      (no argument: asan tsan)
#
# asan  AddressSanitizer + UndefinedBehaviorSanitizer (-DZEL_SANITIZE=ON, in
#       build-asan): the whole Linux suite, the readable functions' smoke run
#       on more random states than ctest's.
# tsan  ThreadSanitizer (-DZEL_TSAN=ON, in build-tsan): the tests of the code
#       that runs on several threads (see TSAN_TESTS); the rest of the
#       program runs on one thread, where this build finds nothing and only
#       runs slower.
# ci    what CI has time for: in build-asan-ci, at -O1 (half the compile time
#       of -O2, the same checks), only the program, the test ROMs and the
#       smoke run (not the whole test binary, which takes longer to build than
#       the rest of CI), then the smoke run and the scripts of bad input and
#       failed starts.
#
# ASAN_BUILD, TSAN_BUILD, CI_BUILD name other folders; SMOKE_TRIALS sets the smoke
# run's random states per function; JOBS the tests run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
ASAN_BUILD=${ASAN_BUILD:-build-asan}
TSAN_BUILD=${TSAN_BUILD:-build-tsan}
CI_BUILD=${CI_BUILD:-build-asan-ci}
JOBS=${JOBS:-$(nproc)}

# The tests of what runs on several threads: the drawing pool and the work
# it shares out (the hand-out of runs, hi-res drawing, textures, surface and
# speed effects, in-between pictures, the automatic quality), the sky's
# repaint thread, the GTE's cache keeper, the log's watch, the window's
# presenter, and the whole program where it starts them.
TSAN_TESTS='^(Pool|Split|BenchParts|Hires|HdFilter|HdTiles|Fx[A-Za-z]*|Snow|Vit[A-Za-z]*|FrameRecords|InBetween[A-Za-z]*|'
TSAN_TESTS+='AutoQuality|Perf|Apercu|Ciel|CielCache|CielCourse|Gte|GtePrecise|Render|WindowTest|Platform|'
TSAN_TESTS+='HangWatch|Headless|Log|RunFrame)\.|^script_(fx_course|hires_shot|interp_shot|ciel_apercu|menu_shot|window)$'

rc=0
fail() {
  echo "ÉCHEC : $*"
  rc=1
}

# configure FOLDER OPTION...: a sanitizer build folder.
configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" ${CMAKE_ARGS:-} >/dev/null
}

# with_reports FOLDER COMMAND...: runs COMMAND with every sanitizer report
# written to a file of FOLDER/rapports (none may appear) and a sanitizer's
# exit code of its own, so that no test taking a failure for the one it
# expects lets a report through.
with_reports() {
  local dir=$1/rapports st=0
  shift
  rm -rf "$dir"
  mkdir -p "$dir"
  ASAN_OPTIONS="log_path=$dir/asan:exitcode=86:detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  UBSAN_OPTIONS="log_path=$dir/ubsan:exitcode=86:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
  TSAN_OPTIONS="log_path=$dir/tsan:exitcode=86:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}" \
    "$@" || st=$?
  if [ -n "$(ls -A "$dir")" ]; then
    for f in "$dir"/*; do
      echo "== $f"
      head -60 "$f"
    done
    fail "rapports de sanitizer dans $dir"
  fi
  return $st
}

run_asan() {
  configure "$ASAN_BUILD" -DZEL_SANITIZE=ON
  cmake --build "$ASAN_BUILD"
  ZEL_SMOKE_TRIALS=${SMOKE_TRIALS:-12} with_reports "$ASAN_BUILD" \
    ctest --test-dir "$ASAN_BUILD" --output-on-failure -j "$JOBS" || fail "suite sous AddressSanitizer"
}

run_tsan() {
  configure "$TSAN_BUILD" -DZEL_TSAN=ON
  cmake --build "$TSAN_BUILD" --target zel_tests
  with_reports "$TSAN_BUILD" \
    ctest --test-dir "$TSAN_BUILD" --output-on-failure -j "$JOBS" -R "$TSAN_TESTS" || fail "suite sous ThreadSanitizer"
}

run_ci() {
  configure "$CI_BUILD" -DZEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
  cmake --build "$CI_BUILD" --target zelnative zel_smoke zel_guest_all
  local s
  ZEL_SMOKE_TRIALS=${SMOKE_TRIALS:-6} with_reports "$CI_BUILD" "$CI_BUILD/tests/zel_smoke" || fail "essai des fonctions lisibles"
  for s in bad_input startup; do
    echo "== $s"
    DISPLAY= WAYLAND_DISPLAY= with_reports "$CI_BUILD" bash "tests/scripts/$s.sh" "$CI_BUILD/zelnative" "$CI_BUILD" || fail "$s"
  done
}

for what in ${*:-asan tsan}; do
  case $what in
    asan | tsan | ci) echo "=== $what" && "run_$what" ;;
    *) echo "sanitize.sh : « $what » inconnu (asan, tsan ou ci)" && exit 2 ;;
  esac
done
[ $rc = 0 ] && echo "sanitizers : aucun rapport, tous les tests passent"
exit $rc
