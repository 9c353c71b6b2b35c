# Shared by the whole-program test scripts: a scratch folder removed at exit,
# the failure exit, and a minimal disc that only has to open at start-up.

# zel_scratch PREFIX: makes $t and removes it when the script ends.
zel_scratch() {
  t=$(mktemp -d "/tmp/$1XXXXXX")
  trap 'rm -rf "$t"' EXIT
}

fail() {
  echo "ÉCHEC : $*"
  exit 1
}

# zel_start_disc FILE: an ISO with only SYSTEM.CNF naming the European boot file.
zel_start_disc() {
  local d
  d=$(mktemp -d "$t/isoXXXXXX")
  printf 'BOOT = cdrom:\\SCES_582.37;1\r\n' >"$d/SYSTEM.CNF"
  genisoimage -quiet -o "$1" "$d" || fail "genisoimage"
}

# zel_py ARGS...: python3 with lib/ on the module path (png.py reads the
# program's pictures).
zel_lib=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
zel_py() {
  PYTHONPATH="$zel_lib${PYTHONPATH:+:$PYTHONPATH}" python3 "$@"
}
