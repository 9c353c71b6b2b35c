#!/usr/bin/env bash
# Start-up failures and --toc, run as a player would: the program alone in a
# folder, then with a small test disc and no BIOS image anywhere.
set -u
prog=$(realpath "$1")
t=$(mktemp -d /tmp/zelstartXXXXXX)
trap 'rm -rf "$t"' EXIT
fail() { echo "ÉCHEC : $*"; exit 1; }

mkdir "$t/vide" "$t/run"
cp "$prog" "$t/vide/zelnative"
(cd "$t/run" && "$t/vide/zelnative" --headless 5) >"$t/out" 2>"$t/err"
[ $? -eq 1 ] || fail "sans disque : code de sortie"
grep -q "^Aucun disque : glisser le .chd du Korvo sur zelnative.exe" "$t/err" || fail "sans disque : message"
grep -q "^Options : --bios scph5502.bin, --headless N --shot F:img.png --press F-G:START$" "$t/err" || fail "sans disque : options"

(cd "$t/run" && "$t/vide/zelnative" --headless) >"$t/out" 2>"$t/err"
[ $? -eq 1 ] || fail "--headless seul : code de sortie"
grep -qx "disque illisible : --headless" "$t/err" || fail "--headless seul : message"

cp "$(realpath "$2")/tests/discs/shell_boot/shell_boot.iso" "$t/disc.iso" || fail "disque de test absent"

(cd "$t/run" && "$t/vide/zelnative" "$t/disc.iso" --headless 5) >"$t/out" 2>"$t/err"
[ $? -eq 1 ] || fail "sans BIOS : code de sortie"
grep -qx "BIOS PlayStation introuvable : mettre scph5502.bin (BIOS PAL) à côté de zelnative.exe." "$t/err" ||
  fail "sans BIOS : message"

(cd "$t/run" && "$t/vide/zelnative" "$t/disc.iso" --toc) >"$t/out" 2>"$t/err"
[ $? -eq 0 ] || fail "--toc : code de sortie"
[ -s "$t/out" ] || fail "--toc : table vide"

# The disc beside the program is found without being named.
cp "$t/disc.iso" "$t/vide/jeu.iso"
(cd "$t/run" && "$t/vide/zelnative" --toc) >"$t/out" 2>"$t/err"
[ $? -eq 0 ] || fail "disque à côté du programme : code de sortie"

(cd "$t/run" && "$t/vide/zelnative" "$t/disc.iso" --shot "5:$(printf 'a%.0s' $(seq 300))") >"$t/out" 2>"$t/err"
[ $? -eq 1 ] || fail "chemin trop long : code de sortie"
grep -q "chemin trop long" "$t/err" || fail "chemin trop long : message"
(cd "$t/run" && "$t/vide/zelnative" --gen-c "$t/gen") >"$t/out" 2>"$t/err"
[ $? -eq 1 ] || fail "--gen-c sans disque ni blocs : code de sortie"
grep -qx "0 blocs traduits en C dans $t/gen" "$t/err" || fail "--gen-c sans disque : message"
echo "ok"
