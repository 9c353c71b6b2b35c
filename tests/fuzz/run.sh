#!/usr/bin/env bash
# Fuzzes the hunk decoders and the CHD container with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer. Not part of the build or
# the test suite. Needs clang and its runtime (Debian: clang, libclang-rt-14-dev).
#
#   bash tests/fuzz/run.sh [SECONDS_EACH] [TARGETS...]
#
# TARGETS: inflate lzma flac chd (default: all). Seeds come from the build's
# fixtures (build/tests/discs/codecs and a small CHD made by mkchd.py); work
# goes to build-fuzz/. A crash leaves its input there (crash-*) and stops.
set -euo pipefail
cd "$(dirname "$0")/../.."
SECS=${1:-60}
shift || true
TARGETS=${*:-inflate lzma flac chd}
OUT=build-fuzz
mkdir -p "$OUT"
CXX=${CXX_FUZZ:-clang++}
FLAGS="-std=c++20 -O1 -g -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined"
FIX=build/tests/discs/codecs
[ -d "$FIX" ] || { echo "build the tests first (bash scripts/test.sh): seeds come from $FIX"; exit 1; }

seed_codec() {  # codec-name prefix
  local dir=$OUT/corpus_$1 p=$2
  mkdir -p "$dir"
  for f in "$FIX"/$p*.in; do
    # First byte: output size of 8 frames (see fuzz_codecs.cpp).
    { printf '\x08'; cat "$f"; } > "$dir/$(basename "$f")"
  done
}

for t in $TARGETS; do
  case $t in
    inflate) src=tests/fuzz/fuzz_codecs.cpp; def=-DFUZZ_INFLATE; seed_codec inflate z_ ;;
    lzma) src=tests/fuzz/fuzz_codecs.cpp; def=-DFUZZ_LZMA; seed_codec lzma lz_ ;;
    flac) src=tests/fuzz/fuzz_codecs.cpp; def=-DFUZZ_FLAC; seed_codec flac fl_ ;;
    chd)
      src=tests/fuzz/fuzz_chd.cpp; def=
      mkdir -p "$OUT/corpus_chd" "$OUT/chdseed"
      python3 - "$OUT/chdseed" <<'PY'
import math, os, sys
d = sys.argv[1]
data = b"".join((bytes([0] + [255] * 10 + [0, 0, 2, i, 2]) + bytes(8) + (b"secteur %d " % i) * 180)
               .ljust(2352, b"\0") for i in range(10))
audio = b"".join(int(8000 * math.sin(i * 0.03)).to_bytes(2, "little", signed=True) * 2 for i in range(588 * 10))
open(os.path.join(d, "s.bin"), "wb").write(data + audio)
open(os.path.join(d, "s.cue"), "w").write('FILE "s.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n'
                                          '  TRACK 02 AUDIO\n    INDEX 01 00:00:10\n')
PY
      for c in zl lz fl none mixed; do
        python3 tests/tools/mkchd.py "$OUT/chdseed/s.cue" "$OUT/corpus_chd/s_$c.chd" --codec $c --hunk-frames 2
      done ;;
    *) echo "unknown target $t"; exit 1 ;;
  esac
  srcs="$src devices/inflate.cpp devices/lzma.cpp devices/flac.cpp"
  [ "$t" = chd ] && srcs="$srcs devices/chd.cpp"
  $CXX $FLAGS $def $srcs -o "$OUT/fuzz_$t"
  echo "== $t: $SECS s"
  (cd "$OUT" && ./fuzz_$t -max_total_time="$SECS" -max_len=65536 -timeout=10 -print_final_stats=1 \
     -artifact_prefix="./$t-" corpus_$t 2>&1 | grep -E "^(#[0-9]+ +DONE|stat::|==|SUMMARY|Done)" || true)
done
