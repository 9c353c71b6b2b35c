#!/usr/bin/env bash
# The Windows program installed in a folder its player cannot write (run
# under Wine as another user): settings, memory card, quick saves and log go
# to %APPDATA%\zelnative, made when needed, the settings already beside the
# program taken over and the place said once (a start that fails, too, leaves
# its reason there); a second start reads the settings kept there and loads
# the quick save the first one made (F5, then F9 after the restart); the
# program's folder is left untouched.
# Arguments: the Windows program, the Linux build folder, the Windows build
# folder (the script makes its own Wine folder, the player's).
set -u
exe=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/shell_win.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
source "$(dirname "$0")/../scripts/lib/common.sh"
zel_need_tools wine wineboot wineserver Xvfb xdotool setpriv python3
[ -f "$rom" ] && [ -f "$disc" ] || fail "ROM ou disque de test absents de $build"
export WINEDEBUG=-all
zel_scratch zelwindonnees
cd "$t"
chmod 755 "$t"
# The program's folder belongs to root; the player is the unprivileged user,
# with a Wine folder of its own.
mkdir app maison
cp "$exe" app/zelnative.exe
cp "$disc" app/disque.iso
cp "$rom" app/bios.rom
printf 'volume=3\n' >app/zelnative.ini
chmod 755 app
player=65534
mkdir maison/tmp
chown -R "$player:$player" maison
export WINEPREFIX=$t/maison/wine
# Wine's server makes its folder in the temporary folder, which must be the
# player's own (the caller's may be closed to other users).
as_player() { setpriv --reuid=$player --regid=$player --clear-groups env HOME="$t/maison" TMPDIR="$t/maison/tmp" "$@"; }
as_player test -w app && fail "le dossier du programme est modifiable par le joueur"
zel_xvfb 1024x768
trap 'as_player wineserver -k 2>/dev/null; as_player wineserver -w 2>/dev/null; zel_xvfb_stop; rm -rf "$t"' EXIT
as_player wineboot -i >/dev/null 2>&1 || fail "wineboot"
as_player wineserver -w 2>/dev/null
listing() { find app -printf '%P %y %s %T@ %m %U\n' | sort; }
before=$(listing)

find_window() {
  local i w
  for ((i = 0; i < 600; i++)); do
    w=$(timeout 20 xdotool search --onlyvisible --name 'Brivanta 2 Korvo' 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$run_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# start NAME: the program started windowed as the player through a batch
# file that writes its code into maison/NAME.code (where the player may
# write); its error stream in NAME.err,
# a file of its own (a file shared with the run before could still be read
# before the new run empties it).
start() { start_with "$1" "$(zel_winpath "$t/app/disque.iso")" --bios "$(zel_winpath "$t/app/bios.rom")"; }
# start_with NAME ARGS...: the same with the arguments given.
start_with() {
  local name=$1 bat=$t/$1.bat a
  shift
  {
    printf '@"%s"' "$(zel_winpath "$t/app/zelnative.exe")"
    for a in "$@"; do printf ' "%s"' "$a"; done
    printf '\r\n@echo code=%%ERRORLEVEL%% > "%s"\r\n' "$(zel_winpath "$t/maison/$name.code")"
  } >"$bat"
  rm -f "maison/$name.code"
  as_player wine cmd /c "$(zel_winpath "$bat")" >"$name.out" 2>"$name.err" &
  run_pid=$!
}
# The data folder the program names on its error stream, as a Unix path.
data_dir() {
  zel_wait_for "$1.err" 'journal dans .*zelnative/' "$1 : dossier de données annoncé"
  local w
  w=$(tr -d '\r' <"$1.err" | sed -n 's/.* et journal dans \(.*\)$/\1/p' | head -1)
  case "$w" in
    [Cc]:\\*) w=${w:3} ;;
    *) fail "$1 : dossier de données : $w" ;;
  esac
  printf '%s/drive_c/%s' "$WINEPREFIX" "${w//\\//}"
}
# close NAME: the window closed by its close button, the program's code 0.
close() {
  zel_py "$zel_lib/fermer.py" "$wid" || fail "$1 : fermeture demandée"
  zel_wine_wait "maison/$1.code"
  [ "$rc" = 0 ] || fail "$1 : code de sortie $rc : $(tail -3 "$1.err")"
}
key() {
  timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || true
  timeout 10 xdotool key --window "$wid" "$1"
}

# A start that fails where no box is shown (a window test's never are): its
# reason goes to the log, which the program's folder cannot hold, so to the
# data folder, made for it.
start_with sans_bios "$(zel_winpath "$t/app/disque.iso")" --fenetre-test "10:$(zel_winpath "$t/maison"):5"
dir=$(data_dir sans_bios) || fail "${dir#ÉCHEC : }"
zel_wine_wait maison/sans_bios.code
[ "$rc" = 1 ] || fail "sans BIOS : code $rc : $(tail -3 sans_bios.err)"
grep -qa ' : démarrage impossible$' "$dir/zelnative.log" 2>/dev/null &&
  grep -qa 'BIOS PlayStation introuvable : mettre' "$dir/zelnative.log" ||
  fail "sans BIOS : journal dans $dir : $(cat "$dir/zelnative.log" 2>&1)"

start premier
[ "$(data_dir premier)" = "$dir" ] || fail "premier : autre dossier de données que celui du démarrage manqué"
case "$dir" in */AppData/Roaming/zelnative/) ;; *) fail "dossier de données : $dir" ;; esac
zel_wait_for "$dir/zelnative.log" '^réglages : ' "premier : journal"
wid=$(find_window) || fail "premier : pas de fenêtre : $(tail -3 premier.err)"
key F5
zel_wait_for "$dir/zelnative.log" ' : Sauvegarde rapide faite ' "premier : sauvegarde rapide (F5)"
close premier
[ "$(tr -d '\r' <premier.err | grep -c 'ne peut pas être écrit')" = 1 ] || fail "message : $(cat premier.err)"
for f in zelnative.ini carte_memoire_1.mcd zelnative_rapide.etat zelnative.log; do
  [ -s "$dir/$f" ] || fail "$f absent de $dir : $(ls "$dir")"
done
grep -qx 'volume=3' "$dir/zelnative.ini" || fail "réglages de l'installation non repris : $(cat "$dir/zelnative.ini")"

# The settings kept there are those the next start reads.
sed -i 's/^resolution=.*/resolution=3/' "$dir/zelnative.ini"
grep -qx 'resolution=3' "$dir/zelnative.ini" || fail "réglages : $(cat "$dir/zelnative.ini")"
start second
second=$(data_dir second)
[ "$second" = "$dir" ] || fail "second : autre dossier de données : $second"
zel_wait_for "$dir/zelnative.log" '^réglages : résolution x3, ' "second : réglages gardés"
wid=$(find_window) || fail "second : pas de fenêtre : $(tail -3 second.err)"
key F9
zel_wait_for "$dir/zelnative.log" ' : Sauvegarde rapide rechargée ' "second : chargement de la sauvegarde (F9)"
close second
grep -qx 'resolution=3' "$dir/zelnative.ini" && grep -qx 'volume=3' "$dir/zelnative.ini" ||
  fail "réglages réécrits : $(cat "$dir/zelnative.ini")"
[ "$(listing)" = "$before" ] || fail "le dossier du programme a changé : $(diff <(echo "$before") <(listing))"
echo "dossier de données Windows : OK"
