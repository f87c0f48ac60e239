#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of
# seconds (default 30), starting from its seed corpus in tools/fuzz/corpus and
# from the shipped files of data/ that it reads.
# Prints the executions each target ran; stops with an error at the first crash,
# whose input is left in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
scripts/setup.sh
if ! command -v clang++ >/dev/null; then
  [ "$(id -u)" -eq 0 ] && sudo_cmd=() || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends clang libclang-rt-dev
fi
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DVORN_FUZZ=ON -DVORN_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)"
mkdir -p build-fuzz/crashes
# Seeds that the suite ships: copied in, so that the corpus holds no copies of them.
declare -A data_seeds=(
  [ImportFuzz]="data/samples/e1m1.wad"
  [ReportFuzz]="data/samples/e1m1.wad"
  [MergeFuzz]="data/samples/e1m1.wad"
)
for target in build-fuzz/bin/*Fuzz; do
  name=$(basename "$target")
  work=$(mktemp -d)
  [ -d "tools/fuzz/corpus/$name" ] && cp -r "tools/fuzz/corpus/$name/." "$work/"
  for seed in ${data_seeds[$name]:-}; do cp "$seed" "$work/"; done
  log="build-fuzz/$name.log"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 ${VORN_FUZZ_SEED:+-seed=$VORN_FUZZ_SEED} \
      -artifact_prefix="$PWD/build-fuzz/crashes/$name-" "$work" >"$log" 2>&1; then
    tail -40 "$log"
    echo "$name: FAILED (input in build-fuzz/crashes/)"
    rm -rf "$work"
    exit 1
  fi
  runs=$(grep -Eo 'Done [0-9]+ runs' "$log" | grep -Eo '[0-9]+' || echo "?")
  echo "$name: $runs executions in ${seconds}s, no failure"
  rm -rf "$work"
done
