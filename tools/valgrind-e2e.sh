#!/usr/bin/env bash
# Runs every program of the suite end to end under valgrind's memcheck, from
# key scripts in a scratch directory, and prints each run's error summary.
# Usage: tools/valgrind-e2e.sh [BUILD_DIR]   (a build without sanitizers)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$top/build}/bin" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
for f in vornpwi.dat vornhald.hlp; do [ -f "$top/data/$f" ] && cp "$top/data/$f" .; done
sample=$(ls "$top"/data/samples/*.wad 2>/dev/null | head -1 || true)
status=0
memcheck() {
  local name=$1 keys=$2
  shift 2
  printf '%s' "$keys" > "$name.keys"
  VORN_KEY_SCRIPT="$name.keys" VORN_SNAPSHOT="$name.screen" \
    valgrind --tool=memcheck --leak-check=full --error-exitcode=99 --log-file="$name.valgrind" "$@" || true
  local summary
  summary=$(grep -E "ERROR SUMMARY|definitely lost" "$name.valgrind" | sed 's/^==[0-9]*== //' | tr '\n' ';')
  echo "$name: $summary"
  grep -q "ERROR SUMMARY: 0 errors" "$name.valgrind" || status=1
}
memcheck vornhlp '<PgDn><PgDn><Down><Up><PgUp><Esc>' "$bin/vornhlp" 40
mkdir -p drive && printf 'DEVICE=C:\\DOS\\EMM386.EXE NOEMS\r\n' > drive/CONFIG.SYS
VORN_DRIVE_ROOT="$work/drive" memcheck vornchk 'ok<Enter>' "$bin/vornchk" VORNRUN
"$bin/vorn-modemsim" --link "$work/com1" >/dev/null 2>&1 &
for _ in $(seq 50); do [ -e "$work/com1" ] && break; sleep 0.1; done
VORN_COM1="$work/com1" VORN_SCRIPT_CLOCK=real memcheck vorngen '<Enter><ticks 400><Enter>' "$bin/vorngen" 1 0 1 VORNRUN
if [ -n "$sample" ] && [ -x "$bin/vornpwi" ]; then
  for method in 1 2 3; do
    cp "$sample" "SAMPLE$method.WAD"
    memcheck "vornpwi-method$method" "SAMPLE$method.WAD<Enter>$method<Enter>3<Enter>2<Enter>" "$bin/vornpwi" VORNRUN
  done
fi
memcheck vornhalder '<Down><Down><Right><Esc>' "$bin/vornhalder"
exit $status
