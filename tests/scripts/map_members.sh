#!/usr/bin/env bash
# The build's check of the overlay maps' members: the sources as they are
# pass; a misspelt trait in a map, in a record of traits a map derives from,
# or in a map's variant over its parameter fails, naming the member; a
# declared trait, a hook and a member that is no constant pass.
set -u
src=$(realpath "$(dirname "$0")/../..")
source "$(dirname "$0")/lib/common.sh"
zel_scratch zelmaps
cd "$t"
mkdir tree
cp -r "$src/readable" tree/readable
mkdir tree/tests
cp "$src"/tests/*.h "$src"/tests/*.cpp tree/tests/
check() { (cd tree && python3 "$src/scripts/map_members.py" "$t/ok" readable tests) >out.txt 2>&1; }

check || fail "les cartes telles qu'elles sont : $(cat out.txt)"

# plant FILE FROM TO: one line of FILE changed; the check must then fail
# naming MEMBER.
plant() {
  local file=$1 from=$2 to=$3 member=$4
  cp "tree/$file" saved
  grep -qF -- "$from" "tree/$file" || fail "$file : ligne « $from » absente"
  python3 - "tree/$file" "$from" "$to" <<'PY'
import sys
p, a, b = sys.argv[1:]
s = open(p).read()
open(p, 'w').write(s.replace(a, b, 1))
PY
  check && fail "$member accepté : $(cat out.txt)"
  grep -qF -- "$member" out.txt || fail "$member non nommé : $(cat out.txt)"
  cp saved "tree/$file"
}
plant readable/race/map_bp.h "static constexpr u32 collide_frame = 184;" "static constexpr u32 colide_frame = 184;" \
  "BpMap::colide_frame"
plant readable/race/traits_ctl.h "ctl_say_shift = -8" "ctl_say_shfit = -8" "LateControlTraits::ctl_say_shfit"
plant readable/race/map_omt.h "static constexpr bool sets_ghost = true;" \
  "static constexpr bool sets_ghost = true, sets_ghosts = true;" "OmtMap::sets_ghosts"

# A map's variant over its parameter, and what a map may hold besides traits.
cat >tree/tests/planted_maps.h <<'CPP'
template <class M, int K>
struct Variant : M {
  static constexpr bool zone_few_kind = false;
};
struct Allowed : Sbc1Map {
  static constexpr u32 collide_frame = 184;
  template <class C>
  static void ctl_zone_landing(const C &, s32) {}
  static inline int seen = 0;
  struct Voice {
    s32 say, play;
  };
  static constexpr MapPair pairs[1] = {{1, 2}};
};
CPP
check && fail "variante acceptée : $(cat out.txt)"
grep -qF "Variant::zone_few_kind" out.txt || fail "variante non nommée : $(cat out.txt)"
grep -q "Allowed::" out.txt && fail "membres permis refusés : $(cat out.txt)"
echo "cartes : vérification correcte"
