#!/usr/bin/env bash
# A real window on a virtual X server: the window-test ROM shows the pad and
# plays a tone; keys typed into the window reach the console for the span
# they are held, F5 and F9 save and reload, F1 shows the menu panel, the
# sound device receives the same samples as a headless --wav of the same
# ROM (scaled by the volume setting), the log has its header and a rate
# line; the window test leaves the settings file as it was (its command-line
# values are not the player's), a run whose window is closed rewrites it; with
# in-between frames on (the default) and no vertical sync, the live pictures
# shown carry the surface effects.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/shell_win.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
source "$(dirname "$0")/lib/common.sh"
zel_need_tools Xvfb xdotool import convert python3
zel_scratch zelwin
cd "$t"
# The program keeps its settings, log and quick save beside itself.
mkdir app wt
cp "$prog" app/zelnative
printf 'volume=5\ninconnu=1\n' >app/zelnative.ini

# Without a display the windowed run says so and ends with 1, at once.
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 app/zelnative "$disc" --bios "$rom" >nodisp.out 2>&1
rc=$?
[ "$rc" = 1 ] || fail "sans écran : code $rc : $(cat nodisp.out)"
grep -q 'impossible d.ouvrir la fenêtre' nodisp.out || fail "sans écran : $(cat nodisp.out)"
rm -f app/zelnative.log

zel_xvfb 1024x768

PERF=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$t/son.raw \
  timeout 400 app/zelnative "$disc" --bios "$rom" --fenetre-test 600:$t/wt:5 --jauge >run.out 2>run.err &
run_pid=$!
wid=$(timeout 120 xdotool search --sync --name 'Brivanta 2 Korvo' | head -1)
[ -n "$wid" ] || fail "pas de fenêtre : $(cat run.err)"
timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || true
# The keys follow the program's own frames (the test's pictures, listed in
# info.txt as they are written) and its log, never the clock: on a loaded
# machine every command here may take seconds.
wait_for() { zel_wait_for "$@"; }
wait_for wt/info.txt '^20 ' "image 20 du test"
timeout 10 xdotool keydown x
# Held for 50 frames from when the key was sent (starting xdotool alone may
# take a second).
held=$(($(tail -1 wt/info.txt | cut -d' ' -f1) + 50))
wait_for wt/info.txt "^$held " "image $held du test"
timeout 10 xdotool keyup x
timeout 10 xdotool key F5
wait_for app/zelnative.log ' : Sauvegarde rapide faite ' "sauvegarde rapide"
timeout 10 xdotool key F9
wait_for app/zelnative.log ' : Sauvegarde rapide rechargée ' "chargement rapide"
timeout 10 xdotool key F1
# The menu holds the game, so the capture may take its time; it is taken
# again until the panel is drawn. The window is looked up again: the one
# found at the start may have been a first one that was replaced while the
# program set its size up; without a window, import would wait for a click.
grabbed=
for _ in $(seq 12); do
  wid=$(timeout 20 xdotool search --onlyvisible --name 'Brivanta 2 Korvo' | head -1)
  [ -n "$wid" ] || fail "capture de la fenêtre : plus de fenêtre visible : $(tail -3 run.err)"
  timeout 30 import -window "$wid" menu.png 2>capture.err && zel_menu_shown menu.png 2>panel.err && { grabbed=1; break; }
  sleep 1
done
[ -n "$grabbed" ] || fail "le panneau du menu dans la fenêtre : $(tail -2 capture.err) $(tail -2 panel.err)"
timeout 10 xdotool key F1
wait "$run_pid"
rc=$?
run_pid=
[ "$rc" = 0 ] || fail "code de sortie $rc : $(tail -5 run.err)"
# PERF: a report every 250 frames and one at the end of the test.
[ "$(grep -c '^perf image [0-9]* : [0-9]* VBlank, [0-9]* affichées' run.err)" -ge 3 ] ||
  fail "rapports PERF absents : $(grep -c perf run.err)"
# The last report covers the test's last 100 frames: the presenter's and the
# display's totals are in it too.
grep '^perf image' run.err | tail -1 >perf.txt
python3 - <<'PY' || fail "totaux PERF du dernier rapport : $(cat perf.txt)"
import re
line = open("perf.txt").read()
for name in ("étirement", "blit", "vsync"):
    v = float(re.search(name + r" ([\d.]+)", line).group(1))
    assert v > 0, (name, v)
PY

# Pictures: CROSS (a white square) in one span of test frames only.
for f in wt/f_*.png; do
  n=${f#wt/f_}
  n=${n%.png}
  printf '%s ' "$n"
  convert "$f" -gravity center -crop 1x1+0+0 -depth 8 txt:- | tail -1 | grep -q '#F8F8F8' && echo 1 || echo 0
done | sort -n >cross.txt
python3 - <<'PY' || fail "les touches dans les images : $(tr '\n' ' ' <cross.txt)"
rows = [tuple(map(int, l.split())) for l in open("cross.txt")]
assert len(rows) >= 100, len(rows)
on = [n for n, c in rows if c]
assert on, "jamais de CROIX"
first, last = min(on), max(on)
span = [c for n, c in rows if first <= n <= last]
assert all(span), "CROIX interrompue"
# Held for 50 frames from the test's picture 20 on; the keys reach the
# window some frames after the script sends them.
assert 10 <= last - first <= 300, (first, last)
assert first >= 20, first
assert any(n > last + 50 for n, c in rows), "rien après la CROIX"
PY

log=app/zelnative.log
[ -f "$log" ] || fail "pas de journal"
grep -q '^zelnative (compilé le .*), lancé le [0-9-]* [0-9:]*, [0-9]* cœurs$' "$log" || fail "en-tête : $(head -3 "$log")"
grep -q '^disque : ' "$log" || fail "ligne du disque"
grep -q '^réglages : résolution x2, fluide 1, sous-pixel 1, perspective 1, format 0, plein écran 0, neige 0, éclairage 0$' "$log" ||
  fail "ligne des réglages : $(sed -n 3p "$log")"
python3 - "$log" <<'PY' || fail "ligne de cadence : $(grep 'images du jeu' "$log")"
import re, sys
rates = [float(m.group(1)) for m in re.finditer(r"^image \d+ : ([\d.]+) images du jeu/s \(50 voulues\), [\d.]+ affichées/s, "
         r"pire écart \d+ ms \(image \d+\), affichage [\d.]+ ms/image, écran 320x240, normal, fenêtre 640x480$",
         open(sys.argv[1]).read(), re.M)]
# Paced to 50 a second, never above; a loaded machine may fall below.
assert rates and 0 < max(rates) <= 52, rates
PY
save=$(grep -n ' : Sauvegarde rapide faite   (F5)$' "$log" | head -1 | cut -d: -f1)
load=$(grep -n ' : Sauvegarde rapide rechargée   (Maj+F5, F9)$' "$log" | head -1 | cut -d: -f1)
[ -n "$save" ] && [ -n "$load" ] && [ "$save" -lt "$load" ] || fail "lignes de sauvegarde rapide : $(grep -i sauvegarde "$log")"
[ -f app/zelnative_rapide.etat ] || fail "pas de sauvegarde rapide"

# The window test leaves the settings file alone.
[ "$(cat app/zelnative.ini)" = "$(printf 'volume=5\ninconnu=1')" ] ||
  fail "le test de fenêtre a réécrit les réglages : $(head -3 app/zelnative.ini)"

# A run whose window is closed (as by its close button) rewrites the
# settings: every key in order, the unknown one gone.
SDL_AUDIODRIVER=dummy timeout 60 app/zelnative "$disc" --bios "$rom" >close.out 2>&1 &
run_pid=$!
wid=$(timeout 120 xdotool search --sync --name 'Brivanta 2 Korvo' | head -1)
[ -n "$wid" ] || fail "pas de fenêtre : $(cat close.out)"
sleep 1
zel_py "$zel_lib/fermer.py" "$wid" || fail "fermeture demandée"
wait "$run_pid"
rc=$?
run_pid=
[ "$rc" = 0 ] || fail "fermeture : code $rc : $(tail -3 close.out)"
grep -q '^volume=5$' app/zelnative.ini || fail "volume perdu : $(cat app/zelnative.ini)"
grep -q inconnu app/zelnative.ini && fail "clé inconnue gardée"
[ "$(head -1 app/zelnative.ini)" = plein_ecran=0 ] || fail "fichier de réglages : $(head -3 app/zelnative.ini)"

# Sound: slices of what the device received are found in the headless
# --wav of the same ROM at half volume.
"$prog" "$disc" --bios "$rom" --headless 700 --wav ref.wav >ref.out 2>&1 || fail "exécution sans fenêtre : $(tail -3 ref.out)"
zel_py "$zel_lib/son.py" son.raw ref.wav 5 || fail "le son"
# Surface effects in the window: live pictures (no vertical sync here) of
# the snow course with powder snow and lighting differ from those without.
course=$build/tests/guest/fx_course.rom
for fx in 0 1; do
  mkdir -p "fx$fx/app" "fx$fx/wt"
  cp "$prog" "fx$fx/app/zelnative"
  printf 'neige_poudreuse=%d\neclairage_realiste=%d\ninterpolation=1\n' $fx $fx >"fx$fx/app/zelnative.ini"
  SDL_AUDIODRIVER=dummy timeout 120 "fx$fx/app/zelnative" "$disc" --bios "$course" --fenetre-test "40:$t/fx$fx/wt:40" \
    >"fx$fx/run.out" 2>&1 || fail "effets $fx : $(tail -3 "fx$fx/run.out")"
  grep -q ' fluide=0 ' "fx$fx/wt/info.txt" || fail "effets $fx : $(cat "fx$fx/wt/info.txt")"
done
zel_py - fx0/wt/f_40.png fx1/wt/f_40.png <<'PY' || fail "effets absents de la fenêtre"
import sys
from png import rows as png, differing as diff
off, on = png(sys.argv[1]), png(sys.argv[2])
n = diff(off, on)
print('effets dans la fenêtre : %d pixels changés' % n)
if n < off[0] * off[1] // 100: sys.exit('les effets changent trop peu : %d' % n)
PY
# The test's pictures into a missing folder: said, and the test fails.
timeout 60 app/zelnative "$disc" --bios "$rom" --fenetre-test 30:$t/absent/wt:5 >nodir.out 2>nodir.err
rc=$?
[ "$rc" = 1 ] || fail "dossier absent : code de sortie $rc : $(tail -3 nodir.err)"
grep -qF -- "--fenetre-test $t/absent/wt/f_" nodir.err && grep -qF "écriture impossible" nodir.err ||
  fail "dossier absent : $(tail -3 nodir.err)"
echo "fenêtre : OK"
