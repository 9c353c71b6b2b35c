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
grep -qxF "Aucun disque : lancer « zelnative jeu.chd » avec le .chd du Korvo, ou mettre le .chd dans le dossier de zelnative ($t/vide/)." "$t/err" ||
  fail "sans disque : message : $(cat "$t/err")"
grep -q "^Options : --bios scph5502.bin, --headless N --shot F:img.png --press F-G:START$" "$t/err" || fail "sans disque : options"

(cd "$t/run" && "$t/vide/zelnative" --headless) >"$t/out" 2>"$t/err"
[ $? -eq 1 ] || fail "--headless seul : code de sortie"
grep -qx "disque introuvable : --headless" "$t/err" || fail "--headless seul : message : $(cat "$t/err")"

# Sheets whose data track holds nothing: unreadable, and --toc says why.
: >"$t/vide.bin"
head -c 100 /dev/zero >"$t/court.bin"
for case in "vide|vide.bin|00:00:00" "court|court.bin|00:00:00" "soi|soi.cue|00:00:00" "loin|court.bin|10:00:00"; do
  IFS='|' read -r name file index <<<"$case"
  printf 'FILE "%s" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 %s\n' "$file" "$index" >"$t/$name.cue"
  (cd "$t/run" && "$t/vide/zelnative" "$t/$name.cue" --headless 5) >"$t/out" 2>"$t/err"
  [ $? -eq 1 ] || fail "$name : code de sortie"
  grep -qx "disque illisible : $t/$name.cue" "$t/err" || fail "$name : message : $(cat "$t/err")"
  grep -q "^Pas de piste de données dans l'image" "$t/err" || fail "$name : raison : $(cat "$t/err")"
  (cd "$t/run" && "$t/vide/zelnative" "$t/$name.cue" --toc) >"$t/out" 2>"$t/err"
  [ $? -eq 1 ] || fail "$name --toc : code de sortie"
  grep -q "^piste  1 données .*(absente de l'image)$" "$t/out" || fail "$name --toc : $(cat "$t/out")"
  grep -q "^fin du disque .* ; Pas de piste de données dans l'image" "$t/out" || fail "$name --toc : $(cat "$t/out")"
done

cp "$(realpath "$2")/tests/discs/shell_boot/shell_boot.iso" "$t/disc.iso" || fail "disque de test absent"

(cd "$t/run" && "$t/vide/zelnative" "$t/disc.iso" --headless 5) >"$t/out" 2>"$t/err"
[ $? -eq 1 ] || fail "sans BIOS : code de sortie"
grep -qxF "BIOS PlayStation introuvable : mettre scph5502.bin (BIOS PAL) dans le dossier de zelnative ($t/vide/)." "$t/err" ||
  fail "sans BIOS : message : $(cat "$t/err")"
! grep -q '\.exe' "$t/err" || fail "sans BIOS : programme d'un autre système nommé"

# A player's start (no --headless) where no box can be shown: the reason
# is also in the log beside the program.
for case in "sans disque|Aucun disque : lancer|" "sans BIOS|BIOS PlayStation introuvable : mettre|$t/disc.iso" \
  "disque vide|Disque illisible : $t/vide.cue|$t/vide.cue" "disque absent|Disque introuvable : $t/rien.cue|$t/rien.cue"; do
  IFS='|' read -r name said disc <<<"$case"
  rm -f "$t/vide/zelnative.log"
  # shellcheck disable=SC2086
  (cd "$t/run" && env -u DISPLAY -u WAYLAND_DISPLAY "$t/vide/zelnative" $disc) >"$t/out" 2>"$t/err"
  [ $? -eq 1 ] || fail "$name, fenêtré : code de sortie : $(cat "$t/err")"
  grep -qF "$said" "$t/vide/zelnative.log" 2>/dev/null || fail "$name, fenêtré : journal : $(cat "$t/vide/zelnative.log")"
done
rm -f "$t/vide/zelnative.log"

(cd "$t/run" && "$t/vide/zelnative" "$t/disc.iso" --toc) >"$t/out" 2>"$t/err"
[ $? -eq 0 ] || fail "--toc : code de sortie"
[ -s "$t/out" ] || fail "--toc : table vide"

# --help lists the options on the standard output and runs nothing.
for word in --help -h; do
  (cd "$t/run" && "$t/vide/zelnative" $word) >"$t/out" 2>"$t/err"
  [ $? -eq 0 ] || fail "$word : code de sortie : $(cat "$t/err")"
  grep -q -- "--headless N .*sans fenêtre" "$t/out" || fail "$word : $(head -5 "$t/out")"
  [ ! -s "$t/err" ] || fail "$word : $(cat "$t/err")"
done

# The disc beside the program is found without being named.
cp "$t/disc.iso" "$t/vide/jeu.iso"
(cd "$t/run" && "$t/vide/zelnative" --toc) >"$t/out" 2>"$t/err"
[ $? -eq 0 ] || fail "disque à côté du programme : code de sortie"

(cd "$t/run" && "$t/vide/zelnative" "$t/disc.iso" --shot "5:$(printf 'a%.0s' $(seq 300))") >"$t/out" 2>"$t/err"
[ $? -eq 1 ] || fail "chemin trop long : code de sortie"
grep -q "chemin trop long" "$t/err" || fail "chemin trop long : message"
mkdir "$t/gen"
(cd "$t/run" && "$t/vide/zelnative" --gen-c "$t/gen") >"$t/out" 2>"$t/err"
[ $? -eq 1 ] || fail "--gen-c sans disque ni blocs : code de sortie"
grep -qx "0 blocs traduits en C dans $t/gen" "$t/err" || fail "--gen-c sans disque : message"
# Words that are no option are refused with the list of options, never taken
# for the disc; numbers that are none, pictures of frames the run never
# reaches and a refused recording end the run with 1 before it starts.
bios=$(realpath "$2")/tests/guest/shell_pad.rom
check() {  # check NAME MESSAGE ARGS...
  local name=$1 msg=$2
  shift 2
  (cd "$t/run" && "$t/vide/zelnative" "$@") >"$t/out" 2>"$t/err"
  [ $? -eq 1 ] || fail "$name : code de sortie : $(cat "$t/err")"
  grep -qF -- "$msg" "$t/err" || fail "$name : message « $msg » absent : $(cat "$t/err")"
  ! grep -qE "disque (illisible|introuvable)" "$t/err" || fail "$name : pris pour le disque"
}
for w in --aide --fullscreen --headles -; do
  check "$w" "option inconnue : $w" "$t/disc.iso" --bios "$bios" "$w" --headless 3
  grep -qx "  --shot F:FICHIER" "$t/err" || fail "$w : liste des options : $(cat "$t/err")"
  grep -qx "  --headless N" "$t/err" || fail "$w : liste des options"
done
check "--headless abc" "option --headless : « abc » n'est pas un nombre d'images" "$t/disc.iso" --bios "$bios" --headless abc
check "--headless 5x" "n'est pas un nombre d'images" "$t/disc.iso" --bios "$bios" --headless 5x
check "--record" "--record : attendu F-G:dossier[:LxH]" "$t/disc.iso" --bios "$bios" --headless 3 --record 9-3:x
for o in "--shot 6:a.png" "--ishot 6:0.5:a.png" "--tshot 0:1:a.png" "--ecran 9:a.png" "--shot -1:a.png"; do
  set -- $o
  check "$o" "$1 a.png : l'image" "$t/disc.iso" --bios "$bios" --headless 5 $o
  [ ! -e "$t/run/a.png" ] || fail "$o : image écrite"
done
# Every frame-numbered output whose frame never comes is refused the same
# way, a quick save after the last frame too (the run ends inside it), and
# so are outputs a windowed run never takes.
for case in "--savestate 5:a.png|l'image 5 est la dernière|--headless 5" \
  "--savestate -1:a.png|l'image -1 n'est pas dans cette exécution|--headless 5" \
  "--savestate 0:a.png|l'image 0 n'est pas dans cette exécution|--headless 5" \
  "--dump-2d 6:a.png|l'image 6 n'est pas dans cette exécution|--headless 5" \
  "--dump-3d 0:a.png|l'image 0 n'est pas dans cette exécution|--headless 5" \
  "--record 5-9:a.png|les images 6 à 9 ne sont pas dans cette exécution (images 1 à 5)|--headless 5" \
  "--savestate 0:a.png|l'image 0 n'est pas dans cette exécution (images 1 à 30)|--fenetre-test 30:$t/wt" \
  "--savestate 31:a.png|l'image 31 n'est pas dans cette exécution|--fenetre-test 30:$t/wt" \
  "--shot 3:a.png|seulement sans fenêtre (--headless N), refusé|--fenetre-test 30:$t/wt" \
  "--savestate 3:a.png|seulement sans fenêtre (--headless N) ou en test de la fenêtre|" \
  "--record 1-3:a.png|seulement sans fenêtre|"; do
  IFS='|' read -r o msg run <<<"$case"
  set -- $o
  # shellcheck disable=SC2086
  check "$o $run" "$1 a.png : $msg" "$t/disc.iso" --bios "$bios" $run $o
  [ ! -e "$t/run/a.png" ] || fail "$o : fichier écrit"
done
# Pictures that cannot be written end the run with 1, each named.
for o in "--ishot 3:0.5:absent/a.png" "--tshot 3:1:absent/a.png" "--shot 3:absent/a.png"; do
  set -- $o
  check "$o" "$1 absent/a.png : écriture impossible" "$t/disc.iso" --bios "$bios" --headless 3 $o
done
echo "ok"
