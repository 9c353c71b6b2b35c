#!/usr/bin/env bash
# The Windows program's window on a virtual X server through Wine: an
# unreadable disc is said in a message box; the window-test ROM's picture is
# shown in the window and its sound played, F5 saves, Alt+Enter goes to full screen and
# back, Shift+F5 reloads (the log says so), F1 shows the settings menu with
# its text drawn by the system's fonts, and the settings file the program
# writes when its window is closed is read back at the next start.
# Arguments: the Windows program, the Linux build folder, the Windows build
# folder (the script makes its own Wine folder).
set -u
exe=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/shell_win.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
source "$(dirname "$0")/../scripts/lib/common.sh"
zel_need_tools wine Xvfb xdotool import convert identify python3
[ -f "$rom" ] && [ -f "$disc" ] || fail "ROM ou disque de test absents de $build"
export WINEDEBUG=-all
zel_scratch zelwinw
cd "$t"
mkdir app wt
cp "$exe" app/zelnative.exe
printf 'volume=5\ninconnu=1\n' >app/zelnative.ini
zel_wine_xvfb 1024x768

run_pid=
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

# A disc that cannot be read (a sheet naming no file): said in a message box,
# which Enter closes; the program then ends with 1.
: >"$t/vide.cue"
zel_wine_start box.code app/zelnative.exe "$(zel_winpath "$t/vide.cue")" >box.out 2>run.err
box=
for ((i = 0; i < 600; i++)); do
  box=$(timeout 20 xdotool search --onlyvisible --name '^Disque illisible$' 2>/dev/null | head -1)
  [ -n "$box" ] && break
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.2
done
[ -n "$box" ] || fail "pas de boîte de message pour le disque illisible : $(tail -3 run.err)"
timeout 10 xdotool key --window "$box" Return 2>/dev/null
zel_wine_wait box.code
[ "$rc" = 1 ] || fail "disque illisible : code $rc : $(tail -3 run.err)"
grep -qa 'disque illisible : ' run.err || fail "disque illisible : $(tail -3 run.err)"
rm -f app/zelnative.log

# The sound device: ALSA's file output behind Wine's ALSA driver keeps what
# the program plays.
wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f >/dev/null 2>&1
printf 'pcm.!default { type file slave { pcm { type null } } file "%s" format "raw" }\n' "$t/son.raw" >asound.conf
export ALSA_CONFIG_PATH=$t/asound.conf
zel_wine_start run.code app/zelnative.exe "$(zel_winpath "$disc")" --bios "$(zel_winpath "$rom")" \
  --fenetre-test "900:$(zel_winpath "$t/wt"):5" >run.out 2>run.err
unset ALSA_CONFIG_PATH
wid=$(find_window) || fail "pas de fenêtre : $(tail -3 run.err)"
zel_wait_for wt/info.txt '^20 ' "image 20 du test"
timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || true
timeout 10 xdotool key --window "$wid" F5
zel_wait_for app/zelnative.log ' : Sauvegarde rapide faite ' "sauvegarde rapide (F5)"
# Alt+Enter: full screen, then the window as it was; the keys still reach
# the game after it.
size_is() {  # size_is W H WHAT: bounded polls of the window's size
  local i g
  for ((i = 0; i < 300; i++)); do
    g=$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null) && eval "$g" &&
      [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ] && return 0
    kill -0 "$run_pid" 2>/dev/null || fail "$3 : le programme s'est arrêté : $(tail -3 run.err)"
    sleep 0.1
  done
  fail "$3 : ${WIDTH:-?}x${HEIGHT:-?} au lieu de $1x$2"
}
timeout 10 xdotool key --window "$wid" alt+Return 2>/dev/null
size_is 1024 768 "plein écran (Alt+Entrée)"
timeout 10 xdotool key --window "$wid" alt+Return 2>/dev/null
size_is 640 480 "retour en fenêtre (Alt+Entrée)"
# Right Shift held with F5: a reload.
timeout 10 xdotool keydown --window "$wid" Shift_R key --window "$wid" F5 keyup --window "$wid" Shift_R
zel_wait_for app/zelnative.log ' : Sauvegarde rapide rechargée ' "chargement rapide (Maj+F5)"
# The game's picture in the window: most of it in the colour that fills
# most of the test's own latest picture (the ROM's background).
shown=
for _ in $(seq 20); do
  last=$(ls wt/f_*.png 2>/dev/null | sort -t_ -k2 -n | tail -1)
  timeout 30 import -window "$wid" live.png 2>capture.err && [ -n "$last" ] &&
    convert live.png -depth 8 rgb:live.rgb && convert "$last" -depth 8 rgb:pic.rgb &&
    python3 - <<'PY' 2>picture.err && { shown=1; break; }
from collections import Counter
def px(name):
    d = open(name, "rb").read()
    return [d[i:i + 3] for i in range(0, len(d), 3)]
pic, live = px("pic.rgb"), px("live.rgb")
colour, n = Counter(pic).most_common(1)[0]
assert n > len(pic) // 2, "picture"
m = sum(1 for p in live if p == colour)
assert m > len(live) // 2, (colour.hex(), m, len(live), Counter(live).most_common(2))
PY
  sleep 1
done
[ -n "$shown" ] || fail "l'image du jeu dans la fenêtre : $(tail -2 capture.err) $(tail -2 picture.err)"
timeout 10 xdotool key --window "$wid" F1
grabbed=
for _ in $(seq 20); do
  wid=$(find_window) || fail "capture : plus de fenêtre : $(tail -3 run.err)"
  timeout 30 import -window "$wid" menu.png 2>capture.err && zel_menu_shown menu.png titre 2>panel.err && { grabbed=1; break; }
  sleep 1
done
[ -n "$grabbed" ] || fail "le menu dans la fenêtre : $(tail -2 capture.err) $(tail -2 panel.err)"
timeout 10 xdotool key --window "$wid" F1
zel_wine_wait run.code
[ "$rc" = 0 ] || fail "code de sortie $rc : $(tail -5 run.err)"
# The game's picture: the test ROM's frames were shown (the test's own
# pictures are those the window was given).
ls wt/f_*.png >/dev/null 2>&1 || fail "aucune image du test"
log=app/zelnative.log
grep -qa '^zelnative (compilé le .*), lancé le [0-9-]* [0-9:]*, [0-9]* cœurs' "$log" || fail "en-tête du journal : $(head -2 "$log")"
save=$(grep -na ' : Sauvegarde rapide faite   (F5)' "$log" | head -1 | cut -d: -f1)
load=$(grep -na ' : Sauvegarde rapide rechargée   (Maj+F5, F9)' "$log" | head -1 | cut -d: -f1)
[ -n "$save" ] && [ -n "$load" ] && [ "$save" -lt "$load" ] || fail "lignes de sauvegarde rapide : $(grep -ai sauvegarde "$log")"
[ -s app/zelnative_rapide.etat ] || fail "pas de sauvegarde rapide"
[ "$(cat app/zelnative.ini)" = "$(printf 'volume=5\ninconnu=1')" ] ||
  fail "le test de fenêtre a réécrit les réglages : $(head -3 app/zelnative.ini)"

# Sound: slices of what the device received are found in the Linux
# program's headless --wav of the same ROM at half volume (a run longer than
# the window's 900 frames).
"$build/zelnative" "$disc" --bios "$rom" --headless 1100 --wav ref.wav >ref.out 2>&1 ||
  fail "exécution sans fenêtre sous Linux : $(tail -3 ref.out)"
zel_py "$zel_lib/son.py" son.raw ref.wav 5 2>son.err || {
  line=$(grep -a 'pas de son' app/zelnative.log)
  fail "le son : $(tail -1 son.err) ; $(stat -c %s son.raw 2>/dev/null || echo 0) octets reçus ;" \
    "journal : ${line:-aucune ligne « pas de son »} ; erreurs : $(tail -5 run.err)"
}

# Closed by its window's close button: the settings are written (every key,
# the unknown one gone), and the next start
# reads them back.
close_run() {  # close_run WHAT
  zel_wine_start close.code app/zelnative.exe "$(zel_winpath "$disc")" --bios "$(zel_winpath "$rom")" >close.out 2>run.err
  zel_wait_for app/zelnative.log '^réglages : ' "$1 : en-tête du journal"
  wid=$(find_window) || fail "$1 : pas de fenêtre : $(tail -3 run.err)"
  zel_py "$zel_lib/fermer.py" "$wid" || fail "$1 : fermeture demandée"
  local rc
  zel_wine_wait close.code
  [ "$rc" = 0 ] || fail "$1 : code de sortie $rc : $(tail -3 run.err)"
}
printf 'resolution=3\nvolume=5\ninconnu=1\n' >app/zelnative.ini
close_run "première fermeture"
grep -qa '^réglages : résolution x3, ' app/zelnative.log || fail "réglages lus : $(sed -n 3p app/zelnative.log)"
grep -q '^resolution=3$' app/zelnative.ini && grep -q '^volume=5$' app/zelnative.ini ||
  fail "réglages écrits : $(cat app/zelnative.ini)"
grep -q inconnu app/zelnative.ini && fail "clé inconnue gardée"
[ "$(head -1 app/zelnative.ini)" = plein_ecran=0 ] || fail "fichier de réglages : $(head -3 app/zelnative.ini)"
cp app/zelnative.ini written.ini
rm app/zelnative.log
close_run "seconde fermeture"
grep -qa '^réglages : résolution x3, ' app/zelnative.log || fail "réglages relus : $(sed -n 3p app/zelnative.log)"
cmp -s written.ini app/zelnative.ini || fail "réglages relus puis réécrits autrement : $(diff written.ini app/zelnative.ini)"
echo "fenêtre Windows : OK"
