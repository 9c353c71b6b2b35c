#!/usr/bin/env bash
# Quick saves in whole headless runs: a run saved at frame F and a run loaded
# from that file give the uninterrupted run's per-frame hashes from frame F + 1
# on, the same last picture and the same sound, for each test ROM and each
# execution mode (the drawing ROM also at x4); a
# file that cannot be loaded ends the run with 1 before the first frame.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
roms=$build/tests/guest
source "$(dirname "$0")/lib/common.sh"
zel_scratch zeletat
cd "$t"
zel_start_disc disc.iso

N=40
# ROM, frames to save at, extra options.
cases=(
  "shell_pad|1 17|--press 10-12:START --press 20-25:CROSS+L1"
  "devs_spu|9 25|"
  "devs_pad|14|--press 5-30:CROSS"
  "devs_mdec|2 21|"
  "lisible_rom|13|"
  "etat_devices|1 7 24 31|"
  "gpu_scene|5 20|"
  "gpu_scene|20|--scale 4"
)
modes=("interp" "blocs" "")

for c in "${cases[@]}"; do
  IFS='|' read -r rom frames extra <<<"$c"
  [ -f "$roms/$rom.rom" ] || fail "ROM absente : $rom"
  for mode in "${modes[@]}"; do
    ex=()
    [ -n "$mode" ] && ex=(--exec "$mode")
    tag="$rom ${mode:-défaut} $extra"
    # shellcheck disable=SC2086
    "$prog" disc.iso --bios "$roms/$rom.rom" --headless $N "${ex[@]}" $extra --hash full.txt --shot $N:full.png \
      --wav full.wav >full.out 2>&1 ||
      fail "$tag : exécution entière : $(cat full.out)"
    for F in $frames; do
      rm -f st.etat
      # shellcheck disable=SC2086
      "$prog" disc.iso --bios "$roms/$rom.rom" --headless $N "${ex[@]}" $extra --savestate "$F:st.etat" \
        --hash save.txt >save.out 2>&1 || fail "$tag : --savestate $F : $(cat save.out)"
      grep -q "^état sauvé : st.etat, reprise à l'image $((F + 1))$" save.out || fail "$tag : $(cat save.out)"
      cmp -s full.txt save.txt || fail "$tag : la sauvegarde à l'image $F change la suite"
      # shellcheck disable=SC2086
      "$prog" disc.iso --bios "$roms/$rom.rom" --headless $N "${ex[@]}" $extra --loadstate st.etat \
        --hash load.txt --shot $N:load.png --wav load.wav >load.out 2>&1 || fail "$tag : --loadstate : $(cat load.out)"
      grep -q "^état chargé : st.etat, reprise à l'image $((F + 1))$" load.out || fail "$tag : $(cat load.out)"
      tail -n +$((F + 1)) full.txt >want.txt
      cmp -s want.txt load.txt || fail "$tag : reprise à l'image $((F + 1)) : $(diff want.txt load.txt | head -4)"
      cmp -s full.png load.png || fail "$tag : reprise à l'image $((F + 1)) : dernière image différente"
      n=$(($(stat -c %s load.wav) - 44))
      cmp -s <(tail -c "$n" full.wav) <(tail -c "$n" load.wav) ||
        fail "$tag : reprise à l'image $((F + 1)) : son différent"
    done
  done
done

# Saving at the last frame's step: a run of 10 frames saved after frame 5
# stores 6 and the loaded run does frames 6 to 10.
"$prog" disc.iso --bios "$roms/shell_pad.rom" --headless 10 --savestate 5:dix.etat --hash a.txt >a.out 2>&1 ||
  fail "dix images : $(cat a.out)"
[ "$(grep -c '^état sauvé' a.out)" = 1 ] || fail "une seule sauvegarde attendue : $(cat a.out)"
"$prog" disc.iso --bios "$roms/shell_pad.rom" --headless 10 --loadstate dix.etat --hash b.txt >b.out 2>&1 ||
  fail "reprise : $(cat b.out)"
[ "$(cut -d' ' -f1 b.txt | tr '\n' ' ')" = "6 7 8 9 10 " ] || fail "images reprises : $(cut -d' ' -f1 b.txt)"

# Frame numbers after a load are the saved run's: outputs that can never
# come are refused before the run, which leaves no empty file behind.
"$prog" disc.iso --bios "$roms/shell_pad.rom" --headless 5 --loadstate dix.etat --hash r.txt >r.out 2>r.err
[ $? = 1 ] || fail "reprise après la fin : code de sortie"
grep -q "^--headless 5 : la sauvegarde reprend à l'image 6, aucune image à jouer, refusé$" r.err || fail "$(cat r.err)"
[ ! -e r.txt ] || fail "reprise après la fin : fichier --hash écrit"
"$prog" disc.iso --bios "$roms/shell_pad.rom" --headless 10 --loadstate dix.etat --shot 3:tot.png --shot 8:ok.png \
  >s.out 2>s.err
[ $? = 1 ] || fail "image avant la reprise : code de sortie"
grep -q "^--shot tot.png : l'image 3 n'est pas dans cette exécution (images 6 à 10), refusé$" s.err || fail "$(cat s.err)"
[ ! -e ok.png ] || fail "image avant la reprise : l'exécution a eu lieu"

# The same for every frame-numbered output; a recording that starts before
# the resume starts at it, its pictures as long as its sound.
for case in "--dump-2d 3:tot.bin|--dump-2d tot.bin : l'image 3 n'est pas dans cette exécution (images 6 à 10), refusé" \
  "--savestate 4:tot.etat|--savestate tot.etat : l'image 4 n'est pas dans cette exécution (images 6 à 10), refusé" \
  "--savestate 10:tot.etat|--savestate tot.etat : l'image 10 est la dernière de cette exécution" \
  "--record 1-5:tot|--record tot : les images 2 à 5 ne sont pas dans cette exécution (images 6 à 10), refusé"; do
  IFS='|' read -r o msg <<<"$case"
  mkdir -p tot
  # shellcheck disable=SC2086
  "$prog" disc.iso --bios "$roms/shell_pad.rom" --headless 10 --loadstate dix.etat $o --hash o.txt >o.out 2>o.err
  [ $? = 1 ] || fail "$o avant la reprise : code de sortie"
  grep -qF -- "$msg" o.err || fail "$o : $(cat o.err)"
  [ ! -e o.txt ] && [ ! -e tot.bin ] && [ ! -e tot.etat ] && [ -z "$(ls tot)" ] || fail "$o : l'exécution a eu lieu"
done
mkdir rec
"$prog" disc.iso --bios "$roms/shell_pad.rom" --headless 10 --loadstate dix.etat --record 2-8:rec:320x240 \
  >rec.out 2>rec.err || fail "--record après la reprise : $(cat rec.err)"
grep -qxF -- "--record rec : l'exécution commence à l'image 6, l'enregistrement aussi" rec.err || fail "$(cat rec.err)"
python3 - rec <<'PY' || fail "--record après la reprise : images et son de longueurs différentes : $(cat rec.err)"
import os, struct, sys
d = sys.argv[1]
w, h, _, n = map(int, open(os.path.join(d, "info.txt")).read().split())
assert os.path.getsize(os.path.join(d, "video.rgb")) == w * h * 3 * n
data = struct.unpack("<I", open(os.path.join(d, "audio.wav"), "rb").read()[40:44])[0]
sound = data / 4 / 44100
# Frames 6 to 8: three emulated frames of sound, and the pictures of that time.
assert sound > 0 and abs(n / 60 - sound) <= 1 / 60 + 1e-9, (n, sound)
PY

# A damaged frame number in the header cannot start the run before frame 1.
cp dix.etat neg.etat
printf '\x00\x00\x00\x80' | dd of=neg.etat bs=1 seek=28 conv=notrunc status=none
"$prog" disc.iso --bios "$roms/shell_pad.rom" --headless 3 --loadstate neg.etat --hash n.txt >n.out 2>&1 ||
  fail "numéro d'image négatif : $(cat n.out)"
[ "$(cut -d' ' -f1 n.txt | tr '\n' ' ')" = "1 2 3 " ] || fail "numéro d'image négatif : $(cut -d' ' -f1 n.txt)"

# Refusals: exit code 1, the file and the reason, no frame run.
head -c 1000 dix.etat >court.etat
"$prog" disc.iso --bios "$roms/shell_pad.rom" --headless 10 --loadstate court.etat --hash c.txt >c.out 2>c.err
[ $? = 1 ] || fail "fichier tronqué : code de sortie"
grep -q "^--loadstate court.etat : fichier tronqué ou abîmé : rien n'a changé$" c.err || fail "$(cat c.err)"
[ ! -s c.txt ] || fail "des images ont tourné après un refus"
"$prog" disc.iso --bios "$roms/shell_pad.rom" --headless 10 --loadstate absent.etat >d.out 2>d.err
[ $? = 1 ] || fail "fichier absent : code de sortie"
grep -q "^--loadstate absent.etat : pas de sauvegarde rapide$" d.err || fail "$(cat d.err)"
# An impossible save does not stop the run, but the run then ends with 1.
"$prog" disc.iso --bios "$roms/shell_pad.rom" --headless 10 --savestate 3:manque/x.etat --hash e.txt >e.out 2>e.err
[ $? = 1 ] || fail "une sauvegarde impossible : code de sortie"
[ "$(wc -l <e.txt)" = 10 ] || fail "une sauvegarde impossible arrête la course"
grep -q "^--savestate manque/x.etat : fichier impossible à écrire$" e.err || fail "$(cat e.err)"
echo ok
