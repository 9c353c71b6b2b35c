#!/usr/bin/env bash
# A whole headless run with --verifier of the test build whose registry holds
# readable versions of the test ROM's routines: exactly the deliberately
# wrong ones are reported, with the verification's own texts, then the
# end-of-run report.
set -u
build=$(realpath "$2")
prog=$build/tests/zelnative_registre
rom=$build/tests/guest/lisible_rom.rom
source "$(dirname "$0")/lib/common.sh"
zel_scratch zelverif
zel_start_disc "$t/disc.iso"
cd "$t"
rows=$build/tests/guest/lisible_rows.h
addr() { grep "ROW_$1 " "$rows" | sed -E 's/.* 0x([0-9a-f]{8})u,.*/\1/'; }

"$prog" disc.iso --bios "$rom" --headless 10 --verifier >v.out 2>v.err || fail "code de sortie $? : $(cat v.err)"
grep -qx "LISIBLE double ($(addr DOUBLE)) appel 1 : registre 2 : 00000001 au lieu de 00000000" v.err ||
  fail "écart de registre non signalé : $(cat v.err)"
grep -qx "LISIBLE store ($(addr STORE)) appel 1 : RAM 80001410 : 01 au lieu de 00" v.err ||
  fail "écart de RAM non signalé : $(cat v.err)"
[ "$(grep -c '^LISIBLE' v.err)" = 6 ] || fail "écarts signalés : $(grep '^LISIBLE' v.err)"
for f in sum caller poll; do
  grep -Eq "^  $f +[0-9a-f]{8}  appels +[0-9]+  vérifiés +[0-9]+  écarts 0  origine [0-9]+ instr./appel \(déclaré 0\)  couvert 100%$" v.err ||
    fail "ligne du rapport pour $f : $(grep "  $f " v.err)"
done
grep -Eq '^  double +[0-9a-f]{8}  appels +[0-9]+  vérifiés +0  écarts [0-9]+ ' v.err || fail "ligne du rapport pour double"
# The game's registry is linked too: its functions are counted, none is called.
n=$(sed -nE 's/^fonctions lisibles : ([0-9]+), appelées : 5$/\1/p' v.err)
[ -n "$n" ] && [ "$n" -gt 5 ] || fail "dernière ligne du rapport : $(tail -1 v.err)"
exit 0
