#!/usr/bin/env bash
# Fuzzes the hunk decoders, the CHD container, the ISO 9660 walk and the
# cue-sheet parser with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer. Not part of the build or
# the test suite. Needs clang and its runtime (Debian: clang, libclang-rt-14-dev).
#
#   bash tests/fuzz/run.sh [SECONDS_EACH] [TARGETS...]
#
# TARGETS: inflate lzma flac chd iso cue regions (default: all). Seeds come from the
# build's fixtures (build/tests/discs/codecs, a small CHD made by mkchd.py, a
# small tree made by genisoimage, a few cue sheets); work goes to build-fuzz/.
# A crash leaves its input there (crash-*) and stops.
set -euo pipefail
cd "$(dirname "$0")/../.."
SECS=${1:-60}
shift || true
TARGETS=${*:-inflate lzma flac chd iso cue regions}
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
    iso)
      src=tests/fuzz/fuzz_iso.cpp; def=
      mkdir -p "$OUT/corpus_iso" "$OUT/isotree/A/B/C" "$OUT/isotree/MUS"
      echo "BOOT = cdrom:\\MAIN.EXE;1" > "$OUT/isotree/SYSTEM.CNF"
      head -c 5000 /dev/urandom > "$OUT/isotree/A/B/C/DEEP.DAT"
      head -c 3000 /dev/urandom > "$OUT/isotree/MUS/T02.DA"
      head -c 9000 /dev/urandom > "$OUT/isotree/MUS/FILM.STR"
      genisoimage -quiet -o "$OUT/isoseed.iso" "$OUT/isotree"
      # The harness puts its own 16 system-area sectors in front.
      dd if="$OUT/isoseed.iso" of="$OUT/corpus_iso/tree" bs=2048 skip=16 count=32 status=none ;;
    cue)
      src=tests/fuzz/fuzz_cue.cpp; def=
      mkdir -p "$OUT/corpus_cue"
      printf 'FILE "a.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n' > "$OUT/corpus_cue/one"
      printf 'FILE "a.bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 00 00:00:05\n    INDEX 01 00:00:08\nFILE "b.wav" WAVE\n  TRACK 03 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 00:00:00\n' > "$OUT/corpus_cue/three"
      printf 'REM x\nFILE a.bin MOTOROLA\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    PREGAP 00:00:10\n    INDEX 01 00:00:12\n' > "$OUT/corpus_cue/cut" ;;
    regions)
      src=tests/fuzz/fuzz_regions.cpp; def=
      mkdir -p "$OUT/corpus_regions" "$OUT/regtree/ETC" "$OUT/regtree/DATA/CRSFBD" "$OUT/regtree/SOUND/ETC"
      python3 - "$OUT/regtree" <<'PY'
import os, struct, sys
d = sys.argv[1]
def fbd(w1, h1, w2, h2):
    return b"FB" + struct.pack("<9H", 1, 0, 0, w1, h1, 0, h1, w2, h2) + bytes(2 * (w1 * h1 + w2 * h2))
for n in ("ZELT1E", "ZELT1A", "ZELT2E", "ZELT2A"):
    open(os.path.join(d, "ETC", n + ".FBD"), "wb").write(fbd(16, 8, 16, 4))
for n in ("HS", "TS", "AS3"):
    open(os.path.join(d, "DATA/CRSFBD", n + ".FBD"), "wb").write(fbd(8, 8, 0, 0))
open(os.path.join(d, "SOUND/ETC/SEL_SE.VB"), "wb").write(bytes(38100))
PY
      genisoimage -quiet -o "$OUT/regseed.iso" "$OUT/regtree"
      # One byte for the edition, then the same image twice (from sector 16).
      dd if="$OUT/regseed.iso" bs=2048 skip=16 status=none > "$OUT/regbody"
      { printf '\x00'; cat "$OUT/regbody" "$OUT/regbody"; } > "$OUT/corpus_regions/pair" ;;
    *) echo "unknown target $t"; exit 1 ;;
  esac
  srcs="$src devices/inflate.cpp devices/lzma.cpp devices/flac.cpp"
  [ "$t" = chd ] && srcs="$srcs devices/chd.cpp"
  [ "$t" = iso ] || [ "$t" = cue ] && srcs="$srcs devices/chd.cpp devices/disc.cpp platform/posix/plat.cpp platform/common/files.cpp"
  [ "$t" = regions ] && srcs="$src shell/regions.cpp"
  $CXX $FLAGS $def $srcs -o "$OUT/fuzz_$t"
  echo "== $t: $SECS s"
  (cd "$OUT" && ./fuzz_$t -max_total_time="$SECS" -max_len=$([ "$t" = regions ] && echo 400000 || echo 65536) -timeout=10 -print_final_stats=1 -close_fd_mask=2 \
     -artifact_prefix="./$t-" corpus_$t 2>&1 | grep -E "^(#[0-9]+ +DONE|stat::|==|SUMMARY|Done)" || true)
done
