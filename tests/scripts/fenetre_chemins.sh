#!/usr/bin/env bash
# A windowed run in a folder whose path is long (690 characters, longer than
# the program's buffers once were): the quick save (F5) lands in its own file
# beside the program, whole, and the program itself is left as it was. A
# window test whose --savestate cannot be written ends with 1 and says so;
# without a sound device and without a real vertical sync the player is told
# once (notice and log) and the game runs on.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/shell_win.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
source "$(dirname "$0")/lib/common.sh"
zel_need_tools Xvfb xdotool
zel_scratch zelchemins
cd "$t"
long=$t/
while [ ${#long} -lt 680 ]; do long=${long}dossier_long/; done
long=${long}$(printf 'x%.0s' $(seq $((689 - ${#long}))))
[ ${#long} = 689 ] || fail "longueur du dossier : ${#long}"
mkdir -p "$long" wt wt2
long=$long/
cp "$prog" "${long}zelnative"
before=$(md5sum <"${long}zelnative")

zel_xvfb 1024x768

wait_for() { zel_wait_for "$@"; }

SDL_AUDIODRIVER=dummy timeout 300 "${long}zelnative" "$disc" --bios "$rom" --fenetre-test "400:$t/wt:5" \
  >run.out 2>run.err &
run_pid=$!
wid=$(timeout 120 xdotool search --sync --name 'Brivanta 2 Korvo' | head -1)
[ -n "$wid" ] || fail "pas de fenêtre : $(cat run.err)"
timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || true
wait_for wt/info.txt '^20 ' "image 20 du test"
timeout 10 xdotool key F5
wait_for "${long}zelnative.log" ' : Sauvegarde rapide ' "sauvegarde rapide"
wait "$run_pid"
rc=$?
run_pid=
[ "$rc" = 0 ] || fail "dossier long : code $rc : $(tail -3 run.err)"
[ "$(md5sum <"${long}zelnative")" = "$before" ] || fail "dossier long : le programme a été remplacé"
grep -q ' : Sauvegarde rapide faite ' "${long}zelnative.log" || fail "dossier long : $(grep Sauvegarde "${long}zelnative.log")"
[ "$(stat -c %s "${long}zelnative_rapide.etat" 2>/dev/null || echo 0)" -gt 2000000 ] ||
  fail "dossier long : pas de sauvegarde rapide entière : $(ls "$long")"
[ "$(ls "$long" | wc -l)" -le 5 ] || fail "dossier long : fichiers inattendus : $(ls "$long")"

# No sound device, no real vertical sync, a save the test asked for that
# cannot be written.
mkdir app
cp "$prog" app/zelnative
SDL_AUDIODRIVER=aucun timeout 300 app/zelnative "$disc" --bios "$rom" --fenetre-test "40:$t/wt2:5" \
  --savestate "10:$t/absent/q.etat" >run2.out 2>run2.err
rc=$?
[ "$rc" = 1 ] || fail "--savestate impossible : code $rc : $(tail -3 run2.err)"
grep -qx -- "--savestate $t/absent/q.etat : fichier impossible à écrire" run2.err || fail "$(cat run2.err)"
[ "$(grep -c ' : pas de son : ' app/zelnative.log)" = 1 ] || fail "sans son : $(cat app/zelnative.log)"
grep -q '^pas de son : ' run2.err || fail "sans son : $(cat run2.err)"
[ "$(grep -c "Images fluides sans effet : l'affichage n'a pas de vraie synchronisation verticale" app/zelnative.log)" = 1 ] ||
  fail "images fluides : $(cat app/zelnative.log)"
[ "$(tail -1 wt2/info.txt | cut -d' ' -f1)" = 40 ] || fail "le jeu s'est arrêté : $(tail -1 wt2/info.txt)"
echo "dossier long, sauvegarde refusée, sans son : conformes"
