#!/usr/bin/env bash
# A program installed in a folder the player cannot write (run as another
# user): the settings, the memory card, the quick save and the log go to the
# data folder ($XDG_DATA_HOME/zelnative, else ~/.local/share/zelnative), made
# when needed, the files already beside the program are taken over, the
# place is said once, and the program's folder is left untouched.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/shell_win.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
source "$(dirname "$0")/lib/common.sh"
zel_need_tools Xvfb xdotool setpriv
zel_scratch zeldonnees
cd "$t"
chmod 755 "$t"
# The program's folder belongs to root; the player is the unprivileged user.
mkdir app
cp "$prog" app/zelnative
cp "$disc" app/disque.iso
cp "$rom" app/bios.rom
printf 'volume=3\n' >app/zelnative.ini
chmod 755 app
player=65534
mkdir maison donnees
chown "$player:$player" maison donnees
as_player() { setpriv --reuid=$player --regid=$player --clear-groups "$@"; }
as_player test -w app && fail "le dossier du programme est modifiable par le joueur"

zel_xvfb 1024x768
# What the folder holds, without the blocks its files take: a file just
# copied may still hold blocks reserved ahead that the filesystem gives back
# later, whatever the program does.
listing() { find app -printf '%P %y %s %T@ %m %U\n' | sort; }
before=$(listing)

# play NAME [VAR=VALUE...]: a windowed run as the player, a quick save (F5),
# then the window closed (as by its close button).
play() {
  local name=$1
  shift
  as_player env HOME="$t/maison" SDL_AUDIODRIVER=dummy "$@" timeout 60 app/zelnative app/disque.iso \
    --bios app/bios.rom >"$name.out" 2>&1 &
  run_pid=$!
  local wid
  wid=$(timeout 120 xdotool search --sync --name 'Brivanta 2 Korvo' | head -1)
  [ -n "$wid" ] || fail "$name : pas de fenêtre : $(cat "$name.out")"
  sleep 1
  timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || true
  timeout 10 xdotool key F5
  sleep 1
  zel_py "$zel_lib/fermer.py" "$wid" || fail "$name : fermeture demandée"
  wait "$run_pid"
  local rc=$?
  run_pid=
  [ "$rc" = 0 ] || fail "$name : code $rc : $(tail -3 "$name.out")"
}

check() {  # check NAME FOLDER
  local name=$1 dir=$2
  [ -d "$dir" ] || fail "$name : dossier $dir absent : $(cat "$name.out")"
  for f in zelnative.ini carte_memoire_1.mcd zelnative_rapide.etat zelnative.log; do
    [ -s "$dir/$f" ] || fail "$name : $f absent de $dir : $(ls "$dir")"
  done
  grep -qx 'volume=3' "$dir/zelnative.ini" || fail "$name : réglages de l'installation non repris"
  [ "$(grep -c 'ne peut pas être écrit' "$name.out")" = 1 ] || fail "$name : message : $(cat "$name.out")"
  grep -qF "journal dans $dir/" "$name.out" || fail "$name : dossier non nommé : $(cat "$name.out")"
}

play maison
check maison "$t/maison/.local/share/zelnative"
play xdg XDG_DATA_HOME="$t/donnees"
check xdg "$t/donnees/zelnative"
[ "$(listing)" = "$before" ] || fail "le dossier du programme a changé : $(diff <(echo "$before") <(listing))"
echo "dossier de données : conforme"
