#!/usr/bin/env bash
# The drawing links without the picture enhancements above it: no symbol the
# graphics objects need is one that only the enhancements' objects define
# (their work reaches the drawing through the hooks of graphics/effects.h).
set -u
build=$(realpath "$2")
source "$(dirname "$0")/lib/common.sh"
zel_need_tools nm
objs=$build/CMakeFiles/zel.dir
ls "$objs"/graphics/*.o >/dev/null 2>&1 || fail "objets de graphics/ absents dans $objs"
ls "$objs"/enhance/*.o >/dev/null 2>&1 || fail "objets de enhance/ absents dans $objs"
zel_scratch zelbelow
nm --undefined-only "$objs"/graphics/*.o | awk 'NF == 2 && $1 == "U" { print $2 }' | sort -u >"$t/needed"
nm --defined-only --extern-only "$objs"/enhance/*.o | awk 'NF == 3 { print $3 }' | sort -u >"$t/above"
nm --defined-only --extern-only "$objs"/graphics/*.o | awk 'NF == 3 { print $3 }' | sort -u >"$t/own"
[ -s "$t/needed" ] && [ -s "$t/above" ] || fail "nm n'a rien lu"
up=$(comm -12 "$t/needed" "$t/above" | comm -23 - "$t/own")
[ -z "$up" ] || fail "graphics/ appelle enhance/ : $(echo "$up" | c++filt | tr '\n' ' ')"
echo "graphics/ se lie sans enhance/"
