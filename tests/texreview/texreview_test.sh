#!/usr/bin/env bash
# The texture review's checks on the shipped table, and on a table broken in
# each way the checks exist for, which must fail with each fault named.
# Usage: texreview_test.sh PYTHON SOURCE_DIR
set -euo pipefail
python=$1
source=$2
tool="$source/tools/texreview/texreview.py"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

set +e
"$python" "$tool" check >"$scratch/shipped.out" 2>&1
status=$?
set -e
if [ "$status" -eq 77 ]; then
  cat "$scratch/shipped.out"
  exit 77
fi
[ "$status" -eq 0 ] || { cat "$scratch/shipped.out"; echo "FAIL: the shipped table fails the review"; exit 1; }

# A dead entry, a switch pair split under method 3, an animation split, a
# height change the note does not list, and one of a name both games have.
sed -e 's/^BRNPOIS,\r$/SWGRAY1,SW1GRAY1\r/' \
    -e 's/^SW2BRN1,SW2BRIK\r$/SW2BRN1,SW2TEK\r/' \
    -e 's/^BLODGR2,BLODRIP2\r$/BLODGR2,BLODRIP1\r/' \
    -e 's/^DOORHI,SPCDOOR3\r$/DOORHI,DOOR3\r/' \
    -e 's/^CRATINY,CRATE3\r$/CRATINY,CRATE1\r/' \
    "$source/data/vornpwi.dat" >"$scratch/broken.dat"
set +e
"$python" "$tool" check --table "$scratch/broken.dat" >"$scratch/broken.out" 2>&1
status=$?
set -e
[ "$status" -eq 1 ] || { cat "$scratch/broken.out"; echo "FAIL: a broken table passed the review"; exit 1; }
for fault in "dead entry 58: SWGRAY1,SW1GRAY1" "switch SW1BRN1/SW2BRN1 becomes SW1BRIK/SW2TEK" \
             "animation BLODGR1-BLODGR4 becomes BLODRIP1 BLODRIP1" "height changes under method 1 ['BROWNWEL', 'COMPUTE2', 'DOORHI'" \
             "height change not listed in data/README.md: CRATINY -> CRATE1 under method 3, 16 to 128" \
             "data/README.md lists a height change the table does not make: CRATINY -> CRATE3 under method 3"; do
  grep -qF "$fault" "$scratch/broken.out" || { cat "$scratch/broken.out"; echo "FAIL: not reported: $fault"; exit 1; }
done
echo "shipped table passes the review; a broken one fails on each fault"
