#!/usr/bin/env bash
# Builds the suite and runs the main job: VORNPWI in a scratch directory, on
# the sample PWAD, in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
echo "built: $(ls build/bin 2>/dev/null | tr '\n' ' ')"
if [ ! -x build/bin/vornpwi ]; then
  echo "vornpwi was not built: it needs the terminal back end (platform/terminal)" >&2
  exit 1
fi
keyword=$(sed -n 's/^VORN_LAUNCH_KEYWORD:STRING=//p' build/CMakeCache.txt)
work=$(mktemp -d "${TMPDIR:-/tmp}/vornpwi-XXXXXX")
cp data/vornpwi.dat data/samples/e1m1.wad "$work/"
echo "vornpwi runs in $work: type e1m1.wad as the PWAD, then a method (1, 2 or 3)."
(cd "$work" && "$top/build/bin/vornpwi" "${keyword:-VORNRUN}")
echo "The converted e1m1.wad and vornimpt.log are in $work"
