#!/usr/bin/env bash
# Builds the suite and starts the front-end in a scratch directory that holds
# the sample PWAD, so that an import can be tried at once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
run=build/run
mkdir -p "$run"
sample=data/samples/e1m1.wad
# A fresh copy each time, since an import replaces it.
cp "$sample" "$run/SAMPLE.WAD"
cd "$run"
echo "Starting vornhalder in $(pwd); the sample PWAD is SAMPLE.WAD."
exec ../bin/vornhalder
