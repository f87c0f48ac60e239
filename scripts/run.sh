#!/usr/bin/env bash
# Builds the suite and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
echo "built: $(ls build/bin 2>/dev/null | tr '\n' ' ')"
