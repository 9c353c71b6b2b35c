#!/usr/bin/env bash
# What the player is told and shown by the Windows program, under Wine: a
# start where no box can be shown leaves its reason in the log beside the
# program; in a window on a virtual X server (no compositor, no sound
# device) the player is told once that there is no sound and that smooth
# pictures have no effect, the game's picture is shown the right way up,
# and the window keeps the smallest size the menu needs.
# Usage: window_rules.sh EXE LINUX_BUILD_DIR WIN_BUILD_DIR (WINEPREFIX set).
set -u
exe=$(realpath "$1")
build=$(realpath "$2")
rom=$build/tests/guest/gpu_scene.rom
disc=$build/tests/discs/shell_boot/shell_boot.iso
winsize=$(realpath "$3")/tests/windows/zel_winsize.exe
source "$(dirname "$0")/../scripts/lib/common.sh"
zel_need_tools wine Xvfb xdotool import convert python3
[ -f "$rom" ] && [ -f "$disc" ] || fail "ROM ou disque de test absents de $build"
[ -f "$winsize" ] || fail "$winsize absent"
export WINEDEBUG=-all
zel_scratch zelwinregles
cd "$t"

# No display: the reason of a failed start in the log beside the program.
mkdir vide run
cp "$exe" vide/zelnative.exe
cp "$disc" disc.iso
for case in "sans disque|Aucun disque : lancer|" "sans BIOS|BIOS PlayStation introuvable : mettre|$(zel_winpath "$t/disc.iso")"; do
  IFS='|' read -r name said disc_arg <<<"$case"
  rm -f vide/zelnative.log
  # shellcheck disable=SC2086
  (cd run && unset DISPLAY WAYLAND_DISPLAY && zel_wine_run code.txt "$t/vide/zelnative.exe" $disc_arg >out.txt 2>err.txt
    echo "$rc" >rc.txt)
  [ "$(cat run/rc.txt)" = 1 ] || fail "$name, fenêtré : code $(cat run/rc.txt) : $(tail -3 run/err.txt)"
  grep -qaF "$said" vide/zelnative.log 2>/dev/null || fail "$name, fenêtré : journal : $(cat vide/zelnative.log 2>&1)"
  grep -qa ' : démarrage impossible$' vide/zelnative.log || fail "$name, fenêtré : en-tête du journal : $(head -1 vide/zelnative.log)"
done

zel_wine_xvfb 1024x768
# No sound device at all.
wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >/dev/null 2>&1
mkdir app wt
cp "$exe" app/zelnative.exe
printf 'interpolation=1\nvolume=5\n' >app/zelnative.ini
zel_wine_start run.code app/zelnative.exe "$(zel_winpath "$t/disc.iso")" --bios "$(zel_winpath "$rom")" \
  --fenetre-test "100000:$(zel_winpath "$t/wt"):5" >run.out 2>run.err
wid=
for ((i = 0; i < 600; i++)); do
  wid=$(timeout 20 xdotool search --onlyvisible --name 'Brivanta 2 Korvo' 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.2
done
[ -n "$wid" ] || fail "pas de fenêtre : $(tail -3 run.err)"
zel_wait_for wt/info.txt '^20 ' "image 20 du test"

# The picture the right way up: the rows of the window's edges (where the
# scene's turning cube never goes, below the notices) against those of the
# test's own latest picture, and of that picture upside down.
shown=
for _ in $(seq 20); do
  last=$(ls wt/f_*.png 2>/dev/null | sort -t_ -k2 -n | tail -1)
  timeout 30 import -window "$wid" live.png 2>capture.err && [ -n "$last" ] &&
    convert live.png -depth 8 rgb:live.rgb && convert "$last" -depth 8 rgb:pic.rgb &&
    python3 - "$(identify -format '%w %h' live.png)" "$(identify -format '%w %h' "$last")" <<'PY' 2>picture.err && { shown=1; break; }
import sys
live_size, pic_size = [tuple(map(int, a.split())) for a in sys.argv[1:3]]
assert live_size == pic_size == (640, 480), (live_size, pic_size)
W, H = live_size
def rows(name):
    d = open(name, "rb").read()
    cols = list(range(0, 64)) + list(range(W - 64, W))
    return [sum(d[(y * W + x) * 3 + c] for x in cols for c in range(3)) / (len(cols) * 3) for y in range(H)]
live, pic = rows("live.rgb"), rows("pic.rgb")
ys = range(60, H)
same = sum(abs(live[y] - pic[y]) for y in ys) / len(ys)
flipped = sum(abs(live[y] - pic[H - 1 - y]) for y in ys) / len(ys)
print("écart à l'image %.2f, à l'image retournée %.2f" % (same, flipped), file=sys.stderr)
assert same < 4 and 3 * same < flipped, (same, flipped)
PY
  sleep 1
done
[ -n "$shown" ] || fail "l'image du jeu dans la fenêtre : $(tail -2 capture.err) $(tail -2 picture.err)"

# Made smaller by another program (an X server's own resize under Wine,
# without a window manager, leaves the program's size as it was): the
# client keeps the smallest size the menu fits in.
size=$(timeout 60 wine "$winsize" 200 150 2>size.err | tr -d '\r')
[ -n "$size" ] || fail "taille minimale : $(cat size.err)"
[ "${size%x*}" -ge 640 ] && [ "${size#*x}" -ge 480 ] || fail "taille minimale : fenêtre $size (640x480 au moins)"

zel_py "$zel_lib/fermer.py" "$wid" || fail "fermeture demandée"
zel_wine_wait run.code
[ "$rc" = 0 ] || fail "code de sortie $rc : $(tail -5 run.err)"
log=app/zelnative.log
[ "$(grep -ac ' : pas de son : ' "$log")" = 1 ] || fail "sans son : journal : $(cat "$log")"
grep -qa '^pas de son : ' run.err || fail "sans son : $(cat run.err)"
[ "$(grep -ac "Images fluides sans effet : l'affichage n'a pas de vraie synchronisation verticale" "$log")" = 1 ] ||
  fail "images fluides sans synchronisation : journal : $(cat "$log")"
echo "fenêtre Windows, ce que le joueur voit : conforme"
