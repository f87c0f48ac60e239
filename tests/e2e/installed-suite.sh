#!/usr/bin/env bash
# Installs the suite into a temporary prefix, moves the prefix, and runs the
# installed front-end end to end: the sample PWAD imported through the menu,
# then a start on a real pseudo-terminal. With "deb" also builds the Debian
# package and runs the programs from its unpacked contents.
# Usage: installed-suite.sh BUILD_DIR SOURCE_DIR [deb]
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
mv "$scratch/prefix" "$scratch/moved"
prefix=$scratch/moved

check_tree() {
  local root=$1
  for program in vornpwi vorngen vornchk vornhlp vornhalder; do
    [ -x "$root/bin/$program" ] || fail "$root/bin/$program missing"
    [ -f "$root/share/man/man1/$program.1" ] || fail "manual page of $program missing"
  done
  for data in vornpwi.dat vornhald.hlp doom2-textures.txt doom2-maps.txt; do
    cmp -s "$root/share/vornhalder/$data" "$source/data/$data" || fail "$data not installed as shipped"
  done
  ls "$root"/share/vornhalder/samples/*.wad >/dev/null 2>&1 || fail "no sample PWAD installed"
}

import_through_menu() {
  local root=$1 doom=$2
  mkdir -p "$doom"
  cp "$(ls "$root"/share/vornhalder/samples/*.wad | head -1)" "$doom/SAMPLE.WAD"
  cp "$doom/SAMPLE.WAD" "$scratch/original.wad"
  # Import, then name the converted file for its report, leave the report and quit.
  printf '<Enter>SAMPLE.WAD<Enter><Esc><Esc>' > "$scratch/menu.keys"
  printf 'SAMPLE.WAD<Enter>3<Enter>1<Enter>' > "$scratch/import.keys"
  (cd "$doom" && VORN_KEY_SCRIPT="$scratch/menu.keys" VORN_SNAPSHOT="$scratch/menu.screen" \
      VORN_CHILD_KEY_SCRIPT="$scratch/import.keys" VORN_CHILD_SNAPSHOT="$scratch/import.screen" \
      "$root/bin/vornhalder") || fail "vornhalder ended with $?"
  grep -q "Conversion complete! DOOM Away!" "$scratch/import.screen" || { cat "$scratch/import.screen"; fail "import did not complete"; }
  [ -f "$doom/vornpwi.dat" ] || fail "vornpwi.dat was not seeded"
  [ -f "$doom/vornparm.dat" ] || fail "vornparm.dat was not written"
  [ -s "$doom/vornimpt.log" ] || fail "the import log is empty"
  [ ! -e "$doom/vornwork.wad" ] || fail "the work copy was left behind"
  cmp -s "$doom/SAMPLE.WAD" "$scratch/original.wad" && fail "SAMPLE.WAD was not converted"
  python3 "$source/tests/e2e/check_converted_wad.py" "$doom/SAMPLE.WAD" \
      "$source/tests/importer/fixtures/doom2-textures.txt" || fail "converted PWAD is not one DOOM II loads"
  "$root/bin/vornhalder" --report "$doom/SAMPLE.WAD" >"$scratch/report.txt" ||
    { cat "$scratch/report.txt"; fail "the report says the converted sample will not load"; }
  grep -q "Every map will load in DOOM II." "$scratch/report.txt" || fail "the report did not end as it should"
  set +e
  "$root/bin/vornhalder" --report "$scratch/original.wad" >/dev/null
  local status=$?
  set -e
  [ "$status" -eq 1 ] || fail "the report gave $status, not 1, for the unconverted sample"
  (cd "$doom" && python3 "$source/tests/e2e/pty_smoke.py" VORNHALDER '\x1b' "$root/bin/vornhalder") \
      || fail "vornhalder on a terminal did not end cleanly at Esc"
}

check_tree "$prefix"
import_through_menu "$prefix" "$scratch/doom"
echo "installed tree: programs, data, manual pages; import through the menu converted the sample"

if [ "${3:-}" = deb ]; then
  (cd "$build" && cpack -G DEB -B "$scratch/deb" >/dev/null) || fail "cpack failed"
  package=$(ls "$scratch"/deb/vornhalder_*.deb | head -1)
  depends=$(dpkg-deb -f "$package" Depends)
  for library in libc6 libncursesw6 libstdc++6; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
  done
  dpkg-deb -x "$package" "$scratch/root"
  check_tree "$scratch/root/usr"
  import_through_menu "$scratch/root/usr" "$scratch/doom-deb"
  echo "package $(basename "$package"): Depends: $depends; its programs convert the sample"
fi
