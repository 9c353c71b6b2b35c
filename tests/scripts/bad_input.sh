#!/usr/bin/env bash
# Careless and hostile command lines, run as a player would: outputs aimed at
# inputs or at special files, devices and pipes as inputs, unusable BIOS
# files, a full disc (a file-size limit). Nothing the player did not ask to
# overwrite is touched, nothing hangs, and every failure is said in French
# and ends the run with exit code 1.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
roms=$build/tests/guest
source "$(dirname "$0")/lib/common.sh"
zel_scratch zelbad
cd "$t"
zel_start_disc disc.iso
bios=$roms/shell_pad.rom
cp "$bios" bios.rom
[ -f "$roms/devs_spu.rom" ] || fail "ROM absente"

# run NAME EXPECTED-CODE ARGS...: the program under a time limit (no hang),
# its error stream kept in NAME.err.
run() {
  local name=$1 want=$2
  shift 2
  timeout 60 "$prog" "$@" >"$name.out" 2>"$name.err"
  local code=$?
  [ $code -ne 124 ] || fail "$name : bloqué"
  ! grep -qE "runtime error|AddressSanitizer" "$name.err" || fail "$name : $(cat "$name.err")"
  [ $code -eq "$want" ] || fail "$name : code de sortie $code au lieu de $want : $(cat "$name.err")"
}
said() { grep -qF -- "$2" "$1.err" || fail "$1 : message « $2 » absent : $(cat "$1.err")"; }
sum() { md5sum "$@" | cut -d' ' -f1; }

# Outputs that are inputs: refused before the run, the input untouched.
before=$(sum disc.iso bios.rom)
run same_save 1 disc.iso --bios bios.rom --headless 5 --savestate 2:disc.iso
said same_save "--savestate disc.iso : c'est le disque, refusé pour ne pas l'écraser"
run same_wav 1 disc.iso --bios bios.rom --headless 5 --wav ./disc.iso
said same_wav "--wav ./disc.iso : c'est le disque"
run same_card 1 disc.iso --bios bios.rom --headless 5 --card bios.rom
said same_card "--card bios.rom : c'est le BIOS"
ln bios.rom lien.rom
run same_link 1 disc.iso --bios bios.rom --headless 5 --hash lien.rom
said same_link "--hash lien.rom : c'est le BIOS"
run same_shot 1 disc.iso --bios bios.rom --headless 5 --shot 3:disc.iso
printf 'FILE "disc.iso" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n' >feuille.cue
run same_track 1 feuille.cue --bios bios.rom --headless 5 --wav disc.iso
said same_track "--wav disc.iso : c'est un fichier du disque"
[ "$(sum disc.iso bios.rom)" = "$before" ] || fail "un fichier d'entrée a changé"

# A quick save aimed at a special file is refused; the file stays what it was.
mkfifo tube
run save_fifo 1 disc.iso --bios bios.rom --headless 5 --savestate 2:tube
said save_fifo "--savestate tube : fichier impossible à remplacer"
[ -p tube ] || fail "le tube a été remplacé"
if mknod nul c 1 3 2>/dev/null; then
  run save_dev 1 disc.iso --bios bios.rom --headless 5 --savestate 2:nul
  [ -c nul ] || fail "le périphérique a été remplacé"
fi

# Devices, pipes and folders as inputs: refused at once, never read forever.
run dev_disc 1 /dev/zero --bios bios.rom --headless 5
said dev_disc "disque illisible : /dev/zero"
run fifo_disc 1 tube --bios bios.rom --headless 5
run dir_disc 1 . --bios bios.rom --headless 5
run dev_music 0 disc.iso --bios bios.rom --headless 3 --musiques-de /dev/zero
said dev_music "musiques : autre version introuvable (/dev/zero)"
run dev_cover 0 disc.iso --bios bios.rom --headless 3 --couverture /dev/zero couv.txt
said dev_cover "--couverture /dev/zero : pas un fichier ordinaire, ignoré"
run fifo_load 1 disc.iso --bios bios.rom --headless 3 --loadstate tube
said fifo_load "--loadstate tube : fichier illisible"
run fifo_collect 1 disc.iso --bios bios.rom --headless 3 --collect tube
said fifo_collect "--collect tube : ce fichier n'est pas une liste de blocs"
[ -p tube ] || fail "--collect a remplacé le tube"

# --couverture replaces only a coverage list: a document, a pipe or a device
# named as its output is refused before the run and left as it was.
printf 'main 80010000 4 1234ABCD g_sum\n' >liste.txt
run cover_ok 0 disc.iso --bios bios.rom --headless 3 --couverture liste.txt sortie.txt
[ "$(cat sortie.txt)" = "main 80010000 4 1234ABCD g_sum 0" ] || fail "cover_ok : $(cat sortie.txt)"
run cover_again 0 disc.iso --bios bios.rom --headless 3 --couverture liste.txt sortie.txt
echo "mes notes" >lettre.txt
run cover_text 1 disc.iso --bios bios.rom --headless 3 --couverture liste.txt lettre.txt
said cover_text "--couverture lettre.txt : ce fichier n'est pas une liste de couverture, il ne sera pas remplacé"
[ "$(cat lettre.txt)" = "mes notes" ] || fail "--couverture a écrit dans lettre.txt"
run cover_fifo 1 disc.iso --bios bios.rom --headless 3 --couverture liste.txt tube
[ -p tube ] || fail "--couverture a remplacé le tube"
if mknod nul2 c 1 3 2>/dev/null; then
  run cover_dev 1 disc.iso --bios bios.rom --headless 3 --couverture liste.txt nul2
  [ -c nul2 ] || fail "--couverture a remplacé le périphérique"
fi
ls ./*.tmp* >/dev/null 2>&1 && fail "fichier temporaire laissé : $(ls ./*.tmp*)"

# The settings file is read only when it is a plain file: a pipe or a link
# to an endless device no longer stops the start (here the window cannot
# open, so the run ends with 1 once past the settings).
mkdir app
cp "$prog" app/zelnative
for kind in fifo zero random; do
  rm -f app/zelnative.ini
  case $kind in
    fifo) mkfifo app/zelnative.ini ;;
    zero) ln -s /dev/zero app/zelnative.ini ;;
    random) ln -s /dev/urandom app/zelnative.ini ;;
  esac
  timeout 60 app/zelnative disc.iso --bios bios.rom >"ini_$kind.out" 2>"ini_$kind.err"
  code=$?
  [ $code -ne 124 ] || fail "zelnative.ini $kind : démarrage bloqué"
  [ $code -eq 1 ] || fail "zelnative.ini $kind : code de sortie $code : $(cat "ini_$kind.err")"
  said "ini_$kind" "zelnative.ini n'est pas un fichier ordinaire : réglages par défaut"
done
[ -p app/zelnative.ini ] || [ -L app/zelnative.ini ] || fail "zelnative.ini remplacé"

# BIOS files that cannot be used are named, and the search goes on.
head -c 1 bios.rom >un.bin
cp bios.rom scph5502.bin
run bios_short 0 disc.iso --bios un.bin --headless 3
said bios_short "--bios un.bin : 1 octets, moins qu'un BIOS (524288), autre BIOS cherché"
mkdir dossier
run bios_dir 0 disc.iso --bios dossier --headless 3
said bios_dir "--bios dossier : pas un fichier ordinaire (dossier ou périphérique), autre BIOS cherché"
run bios_dev 0 disc.iso --bios /dev/zero --headless 3
said bios_dev "--bios /dev/zero : pas un fichier ordinaire"
{ cat bios.rom; printf x; } >long.bin
run bios_long 0 disc.iso --bios long.bin --headless 3
said bios_long "BIOS long.bin : 524289 octets au lieu de 524288, seuls les 524288 premiers sont pris"
rm scph5502.bin

# --collect never replaces another file; a list that cannot be written whole
# leaves the older one and fails the run.
echo "mes notes" >notes.txt
run collect_text 1 disc.iso --bios bios.rom --headless 3 --collect notes.txt
said collect_text "--collect notes.txt : ce fichier n'est pas une liste de blocs"
[ "$(cat notes.txt)" = "mes notes" ] || fail "--collect a écrit dans notes.txt"
run collect_ok 0 disc.iso --bios bios.rom --headless 1 --exec blocs --collect blocs.bin
list=$(sum blocs.bin)
# Under a file-size limit writes fail (the limit's signal ignored, as a shell
# trap would): every output says so and the run ends with 1.
limited() { (trap '' XFSZ; ulimit -f 4; exec timeout 60 "$prog" "$@"); }
limited disc.iso --bios bios.rom --headless 40 --exec blocs --collect blocs.bin >lim.out 2>lim.err
[ $? -eq 1 ] || fail "--collect sous limite : code de sortie"
grep -qF -- "--collect blocs.bin : écriture incomplète, l'ancienne liste est gardée" lim.err || fail "--collect sous limite : $(cat lim.err)"
[ "$(sum blocs.bin)" = "$list" ] || fail "--collect sous limite : liste abîmée"
for o in "--wav son.wav" "--hash h.txt" "--shot 3:p.png" "--dump-2d 3:d.bin"; do
  set -- $o
  limited disc.iso --bios "$roms/devs_spu.rom" --headless 200 "$1" "$2" >lim.out 2>lim.err
  [ $? -eq 1 ] || fail "$1 sous limite : code de sortie"
  grep -qF -- "$1 ${2#*:} : écriture impossible ou incomplète" lim.err || fail "$1 sous limite : $(cat lim.err)"
done
run shot_nodir 1 disc.iso --bios bios.rom --headless 5 --shot 3:absent/p.png --dump-2d 4:absent/d.bin \
  --profile absent/prof.txt --couverture couv.txt absent/couv.txt --ecran 3:absent/e.png
said shot_nodir "--shot absent/p.png : écriture impossible"
said shot_nodir "--ecran absent/e.png : écriture impossible"
! grep -qF -- "--menu-shot" shot_nodir.err || fail "shot_nodir : --ecran nommé --menu-shot : $(cat shot_nodir.err)"
said shot_nodir "--dump-2d absent/d.bin : écriture impossible"
said shot_nodir "--profile absent/prof.txt : écriture impossible"
said shot_nodir "--couverture absent/couv.txt : écriture impossible"
run save_nodir 1 disc.iso --bios bios.rom --headless 5 --savestate 2:absent/q.etat
said save_nodir "--savestate absent/q.etat : fichier impossible à écrire"

# A refused --loadstate leaves the outputs of an earlier run as they were.
run good 0 disc.iso --bios "$roms/devs_spu.rom" --headless 30 --wav son.wav --hash h.txt
wav=$(sum son.wav h.txt)
echo "abîmé" >abime.etat
run bad_load 1 disc.iso --bios "$roms/devs_spu.rom" --headless 30 --loadstate abime.etat --wav son.wav --hash h.txt
[ "$(sum son.wav h.txt)" = "$wav" ] || fail "--loadstate refusé : --wav ou --hash vidé"

# Names and numbers out of reach.
run genc_empty 1 --gen-c ""
said genc_empty "--gen-c : nom de dossier vide, refusé"
# Folders written at the end of the run: missing ones are said before it.
for case in "genc_nodisc|--gen-c absent/gen|--gen-c absent/gen : dossier introuvable" \
  "genc_run|disc.iso --bios bios.rom --headless 5 --gen-c absent/gen|--gen-c absent/gen : dossier introuvable" \
  "genc_file|disc.iso --bios bios.rom --headless 5 --gen-c bios.rom|--gen-c bios.rom : ce n'est pas un dossier" \
  "rec_nodir|disc.iso --bios bios.rom --headless 5 --record 1-3:absent/rec|--record absent/rec : dossier introuvable"; do
  IFS='|' read -r name words message <<<"$case"
  # shellcheck disable=SC2086
  run "$name" 1 $words
  said "$name" "$message"
  ! grep -q "^image " "$name.out" || fail "$name : l'exécution a eu lieu"
done
run cpu_max 0 disc.iso --bios bios.rom --headless 20 --cpu 2147483647
said cpu_max "option --cpu : 2147483647 cycles par instruction, c'est trop : ramené à 100"
run vbench_min 0 disc.iso --bios bios.rom --headless 3 --vbench -2147483648 --hasard -2147483648
run no_arg 1 disc.iso --headless 3 --bios
said no_arg "option --bios : argument manquant, le mot est pris pour le disque"
echo "ok"
