#!/usr/bin/env bash
# Whole-program headless runs on the test boot ROMs: status lines, repeatable
# state hashes, and scripted presses and pokes that change exactly the frames
# they name.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
pad_rom=$build/tests/guest/shell_pad.rom
idle_rom=$build/tests/guest/shell_idle.rom
t=$(mktemp -d /tmp/zelheadlessXXXXXX)
trap 'rm -rf "$t"' EXIT
fail() { echo "ÉCHEC : $*"; exit 1; }

# Until the CD drive reads it, the disc only has to open at start-up.
disc=$build/tests/discs/shell_boot/shell_boot
cp "$disc.iso" "$t/disc.iso" || fail "disque de test absent"
cd "$t"

run() {  # run NAME ARGS...: exit code in $t/NAME.rc, output in $t/NAME.out
  local name=$1
  shift
  "$prog" disc.iso "$@" >"$name.out" 2>"$name.err"
  echo $? >"$name.rc"
}
lines_differing() { diff <(cut -d' ' -f1,2 "$1") <(cut -d' ' -f1,2 "$2") | grep '^<' | cut -d' ' -f2 | tr '\n' ' '; }

run a --bios "$pad_rom" --headless 250 --hash a.txt
[ "$(cat a.rc)" = 0 ] || fail "code de sortie $(cat a.rc) : $(cat a.err)"
[ "$(grep -c '^image ' a.out)" = 2 ] || fail "lignes d'état : $(cat a.out)"
grep -Eq '^image 100 pc=[0-9a-f]{8} istat=[0-9a-f]{3} imask=[0-9a-f]{3} sr=[0-9a-f]{8} irqs=[0-9]+ vs=[0-9]+ t=[0-9]+ msflips [0-9]+ rtp [0-9]+/[0-9]+$' a.out ||
  fail "ligne d'état de l'image 100 : $(cat a.out)"
grep -q '^image 200 pc=' a.out || fail "ligne d'état de l'image 200"
grep -q '^  blocs : [0-9]* traduits, [0-9]* interprétés$' a.out || fail "ligne des blocs"
[ "$(wc -l <a.txt)" = 250 ] || fail "fichier d'empreintes : $(wc -l <a.txt) lignes"
grep -Eq '^250 [0-9a-f]{16} [0-9a-f]{8} [0-9]+$' a.txt || fail "ligne d'empreinte"

run b --bios "$pad_rom" --headless 250 --hash b.txt
cmp -s a.txt b.txt || fail "deux exécutions, deux fichiers d'empreintes différents"

run p --bios "$pad_rom" --headless 250 --hash p.txt --press 10-12:START --press 100:CROSS+L1
[ "$(lines_differing a.txt p.txt)" = "10 11 12 100 " ] || fail "--press change les images $(lines_differing a.txt p.txt)"

# The pad ROM rewrites the pad word every frame, so a poke there shows in one
# frame only.
run k --bios "$pad_rom" --headless 50 --hash k.txt --poke 7:80001405:12
head -50 a.txt >a50.txt
[ "$(lines_differing a50.txt k.txt)" = "7 " ] || fail "--poke change les images $(lines_differing a50.txt k.txt)"

run i --bios "$idle_rom" --headless 30 --trace
[ "$(cat i.rc)" = 0 ] || fail "ROM sans manette : code de sortie $(cat i.rc)"
[ "$(grep -c '^image ' i.out)" = 29 ] || fail "--trace : $(grep -c '^image ' i.out) lignes d'état"

run r --bios "$pad_rom" --headless 40 --hasard 5-30:3 --hash r.txt
run s --bios "$pad_rom" --headless 40 --hasard 5-30:3 --hash s.txt
cmp -s r.txt s.txt || fail "--hasard n'est pas reproductible"
[ -n "$(lines_differing a50.txt <(head -40 r.txt))" ] || fail "--hasard n'appuie sur rien"
# The same run from the raw image and its cue sheet.
"$prog" "$disc.cue" --bios "$pad_rom" --headless 250 --hash cue.txt >cue.out 2>&1 || fail "image .bin/.cue : $(cat cue.out)"
cmp -s a.txt cue.txt || fail "image .bin/.cue : empreintes différentes"

# A quick save after frame 5 resumes at frame 6 with exactly the same states.
run qs --bios "$pad_rom" --headless 10 --savestate 5:q.etat --shot 3:p.png --dump-2d 4:d.bin
grep -qx "état sauvé : q.etat, reprise à l'image 6" qs.out || fail "--savestate : $(cat qs.out qs.err)"
run ql --bios "$pad_rom" --headless 10 --loadstate q.etat --hash ql.txt
grep -qx "état chargé : q.etat, reprise à l'image 6" ql.out || fail "--loadstate : $(cat ql.out ql.err)"
cmp -s ql.txt <(sed -n 6,10p a.txt) || fail "--loadstate : empreintes des images 6 à 10 différentes"
run qf --bios "$pad_rom" --headless 10 --loadstate absent.etat --hash qf.txt
[ "$(cat qf.rc)" = 1 ] || fail "--loadstate d'un fichier absent : code de sortie $(cat qf.rc)"
grep -q "^--loadstate absent.etat : " qf.err || fail "--loadstate d'un fichier absent : message"
[ "$(head -c 8 p.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "--shot : pas d'image PNG"
[ -s d.bin ] || fail "--dump-2d : rien d'écrit"

# The sound capture: a WAV header whose sizes match the samples written.
run w --bios "$idle_rom" --headless 10 --wav son.wav
python3 - son.wav <<'PY' || fail "--wav : en-tête incohérent"
import struct, sys
d = open(sys.argv[1], "rb").read()
n = len(d) - 44
assert n > 0 and n % 4 == 0 and d[:4] == b"RIFF" and d[8:16] == b"WAVEfmt " and d[36:40] == b"data"
assert struct.unpack("<I", d[4:8])[0] == 36 + n and struct.unpack("<I", d[40:44])[0] == n
assert struct.unpack("<HHIIHH", d[20:36]) == (1, 2, 44100, 176400, 4, 16)
PY

# A named memory card is made at start-up; a headless run makes none otherwise.
# The program runs from a folder of its own: a player's window run of the
# build's program leaves its card beside it.
mkdir app
cp "$prog" app/zelnative
app/zelnative disc.iso --bios "$idle_rom" --headless 1 --card carte.mcd >c.out 2>&1 || fail "--card : $(cat c.out)"
[ "$(stat -c %s carte.mcd 2>/dev/null)" = 131072 ] || fail "--card : carte pas créée"
[ -z "$(ls app/*.mcd 2>/dev/null)" ] || fail "une carte est apparue à côté du programme"
echo ok
