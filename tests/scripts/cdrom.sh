#!/usr/bin/env bash
# The program on the CD drive's test discs (European, US and Japanese boot
# names): --toc, the BIOS message of each video standard, a program booted
# from the disc by the boot ROM's CD driver that reads and checks a file,
# and the other edition's music found or reported missing.
set -u
prog=$(realpath "$1")
build=$(realpath "$2")
d=$build/tests/discs/cd
rom=$build/tests/guest/bootrom.rom
eu="$d/pair/Brivanta 2 (Europe).cue"
us="$d/pair/BRIVANTA2 (USA).cue"
jp="$d/jp/jp.iso"
t=$(mktemp -d /tmp/zelcdXXXXXX)
trap 'rm -rf "$t"' EXIT
cd "$t"
fail() { echo "ÉCHEC : $*"; exit 1; }

check_disc() {  # check_disc DISC TOC-LINE BIOS-NAME
  local disc=$1 toc=$2 bios=$3
  "$prog" "$disc" --toc >toc.out 2>toc.err
  [ $? = 0 ] || fail "--toc $disc : $(cat toc.err)"
  grep -qF "$toc" toc.out || fail "--toc $disc : $(cat toc.out)"
  "$prog" "$disc" --headless 1 >nobios.out 2>nobios.err
  [ $? = 1 ] || fail "sans BIOS $disc : code de sortie"
  grep -qF "mettre $bios" nobios.err || fail "message du BIOS $disc : $(cat nobios.err)"
  "$prog" "$disc" --bios "$rom" --headless 40 --trace >boot.out 2>boot.err
  [ $? = 0 ] || fail "démarrage $disc : $(tail -3 boot.err)"
  grep -q '^\[cd [0-9]*\] cmd 06$' boot.err || fail "$disc : aucune lecture tracée"
  grep -q '^\[cd [0-9]*\] INT1 ien=00 n=1$' boot.err || fail "$disc : aucun secteur livré"
  grep -q '^\[cd [0-9]*\] cmd 19 20$' boot.err || fail "$disc : le programme du disque n'a pas lu son fichier : $(grep cmd boot.err | tail -3)"
}

check_disc "$eu" "format : BIN/CUE (1 fichier, 14 pistes)" scph5502.bin
grep -q "^piste 14 audio   début   1926 prégap   0 fin   2001$" toc.out || fail "piste 14 : $(cat toc.out)"
check_disc "$us" "format : BIN/CUE (1 fichier, 15 pistes)" scph1001.bin
check_disc "$jp" "format : ISO (1 piste)" scph1001.bin

"$prog" "$eu" --bios "$rom" --headless 1 --musiques-de "$us" >m.out 2>m.err
[ $? = 0 ] || fail "--musiques-de : code de sortie"
grep -q "introuvable" m.err && fail "--musiques-de : $(cat m.err)"
"$prog" "$jp" --bios "$rom" --headless 1 --musiques-de /nulle/part.cue >j.out 2>j.err
grep -qF "musiques : autre version introuvable (/nulle/part.cue)" j.err || fail "disque japonais : $(cat j.err)"
echo ok
