#!/usr/bin/env bash
# The window tests' sound check (lib/son.py) on device captures made from a
# headless --wav of the window-test ROM: what a device fed late records (each
# frame's buffer alone between silences, as from a program slower than real
# time) and what one fed in time records both pass; sound at another volume,
# with every other buffer lost, silent or empty fails.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/shell_win.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
source "$(dirname "$0")/lib/common.sh"
zel_need_tools python3
[ -f "$rom" ] && [ -f "$disc" ] || fail "ROM ou disque de test absents de $build"
zel_scratch zelsonc
cd "$t"
"$prog" "$disc" --bios "$rom" --headless 300 --wav ref.wav >ref.out 2>&1 || fail "référence : $(tail -3 ref.out)"
python3 - <<'PY' || fail "captures"
import struct
ref = open("ref.wav", "rb").read()[44:]
s = struct.unpack("<%dh" % (len(ref) // 2), ref)
def at(vol):
    return struct.pack("<%dh" % len(s), *[int(v * vol / 10) for v in s])
half = at(5)
buf = 882 * 4  # one 50 Hz frame's sound
n = len(half) // buf
gap = b"\0" * (825 * 4)
def alone(src):
    return b"".join(gap + src[i * buf:(i + 1) * buf] for i in range(n))
feeds = {
    "seul_ok": alone(half),
    "suivi_ok": half[:n * buf],
    "volume": alone(at(6)),
    "perdu": b"".join(half[i * buf:(i + 1) * buf] for i in range(0, n, 2)),
    "muet": b"\0" * len(half),
    "vide": b"",
}
for name, data in feeds.items():
    open(name + ".raw", "wb").write(data)
PY
for feed in seul_ok suivi_ok volume perdu muet vide; do
  zel_py "$zel_lib/son.py" "$feed.raw" ref.wav 5 2>"$feed.err"
  rc=$?
  case $feed in
    *_ok) [ $rc = 0 ] || fail "$feed refusé : $(tail -1 "$feed.err")" ;;
    *) [ $rc != 0 ] || fail "$feed accepté" ;;
  esac
done
echo "contrôle du son : OK"
