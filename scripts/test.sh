#!/usr/bin/env bash
# Builds everything and runs every test, in the normal build and again under
# AddressSanitizer and UndefinedBehaviorSanitizer. Both always run, and both
# are reported at the end: a failure in one never hides the other.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
scripts/setup.sh || exit 1
jobs=$(nproc)
presets=(default sanitize)
declare -A result
for preset in "${presets[@]}"; do
  if ! cmake --preset "$preset" >/dev/null; then
    result[$preset]="failed to configure"
  elif ! cmake --build --preset "$preset" -j "$jobs"; then
    result[$preset]="failed to build"
  elif ! ctest --preset "$preset" -j "$jobs"; then
    result[$preset]="tests failed"
  else
    result[$preset]="passed"
  fi
done
status=0
echo
for preset in "${presets[@]}"; do
  echo "test.sh: $preset: ${result[$preset]}"
  [ "${result[$preset]}" = passed ] || status=1
done
exit "$status"
