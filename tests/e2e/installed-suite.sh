#!/usr/bin/env bash
# Installs the suite into a temporary prefix, moves the prefix, and runs the
# installed front-end end to end: the sample PWAD imported through the menu,
# then a start on a real pseudo-terminal, then the README's modem recipe. With
# "deb" also builds the Debian package, checks it as Debian would (stripped,
# hardened, manual pages compressed, copyright and changelog, lintian without
# errors or hardening tags) and runs the programs from its unpacked contents.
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
  for program in vornpwi vorngen vornchk vornhlp vornhalder vorn-modemsim; do
    [ -x "$root/bin/$program" ] || fail "$root/bin/$program missing"
    gzip -t "$root/share/man/man1/$program.1.gz" 2>/dev/null || fail "compressed manual page of $program missing"
  done
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
      "$root/share/doc/vornhalder/copyright" || fail "no machine-readable copyright file"
  gzip -t "$root/share/doc/vornhalder/changelog.gz" 2>/dev/null || fail "no compressed changelog"
  for data in vornpwi.dat vornhald.hlp doom2-textures.txt doom2-maps.txt doom2-flats.txt doom2-patches.txt doom2-sprites.txt texture-heights.txt; do
    cmp -s "$root/share/vornhalder/$data" "$source/data/$data" || fail "$data not installed as shipped"
  done
  ls "$root"/share/vornhalder/samples/*.wad >/dev/null 2>&1 || fail "no sample PWAD installed"
}

import_through_menu() {
  local root=$1 doom=$2
  mkdir -p "$doom"
  cp "$(ls "$root"/share/vornhalder/samples/*.wad | head -1)" "$doom/SAMPLE.WAD"
  cp "$doom/SAMPLE.WAD" "$scratch/original.wad"
  # Import, give up the question for the player's IWAD and leave the converted
  # file's report; the menu's script then ends while the status window waits
  # for its key (status 3).
  printf '<Enter><Esc><Esc>' > "$scratch/menu.keys"
  printf 'SAMPLE.WAD<Enter>3<Enter>1<Enter>' > "$scratch/import.keys"
  local code=0
  (cd "$doom" && VORN_KEY_SCRIPT="$scratch/menu.keys" VORN_SNAPSHOT="$scratch/menu.screen" \
      VORN_CHILD_KEY_SCRIPT="$scratch/import.keys" VORN_CHILD_SNAPSHOT="$scratch/import.screen" \
      "$root/bin/vornhalder") || code=$?
  [ "$code" -eq 3 ] || fail "vornhalder ended with $code, not waiting in the status window"
  grep -q "Conversion complete! DOOM Away!" "$scratch/import.screen" || { cat "$scratch/import.screen"; fail "import did not complete"; }
  grep -q "│ Conversion complete! DOOM Away!  *│" "$scratch/menu.screen" \
      || { cat "$scratch/menu.screen"; fail "the status window does not give the importer's last message"; }
  # The kept original's name comes back on the importer's report to the menu.
  grep -q "Your original is kept as SAMPLE.original.WAD." "$scratch/menu.screen" \
      || { cat "$scratch/menu.screen"; fail "the status window does not say where the original is kept"; }
  cmp -s "$doom/SAMPLE.original.WAD" "$scratch/original.wad" || fail "the original was not kept as it was"
  [ -f "$doom/vornpwi.dat" ] || fail "vornpwi.dat was not seeded"
  [ -f "$doom/vornparm.dat" ] || fail "vornparm.dat was not written"
  [ -s "$doom/vornimpt.log" ] || fail "the import log is empty"
  [ ! -e "$doom/vornwork.wad" ] || fail "the work copy was left behind"
  cmp -s "$doom/SAMPLE.WAD" "$scratch/original.wad" && fail "SAMPLE.WAD was not converted"
  python3 "$source/tests/e2e/check_converted_wad.py" "$doom/SAMPLE.WAD" \
      "$source/data/doom2-textures.txt" || fail "converted PWAD is not one DOOM II loads"
  "$root/bin/vornhalder" --report "$doom/SAMPLE.WAD" >"$scratch/report.txt" ||
    { cat "$scratch/report.txt"; fail "the report says the converted sample will not load"; }
  grep -q "Every map will load in DOOM II." "$scratch/report.txt" || fail "the report did not end as it should"
  tail -n 1 "$scratch/report.txt" | grep -q "^Play it with: .* -file .*SAMPLE.WAD -warp 1$" ||
    { tail -n 1 "$scratch/report.txt"; fail "the report's last line does not play the converted sample"; }
  set +e
  "$root/bin/vornhalder" --report "$scratch/original.wad" >"$scratch/original-report.txt"
  local status=$?
  set -e
  [ "$status" -eq 1 ] || fail "the report gave $status, not 1, for the unconverted sample"
  # DOOM II never reaches a DOOM PWAD's maps as it stands, so no line claims to play it.
  tail -n 1 "$scratch/original-report.txt" | grep -q "^Import it first, then play it: vornhalder --import " ||
    { tail -n 1 "$scratch/original-report.txt"; fail "the unconverted sample's report offers to play it"; }
  (cd "$doom" && python3 "$source/tests/e2e/pty_smoke.py" VORNHALDER '\x1b' "$root/bin/vornhalder") \
      || fail "vornhalder on a terminal did not end cleanly at Esc"
}

# The installed tools in a folder with none of the suite's files: the help
# viewer and the importer read the installed data; a data directory that is
# not there leaves the tool's own error screen and one line naming the file on stderr.
tools_in_any_folder() {
  local root=$1 empty=$scratch/empty
  mkdir -p "$empty"
  printf '<Esc>' > "$scratch/help.keys"
  # With no keys the script runs out while the page waits: its last screen is the page.
  printf '' > "$scratch/none.keys"
  (cd "$empty" && VORN_KEY_SCRIPT="$scratch/none.keys" VORN_SNAPSHOT="$scratch/help.screen" "$root/bin/vornhlp") || true
  grep -q "VORNHALDER" "$scratch/help.screen" || { cat "$scratch/help.screen"; fail "vornhlp did not read the installed help"; }
  (cd "$empty" && VORN_KEY_SCRIPT="$scratch/none.keys" VORN_SNAPSHOT="$scratch/pwi.screen" \
      "$root/bin/vornpwi" VORNRUN >/dev/null 2>&1) || true
  grep -q "Enter Drive, Path and Full Name" "$scratch/pwi.screen" || { cat "$scratch/pwi.screen"; fail "vornpwi did not load the installed table"; }
  local code=0
  (cd "$empty" && VORN_DATA_DIR="$scratch/nowhere" VORN_KEY_SCRIPT="$scratch/help.keys" \
      VORN_SNAPSHOT="$scratch/missing.screen" "$root/bin/vornhlp" 2>"$scratch/missing.err") || code=$?
  [ "$code" -eq 1 ] || fail "vornhlp without its help file ended with $code, not 1"
  grep -q "File not found" "$scratch/missing.screen" || fail "the fatal report's text is gone"
  grep -qx "vornhlp: vornhald.hlp is neither in the current directory ($empty) nor in $scratch/nowhere (no such directory)" \
      "$scratch/missing.err" || { cat "$scratch/missing.err"; fail "stderr does not name the missing file"; }
  [ -z "$(ls -A "$empty")" ] || fail "the tools wrote into the empty folder: $(ls -A "$empty")"
}

# The README's recipe for the modem simulator, verbatim, with the programs of
# ROOT/bin on PATH and the generator driven by a key script (CONTINUE, then a
# click on APPLY once the string is made).
modem_recipe() {
  local root=$1
  local recipe=$scratch/recipe.sh
  sed -n '/^<!-- modem recipe -->$/,/^<!-- end -->$/p' "$source/README.md" | sed '1,2d;$d' | sed '$d' > "$recipe"
  grep -q vorn-modemsim "$recipe" || fail "no modem recipe in the README"
  printf '<Enter><mouse 1 456 120>' > "$scratch/modem.keys"
  # Sourced under a trap, so that a simulator the recipe could not stop ends with it.
  local code=0
  (cd "$scratch" && PATH="$root/bin:$PATH" VORN_KEY_SCRIPT="$scratch/modem.keys" VORN_SCRIPT_CLOCK=real \
      VORN_SNAPSHOT="$scratch/modem.screen" \
      bash -ec 'trap '\''kill $(jobs -p) 2>/dev/null || true'\'' EXIT; . "$1"' recipe "$recipe") \
      > "$scratch/recipe.out" 2>&1 || code=$?
  [ "$code" -eq 0 ] || { cat "$scratch/recipe.out"; fail "the README's modem recipe failed with $root/bin"; }
  grep -q '^ATZ &F' "$scratch/recipe.out" || { cat "$scratch/recipe.out"; fail "the recipe made no MODEM.CFG"; }
}

check_tree "$prefix"
import_through_menu "$prefix" "$scratch/doom"
tools_in_any_folder "$prefix"
modem_recipe "$build"
modem_recipe "$prefix"
echo "installed tree: programs, data, manual pages, copyright; import through the menu converted the sample; the modem recipe works"

if [ "${3:-}" = deb ]; then
  (cd "$build" && cpack -G DEB -B "$scratch/deb" >/dev/null) || fail "cpack failed"
  package=$(ls "$scratch"/deb/vornhalder_*.deb | head -1)
  depends=$(dpkg-deb -f "$package" Depends)
  for library in libc6 libncursesw6 libstdc++6 libarchive13; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
  done
  dpkg-deb -x "$package" "$scratch/root"
  check_tree "$scratch/root/usr"
  for program in "$scratch"/root/usr/bin/*; do
    file -b "$program" | grep -q ', stripped' || fail "$(basename "$program") is not stripped"
    # Debian 12's C start files carry no control-flow protection note, so no
    # program linked there has one, Debian's own included: that check is left out.
    hardening-check --nocfprotection "$program" > "$scratch/hardening.txt" ||
      { cat "$scratch/hardening.txt"; fail "$(basename "$program") lacks Debian's hardening"; }
  done
  [ "$(dpkg-deb -f "$package" Section)" = utils ] || fail "section is $(dpkg-deb -f "$package" Section)"
  dpkg-deb -f "$package" Description | sed -n '2p' | grep -q . || fail "no extended description"
  # Its findings are printed for the log; lintian's note on running as root is none.
  status=0
  lintian --tag-display-limit 0 --display-info --fail-on error "$package" > "$scratch/lintian.txt" 2>&1 || status=$?
  grep -v 'root privileges' "$scratch/lintian.txt" || true
  [ "$status" -eq 0 ] || fail "lintian reports errors (status $status)"
  ! grep -q ' hardening-' "$scratch/lintian.txt" || fail "lintian finds the hardening short"
  import_through_menu "$scratch/root/usr" "$scratch/doom-deb"
  echo "package $(basename "$package"): Depends: $depends; stripped and hardened, pages compressed, lintian without errors; its programs convert the sample"
fi
